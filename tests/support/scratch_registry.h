// A scratch key under HKEY_CURRENT_USER for the tests of the registry store, removed
// again with everything in it at the end of a test. With redirect, the process's
// HKEY_CURRENT_USER is the scratch key for as long as it lives, so that code using
// the user's own keys writes there instead. Windows only.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "ui/registry_store.h"
#include "platform/windows_text.h"

namespace tessaline::testing {

class ScratchRegistryKey {
 public:
  enum class Redirect { kNo, kCurrentUser };

  explicit ScratchRegistryKey(Redirect redirect = Redirect::kNo) {
    std::random_device device;
    subKey_ = "Software\\Tessaline tests\\" + std::to_string(::GetCurrentProcessId()) + "-" +
              std::to_string(device() % 100000000u);
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, Widen(subKey_).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_ALL_ACCESS, nullptr, &key_, nullptr) != ERROR_SUCCESS) {
      throw std::runtime_error("cannot make the scratch registry key " + subKey_);
    }
    if (redirect == Redirect::kCurrentUser) {
      if (::RegOverridePredefKey(HKEY_CURRENT_USER, key_) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot redirect HKEY_CURRENT_USER");
      }
      redirected_ = true;
    }
  }
  ~ScratchRegistryKey() {
    if (redirected_) ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    ::RegCloseKey(key_);
    DeleteRegistryKey(subKey_);
    DeleteRegistryKey("Software\\Tessaline tests");  // only once it is empty
  }
  ScratchRegistryKey(const ScratchRegistryKey&) = delete;
  ScratchRegistryKey& operator=(const ScratchRegistryKey&) = delete;

  // The key's path under the real HKEY_CURRENT_USER.
  const std::string& SubKey() const { return subKey_; }

  // Sets a value the way another program might: any type, any bytes.
  void SetRaw(const std::string& subKey, const std::string& name, DWORD type, const void* data, DWORD bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(key_, Widen(subKey).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                                nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(::RegSetValueExW(key, Widen(name).c_str(), 0, type, static_cast<const BYTE*>(data), bytes),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
  }

  // A value's type under the scratch key; REG_NONE when it is missing.
  DWORD TypeOf(const std::string& subKey, const std::string& name) {
    DWORD type = REG_NONE;
    if (::RegGetValueW(key_, Widen(subKey).c_str(), Widen(name).c_str(), RRF_RT_ANY, &type, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      return REG_NONE;
    }
    return type;
  }

 private:
  std::string subKey_;
  HKEY key_ = nullptr;
  bool redirected_ = false;
};

}  // namespace tessaline::testing
