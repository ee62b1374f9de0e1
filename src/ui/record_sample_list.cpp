#include "ui/record_sample_list.h"

#include "filelist/sample_list.h"
#include "ui/error_trap.h"
#include "ui/native_path.h"
#include "ui/setting_keys.h"
#include "ui/settings_store.h"

namespace tessaline {

void RecordSampleList(SettingsStore& settings, const QString& programFolder) {
  // Start-up runs before the window is shown: no message loop rounds here.
  const ScrambleResult value = RecordedSampleListValue(CorePath(programFolder));
  // A list too long to scramble stores nothing, so the next start tries again.
  if (!value.Ok) Fail(QString::fromStdString(value.Description));
  // The empty list is stored too: an empty Samples folder is recorded as such.
  SaveSetting(settings, kSnapshotKey, QString::fromStdString(value.Text));
}

}  // namespace tessaline
