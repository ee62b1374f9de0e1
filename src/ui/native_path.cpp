/*
 * Picks one conversion pair when compiled: on Windows backslash separators and UTF-8 bytes,
 * elsewhere QFile's file-name encoding both ways.
 */
#include "ui/native_path.h"

#include <QDir>
#include <QFile>

namespace tessaline {

#ifdef _WIN32

std::string CorePath(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

QString ShownPath(const std::string& path) {
  return QDir::toNativeSeparators(QString::fromStdString(path));
}

#else

std::string CorePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString ShownPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

#endif

}  // namespace tessaline
