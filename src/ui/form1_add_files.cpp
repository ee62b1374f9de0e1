// "Add XML File(s)" (the Open dialog) and "Add All XML File(s) In Folder" (the
// folder scan). Both end in ListView1()->AddPath.
//
// PushButton1_Click's steps: 102 the dialog, 106 the rows it gives, 108 the append
// of a single file, 110 each append of several.
// PushButton4_Click's steps: 100 the extension prompt, 102 storing "Extension",
// 106 the folder picker, 110 storing "LastFolder", 112 the hourglass, 116 the scan
// (118 one folder's files, as the core numbers it), 122 the default pointer.
#include <QPointer>

#include "filelist/folder_scan.h"
#include "ui/application_title.h"
#include "ui/dialogs.h"
#include "ui/file_list_view.h"
#include "ui/form1.h"
#include "ui/list_collector.h"
#include "ui/message_pump.h"
#include "ui/native_path.h"
#include "ui/open_selection.h"
#include "ui/setting_keys.h"

namespace tessaline {

namespace {

const char* const kOpenTitle = "Add File(s) - Hold Ctrl to select multiple files";
const char* const kOpenFilter = "XML Files (*.xml)|*.xml|";
const char* const kTooManyFiles =
    "You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button.";
const char* const kExtensionPrompt =
    "Enter file extension to load:\r\r"
    "(* for all files, txt for all txt files, doc for all doc files, etc.)";
const char* const kFolderPrompt = "Please select folder:";

}  // namespace

ErrorTrap Form1::CollectorTrap() {
  return ErrorTrap(dialogs_, this,
                   LocationTag(QStringLiteral("AddFolder"), QStringLiteral("GetSubDirectories2016"),
                               QStringLiteral("HarrowinTitle2021/08/31")));
}

void Form1::PushButton1_Click() {
  ErrorTrap trap = Trap(QStringLiteral("PushButton1_Click"));
  OpenDialogResult picked;
  trap.Step(102, [&] {
    picked = dialogs_.OpenFiles(this, QLatin1String(kOpenTitle), QLatin1String(kOpenFilter), true);
  });
  if (picked.Paths.isEmpty() && !picked.TooMany) return;  // cancelled
  if (picked.TooMany || !SelectionFits(picked.Paths)) {
    dialogs_.MessageBox(this, QLatin1String(kTooManyFiles), ApplicationTitle());
    return;
  }
  QStringList rows;
  trap.Step(106, [&] { rows = SelectionRows(picked.Paths); });
  const int step = rows.size() == 1 ? 108 : 110;
  // A failed append is reported and the next path is still appended.
  for (const QString& row : rows) trap.Step(step, [&] { listView1_->AddPath(row); });
}

void Form1::PushButton4_Click() {
  // The collection lets other handlers run; a second press meanwhile would start a
  // scan inside the scan, so it is ignored.
  if (scanning_) return;
  ErrorTrap trap = Trap(QStringLiteral("PushButton4_Click"));

  QString answer;
  trap.Step(100, [&] {
    answer = dialogs_.InputBox(this, QLatin1String(kExtensionPrompt), ApplicationTitle(),
                               settings_.ReadSetting(kExtensionKey, QStringLiteral("xml")));
  });
  trap.Step(102, [&] {
    if (!answer.isEmpty()) SaveSetting(settings_, kExtensionKey, answer);
  });
  if (answer.isEmpty()) return;

  QString folder;
  trap.Step(106, [&] {
    folder = dialogs_.BrowseForFolder(this, QLatin1String(kFolderPrompt),
                                      settings_.ReadSetting(kLastFolderKey, QString()));
  });
  if (folder.isEmpty()) return;
  trap.Step(110, [&] { SaveSetting(settings_, kLastFolderKey, folder); });
  trap.Step(112, [&] { SetPointer(Pointer::Busy); });

  scanning_ = true;
  const QPointer<Form1> self(this);
  MessagePump pump(this);
  // Every round of the message loop may have run a handler that ended with the
  // default pointer (a conversion run); the scan is still busy.
  const auto pumpAndStayBusy = [&] {
    pump();
    if (!IsBusy()) SetPointer(Pointer::Busy);
  };
  // A tree of many files spends most of its time appending: the loop keeps running.
  ListCollector collector(*listView1_, pump, CollectorTrap(), pumpAndStayBusy);
  const auto reportListing = [&](int step, const std::string& description) {
    trap.Report(step, QString::fromStdString(description));
    if (pump.WindowGone()) throw OperationStopped{};
  };
  bool stopped = false;
  trap.Step(116, [&] {
    try {
      ScanFolderTree(CorePath(folder), "*." + answer.toStdString(), collector.AddCallback(), pumpAndStayBusy,
                     collector.ReportCallback(), reportListing);
    } catch (const OperationStopped&) {
      stopped = true;
    }
  });
  // A window destroyed during the scan is left alone; a closed one is tidied up.
  if (stopped && self.isNull()) return;
  scanning_ = false;
  trap.Step(122, [&] { SetPointer(Pointer::Default); });
}

}  // namespace tessaline
