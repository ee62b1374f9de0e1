// Readable test failure output for Qt strings (GoogleTest would print QString as
// a container of QChar bytes).
#pragma once

#include <ostream>

#include <QString>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
