// The user's desktop folder, the output folder offered at the first start.
#pragma once

#include <QString>

namespace tessaline {

// The desktop folder where it exists, else the home folder, followed by one
// separator ("/", on Windows "\\"). A desktop location that was never created (an
// account without a "Desktop" folder) is not offered, since results could not be
// saved there.
QString GetDesktopFolder();

// Where the platform keeps the desktop, empty when it names none: the shell's own
// answer on Windows (desktop_folder_windows.cpp), Qt's elsewhere
// (desktop_folder_posix.cpp).
QString PlatformDesktopFolder();

}  // namespace tessaline
