// Where the result of an input file goes.
#pragma once

#include <string>

#include "conversion/flatten_options.h"
#include "platform/path_helpers.h"

namespace tessaline {

// The input's bare name, without a compression suffix (".gz", ".bz2", ".xz", ".zst",
// in any case), with its last extension replaced by ".txt", in outputFolder
// (SaveToFolder) or beside the input (SaveBesideSource), tidied by CollapseBackslashes.
std::string ResultPath(const std::string& inputPath, SaveMode mode, const std::string& outputFolder,
                       PathStyle style = kNativeStyle);

}  // namespace tessaline
