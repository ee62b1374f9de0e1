// "Load Sample/Example Files": queues the recorded sample files that still exist
// and are not listed yet, then offers to show their folder.
//
// PushButton7_Click's step: 100 loading the sample files (a failure ends the
// loading there; rows already appended stay).
#include <functional>

#include "filelist/sample_list.h"
#include "platform/file_system.h"
#include "ui/application_title.h"
#include "ui/dialogs.h"
#include "ui/file_list_view.h"
#include "ui/form1.h"
#include "ui/message_pump.h"
#include "ui/native_path.h"
#include "ui/setting_keys.h"

namespace tessaline {

namespace {

const char* const kOpenSamplesQuestion =
    "Would you like this software to open the folder where these sample files are stored "
    "(so that you can view them before working with them)?";

}  // namespace

void Form1::PushButton7_Click() {
  ErrorTrap trap = Trap(QStringLiteral("PushButton7_Click"));
  trap.Step(100, [&] {
    try {
      LoadSampleFiles(listView1_);
    } catch (const OperationStopped&) {
      // The window has gone while the list was read: nothing to add to.
    }
  });
}

void Form1::LoadSampleFiles(FileListView* list) {
  // An absent key reads as the text False, which names no sample file.
  const QString stored = settings_.ReadSetting(kSnapshotKey, QStringLiteral("False"));
  MessagePump pump(this);
  const SamplePaths samples = StoredSamplePaths(stored.toStdString(), std::ref(pump));
  if (!samples.Ok) Fail(QString::fromStdString(samples.Description));
  for (const std::string& path : samples.Paths) {
    const QString row = ShownPath(path);
    if (FileExists(path) && !list->ContainsPath(row)) list->AddPath(row);
  }
  const MessageAnswer answer = dialogs_.MessageBox(this, QLatin1String(kOpenSamplesQuestion), ApplicationTitle(),
                                                   MessageIcon::None, MessageButtons::YesNo);
  if (answer == MessageAnswer::Yes) {
    dialogs_.OpenFolder(this, ShownPath(SamplesFolder(CorePath(programFolder_))));
  }
}

}  // namespace tessaline
