/*
 * Core paths here are file-name bytes in QFile's encoding.
 */
#include "ui/native_path.h"

#include <QFile>

namespace tessaline {

std::string CorePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString ShownPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace tessaline
