// What the window's controls choose for a conversion: how each document is flattened
// (the separator group and the tag and data frame), what the results are written in,
// and where they go (the save group).
#pragma once

#include <string>

#include "conversion/flatten_options.h"

namespace tessaline {

struct ConversionOptions {
  FlattenOptions Flatten;                                    // Check1-Check4 and the separator of Option1-Option5
  OutputEncoding Encoding = OutputEncoding::SystemCodePage;  // Option8 / Option9
  SaveMode Mode = SaveMode::SaveToFolder;                    // Option6 / Option7
  std::string OutputFolder;                                  // Text1, as the core takes paths
};

}  // namespace tessaline
