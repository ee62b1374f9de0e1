/*
 * Both directions turn separators into backslashes; the core side holds UTF-8 bytes.
 */
#include "ui/native_path.h"

#include <QDir>

namespace tessaline {

std::string CorePath(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

QString ShownPath(const std::string& path) { return QDir::toNativeSeparators(QString::fromStdString(path)); }

}  // namespace tessaline
