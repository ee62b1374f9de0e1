#include "ui/registry_store.h"

#include <windows.h>

#include <utility>

#include "platform/windows_text.h"

namespace tessaline {
namespace {

// An open key, closed again when it goes out of scope.
class OpenKey {
 public:
  OpenKey() = default;
  ~OpenKey() {
    if (key_ != nullptr) ::RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY* Out() { return &key_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

RegistryStore::RegistryStore(std::string subKey) : subKey_(std::move(subKey)) {}

std::optional<std::string> RegistryStore::Read(const std::string& name) const {
  OpenKey key;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, Widen(subKey_).c_str(), 0, KEY_QUERY_VALUE, key.Out()) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::wstring wideName = Widen(name);
  // The value may change between asking for its size and reading it: ask again.
  std::wstring text;
  for (int attempt = 0; attempt < 8; ++attempt) {
    DWORD type = 0;
    DWORD bytes = 0;
    if (::RegQueryValueExW(key.Get(), wideName.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
      return std::nullopt;
    }
    text.assign(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    const LSTATUS status = ::RegQueryValueExW(key.Get(), wideName.c_str(), nullptr, &type,
                                              reinterpret_cast<BYTE*>(text.data()), &size);
    if (status == ERROR_MORE_DATA) continue;
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
    // Stored with or without its terminating NUL; the text ends at the first one.
    text.resize(size / sizeof(wchar_t));
    const std::size_t end = text.find(L'\0');
    if (end != std::wstring::npos) text.resize(end);
    return Narrow(text);
  }
  return std::nullopt;
}

bool RegistryStore::Write(const std::string& name, const std::string& value) {
  OpenKey key;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, Widen(subKey_).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, key.Out(), nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const std::wstring text = Widen(value);
  const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  return ::RegSetValueExW(key.Get(), Widen(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          bytes) == ERROR_SUCCESS;
}

bool DeleteRegistryKey(const std::string& subKey) {
  const LSTATUS status = ::RegDeleteTreeW(HKEY_CURRENT_USER, Widen(subKey).c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

}  // namespace tessaline
