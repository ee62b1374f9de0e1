#include "ui/open_selection.h"

#include "platform/path_helpers.h"
#include "ui/native_path.h"

namespace tessaline {

namespace {

// The folder piece as the Windows dialog writes it: no trailing separator, except
// for the root folder itself.
std::string FolderPiece(const std::string& path) {
  std::string folder = FolderPart(path);
  if (folder.size() > 1) folder.pop_back();
  return folder;
}

}  // namespace

qsizetype OpenDialogNameLength(const QStringList& paths) {
  if (paths.isEmpty()) return 0;
  if (paths.size() == 1) return paths.front().size() + 1;
  const std::string folder = FolderPiece(CorePath(paths.front()));
  qsizetype length = ShownPath(folder).size() + 1;
  for (const QString& path : paths) {
    const std::string name = FileNamePart(CorePath(path));
    length += ShownPath(name).size() + 1;
  }
  return length + 1;
}

bool SelectionFits(const QStringList& paths) { return OpenDialogNameLength(paths) <= kOpenDialogBufferSize; }

QStringList SelectionRows(const QStringList& paths) {
  if (paths.size() <= 1) return paths;
  QStringList rows;
  rows.reserve(paths.size());
  for (const QString& path : paths) {
    // Each file's own folder: a dialog that returns full paths may in principle mix
    // folders, and then the first file's folder would name the wrong files.
    const std::string native = CorePath(path);
    const std::string folder = FolderPiece(native);
    const std::string name = FileNamePart(native);
    const std::string joined = folder.empty() ? name : folder + PathSeparator() + name;
    rows << ShownPath(CollapseBackslashes(joined));
  }
  return rows;
}

}  // namespace tessaline
