#include "ui/desktop_folder.h"

#include <QDir>
#include <QFileInfo>

namespace tessaline {

QString GetDesktopFolder() {
  QString folder = PlatformDesktopFolder();
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
  folder = QDir::toNativeSeparators(folder);
  if (!folder.endsWith(QDir::separator())) folder += QDir::separator();
  return folder;
}

}  // namespace tessaline
