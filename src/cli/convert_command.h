// The whole run of tessaline-convert, from the arguments to the exit status.
#pragma once

namespace tessaline {

// Returns 0 when every file was converted, 1 when at least one failed, 2 for a
// usage error.
int RunConvertCommand(int argc, const char* const* argv);

}  // namespace tessaline
