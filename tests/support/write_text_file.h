// A whole result file written at once through the result writer, the way a run
// writes one, for tests that need a result of known content.
#pragma once

#include <string>
#include <string_view>

#include "conversion/result_writer.h"

namespace tessaline::testing {

struct WriteResult {
  bool Ok = true;
  std::string Reason;
};

// Creates or replaces the file at path with text (UTF-8), encoded as asked.
inline WriteResult WriteTextFile(std::string_view text, const std::string& path,
                                 OutputEncoding encoding = OutputEncoding::SystemCodePage) {
  ResultWriter writer(path, encoding);
  if (writer.Open()) {
    writer.Write(text);
    writer.Commit();
  }
  if (writer.Failed()) return {false, writer.Reason()};
  return {};
}

}  // namespace tessaline::testing
