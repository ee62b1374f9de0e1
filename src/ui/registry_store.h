// One key under HKEY_CURRENT_USER as a store of named text values (REG_SZ), the way
// Windows' standard application-settings functions keep an application's section:
// one key per application and section, one string value per setting. Values and
// key paths are UTF-8. An absent value and an empty one stay distinct. Windows only.
#pragma once

#include <optional>
#include <string>

namespace tessaline {

// Where those functions keep the section "Tessaline" of the application "Quorvanta".
inline constexpr const char* kTessalineRegistryKey =
    "Software\\VB and VBA Program Settings\\Quorvanta\\Tessaline";

class RegistryStore {
 public:
  // The key subKey under HKEY_CURRENT_USER; it is created by the first write.
  explicit RegistryStore(std::string subKey);

  // The text of value name; empty when the key or the value is missing, or when the
  // value holds no text (a number or binary data written by some other program).
  std::optional<std::string> Read(const std::string& name) const;

  // Creates the key when needed and sets name to a REG_SZ value. False when the key
  // can't be created or written.
  bool Write(const std::string& name, const std::string& value);

  const std::string& SubKey() const { return subKey_; }

 private:
  std::string subKey_;
};

// Removes subKey of HKEY_CURRENT_USER with everything in it. True when it is gone
// (also when it never existed).
bool DeleteRegistryKey(const std::string& subKey);

}  // namespace tessaline
