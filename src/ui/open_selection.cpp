#include "ui/open_selection.h"

#include <QFile>

#include "platform/path_helpers.h"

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
  const std::string folder = FolderPiece(QFile::encodeName(paths.front()).toStdString());
  qsizetype length = QFile::decodeName(folder.c_str()).size() + 1;
  for (const QString& path : paths) {
    const std::string name = FileNamePart(QFile::encodeName(path).toStdString());
    length += QFile::decodeName(name.c_str()).size() + 1;
  }
  return length + 1;
}

bool SelectionFits(const QStringList& paths) {
  return OpenDialogNameLength(paths) <= kOpenDialogBufferSize;
}

QStringList SelectionRows(const QStringList& paths) {
  if (paths.size() <= 1) return paths;
  QStringList rows;
  rows.reserve(paths.size());
  for (const QString& path : paths) {
    // Each file's own folder: a dialog that returns full paths may in principle mix
    // folders, and then the first file's folder would name the wrong files.
    const std::string native = QFile::encodeName(path).toStdString();
    const std::string folder = FolderPiece(native);
    const std::string name = FileNamePart(native);
    const std::string joined = folder.empty() ? name : folder + PathSeparator() + name;
    rows << QFile::decodeName(CollapseBackslashes(joined).c_str());
  }
  return rows;
}

}  // namespace tessaline
