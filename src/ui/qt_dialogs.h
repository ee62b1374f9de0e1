// The dialogs of the desktop program, shown with Qt's standard dialog classes (the
// folder picker is a tree of folders of its own, folder_picker.h). Every text they
// show breaks its lines at CR, LF and CR LF alike.
#pragma once

#include "ui/dialogs.h"

namespace tessaline {

class QtDialogs final : public Dialogs {
 public:
  MessageAnswer MessageBox(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon,
                           MessageButtons buttons) override;
  QString InputBox(QWidget* owner, const QString& prompt, const QString& caption,
                   const QString& proposedAnswer) override;
  OpenDialogResult OpenFiles(QWidget* owner, const QString& title, const QString& filter,
                             bool multiSelect) override;
  QString BrowseForFolder(QWidget* owner, const QString& prompt, const QString& startFolder) override;
  void OpenFolder(QWidget* owner, const QString& folder) override;
};

// The program's texts, whose lines break at CR or CR LF as Windows boxes show them,
// with their lines broken at LF, as Qt shows them.
QString DialogText(const QString& text);

// "XML Files (*.xml)|*.xml|" in Qt's filter form: "XML Files (*.xml)".
QString QtFileFilter(const QString& windowsFilter);

}  // namespace tessaline
