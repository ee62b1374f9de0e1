// Typed reading and writing of the stored option values.
#pragma once

#include <optional>

#include <QString>

namespace tessaline {

// A yes/no value: "True" or "False" in any letter case, or a number (0 is false,
// any other number true). Nothing for any other text.
std::optional<bool> ParseYesNo(const QString& text);

// A whole number, surrounding blanks allowed. Nothing for any other text.
std::optional<int> ParseWholeNumber(const QString& text);

// The stored forms: "True"/"False" and "1"/"0".
QString YesNoText(bool value);
QString CheckStateText(bool checked);

}  // namespace tessaline
