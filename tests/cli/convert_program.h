// The tessaline-convert under test: the one the build made, or the copy named by the
// environment variable TESSALINE_CONVERT (tests/run-unprivileged hands one over when
// the build folder can't be reached by the user it runs the tests as).
#pragma once

#include <cstdlib>

namespace tessaline::testing {

inline const char* ConvertProgram() {
  const char* copy = std::getenv("TESSALINE_CONVERT");
  return copy != nullptr && *copy != '\0' ? copy : TESSALINE_CONVERT;
}

}  // namespace tessaline::testing
