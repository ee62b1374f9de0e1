#include "ui/desktop_folder.h"

#include <QStandardPaths>

namespace tessaline {

QString GetDesktopFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (folder.isEmpty()) folder = QStringLiteral("/");
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

}  // namespace tessaline
