#include "ui/settings_store.h"

#include "ui/registry_store.h"

namespace tessaline {

class SettingsStore::Store : public RegistryStore {
 public:
  using RegistryStore::RegistryStore;
};

SettingsStore::SettingsStore() : SettingsStore(UserFilePath()) {}

SettingsStore::SettingsStore(const QString& filePath) : store_(std::make_unique<Store>(filePath.toStdString())) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::ReadSetting(const QString& key, const QString& defaultValue) const {
  const auto value = store_->Read(key.toStdString());
  return value ? QString::fromStdString(*value) : defaultValue;
}

bool SettingsStore::WriteSetting(const QString& key, const QString& value) {
  return store_->Write(key.toStdString(), value.toStdString());
}

QString SettingsStore::FilePath() const { return QString::fromStdString(store_->SubKey()); }

QString SettingsStore::UserFilePath() { return QString::fromLatin1(kTessalineRegistryKey); }

}  // namespace tessaline
