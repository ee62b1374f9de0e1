// The user's conversion choices.
#pragma once

#include <string>

#include "conversion/flatten_options.h"

namespace tessaline {

// The whole record the desktop program samples from its controls.
struct ConversionOptions {
  bool KeepTags = true;
  bool KeepData = true;
  std::string Separator = ",";
  bool Attributes = false;
  bool Csv = false;
  OutputEncoding Encoding = OutputEncoding::SystemCodePage;
  SaveMode Mode = SaveMode::SaveToFolder;
  std::string OutputFolder;

  FlattenOptions Flatten() const {
    FlattenOptions flatten{KeepTags, KeepData, Separator};
    flatten.Attributes = Attributes;
    flatten.Csv = Csv;
    return flatten;
  }
};

}  // namespace tessaline
