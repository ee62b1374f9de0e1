// Where the desktop program finds the files it looks up beside itself (Samples/,
// HAND-M.CUR, drag.ico, the optional x/o.cjs).
#pragma once

#include <QString>

namespace tessaline {

// The executable's own folder when it holds a Samples folder (a build folder, a copy
// unpacked anywhere); otherwise the installed data folder when that one holds it;
// otherwise the executable's folder, where a missing file is then simply missing.
QString LocateProgramFiles(const QString& executableFolder, const QString& installedFolder);

// The data folder of an installation, found from the executable's folder
// (bin/../share/tessaline under the same prefix), so an installed tree may be moved.
QString InstalledDataFolder(const QString& executableFolder);

}  // namespace tessaline
