// Drops on the file list: local files and folders, in the drop's order. A dropped
// file is appended as given; a dropped folder is searched for every file below it.
// Files opened with the program (its command line) take the same way in.
#include <algorithm>
#include <functional>

#include <QMimeData>
#include <QUrl>
#include <QtDebug>

#include "filelist/drop_rules.h"
#include "ui/file_list_view.h"
#include "ui/form1.h"
#include "ui/list_collector.h"
#include "ui/message_pump.h"
#include "ui/native_path.h"

namespace tessaline {

namespace {

std::vector<std::string> DroppedPaths(const QMimeData& data) {
  std::vector<std::string> paths;
  for (const QUrl& url : data.urls()) {
    if (url.isLocalFile()) paths.push_back(CorePath(url.toLocalFile()));
  }
  return paths;
}

}  // namespace

// Only data that carries local files may be dropped; anything else shows the
// no-drop pointer.
bool Form1::ListView1_OLEDragOver(const QMimeData& data) {
  const QList<QUrl> urls = data.urls();
  return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

void Form1::ListView1_OLEDragDrop(const QMimeData& data) { AddDroppedPaths(DroppedPaths(data)); }

// Files opened with the program arrive as a drop of those paths would.
void Form1::OpenFiles(const QStringList& paths) {
  std::vector<std::string> dropped;
  for (const QString& path : paths) dropped.push_back(CorePath(path));
  AddDroppedPaths(dropped);
}

// The drop leaves the pointer alone, so the list can still be cleared meanwhile.
void Form1::AddDroppedPaths(const std::vector<std::string>& paths) {
  MessagePump pump(this);
  ListCollector collector(*listView1_, pump, CollectorTrap(), std::ref(pump));
  try {
    // A folder whose files can't be listed adds nothing; the drop goes on without a box.
    DropPaths(paths, collector.AddCallback(), std::ref(pump), collector.ReportCallback());
  } catch (const OperationStopped&) {
    // The window has gone: nothing more to add to.
  } catch (const std::exception& failure) {
    // The list's drop handler has no error box; the failure must not end the program.
    qWarning("Drop stopped: %s", failure.what());
  }
}

}  // namespace tessaline
