#include "conversion/result_naming.h"

#include "conversion/decompressor.h"

namespace tessaline {

std::string ResultPath(const std::string& inputPath, SaveMode mode, const std::string& outputFolder,
                       PathStyle style) {
  // A compression suffix goes first: "data.xml.gz" gives "data.txt", as "data.xml" does.
  std::string name = FileNamePart(inputPath, style);
  name.resize(name.size() - CompressionSuffixLength(name));
  name = RemoveExtension(name) + ".txt";
  const std::string folder = mode == SaveMode::SaveToFolder ? outputFolder : FolderPart(inputPath, style);
  // A bare relative name has no folder part: its result belongs in the current folder,
  // not at the root (nor, in the Windows style, on a network path "\\name").
  if (folder.empty()) return name;
  return CollapseBackslashes(folder + PathSeparator(style) + name, style);
}

}  // namespace tessaline
