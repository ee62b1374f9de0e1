#include "ui/desktop_folder.h"

#include <QStandardPaths>

namespace tessaline {

QString PlatformDesktopFolder() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }

}  // namespace tessaline
