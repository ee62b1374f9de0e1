// Qt's own Open dialog and folder tree, and the desktop's file manager (on Windows
// the shell's: qt_dialogs_windows.cpp; the rest of QtDialogs is in qt_dialogs.cpp).
#include "ui/qt_dialogs.h"

#include <QAbstractItemView>
#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

#include "ui/folder_picker.h"

namespace tessaline {

OpenDialogResult QtDialogs::OpenFiles(QWidget* owner, const QString& title, const QString& filter,
                                      bool multiSelect) {
  // Qt's own dialog: the desktops' native ones can't be told to return a
  // typed name of a file that doesn't exist.
  QFileDialog dialog(owner, title, QString(), QtFileFilter(filter));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Any name typed into the name box is returned, whether or not such a file (or its
  // folder) exists; the existing-files mode would refuse it with "File not found".
  dialog.setFileMode(QFileDialog::AnyFile);
  if (multiSelect) {
    // That mode picks one file; its views still let the user pick several.
    for (const char* name : {"listView", "treeView"}) {
      auto* view = dialog.findChild<QAbstractItemView*>(QLatin1String(name));
      if (view != nullptr) view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
  }
  OpenDialogResult result;
  if (dialog.exec() == QDialog::Accepted) result.Paths = dialog.selectedFiles();
  return result;
}

QString QtDialogs::BrowseForFolder(QWidget* owner, const QString& prompt, const QString& startFolder) {
  FolderPicker picker(owner, DialogText(prompt), startFolder);
  return picker.exec() == QDialog::Accepted ? picker.SelectedFolder() : QString();
}

void QtDialogs::OpenFolder(QWidget* /*owner*/, const QString& folder) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace tessaline
