#include "ui/desktop_folder.h"

#include "ui/windows_shell.h"

namespace tessaline {

// The shell's own answer, which follows a desktop moved elsewhere.
QString PlatformDesktopFolder() { return QString::fromStdString(DesktopFolderPath()); }

}  // namespace tessaline
