#include "ui/settings_store.h"

#include "platform/registry_store.h"

namespace tessaline {

SettingsStore::SettingsStore() : SettingsStore(UserFilePath()) {}

SettingsStore::SettingsStore(const QString& filePath)
    : registry_(std::make_unique<RegistryStore>(filePath.toStdString())) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::ReadSetting(const QString& key, const QString& defaultValue) const {
  const auto value = registry_->Read(key.toStdString());
  return value ? QString::fromStdString(*value) : defaultValue;
}

bool SettingsStore::WriteSetting(const QString& key, const QString& value) {
  return registry_->Write(key.toStdString(), value.toStdString());
}

QString SettingsStore::FilePath() const { return QString::fromStdString(registry_->SubKey()); }

QString SettingsStore::UserFilePath() { return QString::fromLatin1(kTessalineRegistryKey); }

}  // namespace tessaline
