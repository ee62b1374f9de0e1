// Paths between the window and the core. The core takes a path as bytes in the
// platform's own form (on Linux the file name's bytes; on Windows UTF-8, with
// backslashes); the window shows and stores it as the platform writes paths, so
// on Windows with backslashes whatever way it came in (a drop, the command line).
#pragma once

#include <string>

#include <QString>

namespace tessaline {

std::string CorePath(const QString& path);
QString ShownPath(const std::string& path);

}  // namespace tessaline
