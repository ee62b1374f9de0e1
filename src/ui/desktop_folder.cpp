#include "ui/desktop_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef _WIN32
#include "platform/windows_shell.h"
#endif

namespace tessaline {

QString GetDesktopFolder() {
#ifdef _WIN32
  // The shell's own answer, which follows a desktop moved elsewhere.
  QString folder = QString::fromStdString(DesktopFolderPath());
#else
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
#endif
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
  folder = QDir::toNativeSeparators(folder);
  if (!folder.endsWith(QDir::separator())) folder += QDir::separator();
  return folder;
}

}  // namespace tessaline
