// The user's desktop folder, the output folder offered at the first start.
#pragma once

#include <QString>

namespace tessaline {

// The desktop folder followed by one "/" ("/" when there is no desktop location).
QString GetDesktopFolder();

}  // namespace tessaline
