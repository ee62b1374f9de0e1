// Every message box, input box, Open dialog and folder picker of the desktop program
// goes through this one interface, so the window never talks to a dialog class
// directly and tests can answer the dialogs themselves.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tessaline {

enum class MessageIcon { None, Exclamation, Question, Information, Critical };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

// What the Open dialog gave back: the full paths picked, in the order the dialog
// returned them; none when the user cancelled. Whether the selection fits the
// dialog's name buffer is the caller's to work out (open_selection.h); tooMany says
// that a dialog with a buffer of its own could not even hand the names over.
struct OpenDialogResult {
  QStringList Paths;
  bool TooMany = false;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A modal message box; returns the button pressed.
  virtual MessageAnswer MessageBox(QWidget* owner, const QString& text, const QString& caption,
                                   MessageIcon icon = MessageIcon::None,
                                   MessageButtons buttons = MessageButtons::Ok) = 0;

  // A text-input box with OK and Cancel; the answer, or empty text on Cancel.
  virtual QString InputBox(QWidget* owner, const QString& prompt, const QString& caption,
                           const QString& proposedAnswer) = 0;

  // The Open dialog. filter is in the Windows form "Description|*.ext|...".
  virtual OpenDialogResult OpenFiles(QWidget* owner, const QString& title, const QString& filter,
                                     bool multiSelect) = 0;

  // The folder picker: prompt above a tree of folders, opened with startFolder
  // selected (when it is empty or missing, the picker's own default). The chosen
  // folder without a trailing separator (the root keeps its "/"), or empty text when
  // the user cancelled.
  virtual QString BrowseForFolder(QWidget* owner, const QString& prompt, const QString& startFolder) = 0;

  // Shows a folder in the desktop's file manager. Whether that worked is not reported.
  virtual void OpenFolder(QWidget* owner, const QString& folder) = 0;
};

}  // namespace tessaline
