// The names of temporary results: ".<name>.tessaline-XXXXXX" in the result's folder.
#pragma once

#include <string>
#include <string_view>

namespace tessaline {

// ".<name>.tessaline-" in the result's folder (the text up to the last of
// separators); a long name is shortened so that the temporary name still fits the
// file system's limit.
std::string TemporaryPrefix(const std::string& path, std::string_view separators);

// Six random letters and digits.
std::string RandomSuffix();

}  // namespace tessaline
