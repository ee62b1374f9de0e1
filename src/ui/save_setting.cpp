// SaveSetting, over either platform's store.
#include "ui/error_trap.h"
#include "ui/settings_store.h"

namespace tessaline {

void SaveSetting(SettingsStore& settings, const QString& key, const QString& value) {
  if (!settings.WriteSetting(key, value)) {
    Fail(QStringLiteral("The setting ") + key + QStringLiteral(" could not be saved in ") + settings.FilePath());
  }
}

}  // namespace tessaline
