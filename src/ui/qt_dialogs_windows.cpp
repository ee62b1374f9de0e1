// On Windows the Open dialog, the folder picker and the samples folder are the
// shell's own (the rest of QtDialogs is in qt_dialogs.cpp).
#include <QWidget>

#include "ui/qt_dialogs.h"
#include "ui/windows_shell.h"

namespace tessaline {

namespace {

void* OwnerWindow(QWidget* owner) {
  return owner != nullptr ? reinterpret_cast<void*>(owner->window()->winId()) : nullptr;
}

}  // namespace

OpenDialogResult QtDialogs::OpenFiles(QWidget* owner, const QString& title, const QString& filter,
                                      bool multiSelect) {
  const OpenDialogPick pick =
      ShowOpenDialog(OwnerWindow(owner), title.toStdString(), filter.toStdString(), multiSelect);
  OpenDialogResult result;
  for (const std::string& path : pick.Paths) result.Paths << QString::fromStdString(path);
  result.TooMany = pick.TooMany;
  return result;
}

QString QtDialogs::BrowseForFolder(QWidget* owner, const QString& prompt, const QString& startFolder) {
  return QString::fromStdString(
      ShowFolderPicker(OwnerWindow(owner), prompt.toStdString(), startFolder.toStdString()));
}

void QtDialogs::OpenFolder(QWidget* owner, const QString& folder) {
  OpenInExplorer(OwnerWindow(owner), folder.toStdString());
}

}  // namespace tessaline
