#include "ui/settings_store.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace tessaline {

namespace {

const QString kSection = QStringLiteral("Tessaline");

QString KeyPath(const QString& key) { return kSection + QLatin1Char('/') + key; }

}  // namespace

class SettingsStore::Store : public QSettings {
 public:
  using QSettings::QSettings;
};

SettingsStore::SettingsStore() : SettingsStore(UserFilePath()) {}

SettingsStore::SettingsStore(const QString& filePath)
    : store_(std::make_unique<Store>(filePath, QSettings::IniFormat)) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::ReadSetting(const QString& key, const QString& defaultValue) const {
  const QString path = KeyPath(key);
  if (!store_->contains(path)) return defaultValue;
  const QVariant value = store_->value(path);
  // A hand-edited value with unquoted commas reads back as a list; it stands for
  // the text as written.
  if (value.typeId() == QMetaType::QStringList) {
    return value.toStringList().join(QLatin1Char(','));
  }
  return value.toString();
}

bool SettingsStore::WriteSetting(const QString& key, const QString& value) {
  store_->setValue(KeyPath(key), value);
  store_->sync();
  return store_->status() == QSettings::NoError;
}

QString SettingsStore::FilePath() const { return store_->fileName(); }

QString SettingsStore::UserFilePath() {
  // GenericConfigLocation is $XDG_CONFIG_HOME when set (and absolute), else ~/.config.
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Quorvanta.ini");
}

}  // namespace tessaline
