#include "conversion/result_naming.h"

namespace tessaline {

std::string ResultPath(const std::string& inputPath, SaveMode mode, const std::string& outputFolder,
                       PathStyle style) {
  const std::string name = RemoveExtension(FileNamePart(inputPath, style)) + ".txt";
  const std::string folder = mode == SaveMode::SaveToFolder ? outputFolder : FolderPart(inputPath, style);
  // A bare relative name has no folder part: its result belongs in the current folder,
  // not at the root (nor, in the Windows style, on a network path "\\name").
  if (folder.empty()) return name;
  return CollapseBackslashes(folder + PathSeparator(style) + name, style);
}

}  // namespace tessaline
