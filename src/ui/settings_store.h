// The per-user store of the program's options, one text value per key. An absent
// key and an empty value stay distinct. Every write reaches the store at once.
// On Linux (settings_store_posix.cpp) the INI file Quorvanta.ini in the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), section [Tessaline]. On
// Windows (settings_store_windows.cpp) the registry key of Windows' standard
// application-settings functions for "Quorvanta"/"Tessaline" under HKEY_CURRENT_USER,
// so that earlier installations' values are found; there a "file path" below is
// that key's path under HKEY_CURRENT_USER.
#pragma once

#include <memory>

#include <QString>

namespace tessaline {

class SettingsStore {
 public:
  SettingsStore();                                  // the user's store
  explicit SettingsStore(const QString& filePath);  // a store in another file
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The stored text of key, or defaultValue when the key is absent.
  QString ReadSetting(const QString& key, const QString& defaultValue) const;

  // Creates or replaces key and writes the file. False when the file could not be
  // written; the value is then kept for this run only.
  bool WriteSetting(const QString& key, const QString& value);

  QString FilePath() const;

  // $XDG_CONFIG_HOME/Quorvanta.ini, or ~/.config/Quorvanta.ini.
  static QString UserFilePath();

 private:
  // The INI file (settings_store_posix.cpp) or the registry key
  // (settings_store_windows.cpp).
  class Store;
  std::unique_ptr<Store> store_;
};

// WriteSetting for a trapped procedure: a store that can't be written is a failure of
// the step that wrote the key, reported by its error box (error_trap.h). The option
// controls' own handlers have no trap and call WriteSetting itself.
void SaveSetting(SettingsStore& settings, const QString& key, const QString& value);

}  // namespace tessaline
