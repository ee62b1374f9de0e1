// The folder picker: a prompt above a tree of the file system's folders, OK and
// Cancel. It opens with a start folder selected and expanded into view; OK is
// enabled only while a folder is selected, so what it gives back is always the
// folder the user sees selected.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QFileSystemModel;
class QPushButton;
class QTreeView;

namespace tessaline {

class FolderPicker final : public QDialog {
  Q_OBJECT
 public:
  // startFolder is selected when it is an existing folder; otherwise the desktop
  // folder (or the home folder, without a desktop) is.
  FolderPicker(QWidget* owner, const QString& prompt, const QString& startFolder);

  // The selected folder without a trailing "/" (the root keeps its own); empty text
  // while none is selected.
  QString SelectedFolder() const;

  void accept() override;

 private:
  void Select(const QString& folder);
  void StopKeepingInView();
  void UpdateOkButton();

  QFileSystemModel* model_ = nullptr;
  QTreeView* tree_ = nullptr;
  QPushButton* ok_ = nullptr;
  QList<QMetaObject::Connection> keepInView_;
};

}  // namespace tessaline
