// The names of temporary results: ".<name>.tessaline-XXXXXX" in the result's folder.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessaline {

// ".<name>.tessaline-" in the result's folder (the text up to the last of
// separators); a long name is shortened so that the temporary name still fits the
// file system's limit.
std::string TemporaryPrefix(const std::string& path, std::string_view separators);

// Six random letters and digits.
std::string RandomSuffix();

enum class NameAttempt { Made, Taken, Failed };

// Offers make fresh names, prefix followed by RandomSuffix, until it makes a file
// under one (Made) or fails for another reason than a taken name (Failed), at most
// 100 of them. The name made; nothing when make failed or every name was taken (the
// caller knows which from its own error).
std::optional<std::string> MakeWithFreshName(const std::string& prefix,
                                             const std::function<NameAttempt(const std::string&)>& make);

}  // namespace tessaline
