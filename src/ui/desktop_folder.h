// The user's desktop folder, the output folder offered at the first start.
#pragma once

#include <QString>

namespace tessaline {

// The desktop folder where it exists, else the home folder, followed by one
// separator ("/", on Windows "\\"). A desktop location that was never created (an
// account without a "Desktop" folder) is not offered, since results could not be
// saved there.
QString GetDesktopFolder();

}  // namespace tessaline
