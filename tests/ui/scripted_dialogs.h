// The dialog seam's scripted side for tests: it records every dialog the window
// shows and answers from queues (an empty queue answers OK, No, Cancel or nothing).
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include <QString>

#include "ui/dialogs.h"
#include "ui/qt_printers.h"

namespace tessaline::testing {

enum class DialogKind { Message, Input, Open, Folder, OpenFolder };

struct ShownDialog {
  DialogKind Kind;
  QString Text;     // message text, input prompt, Open title, picker prompt
  QString Caption;  // message or input caption
  MessageIcon Icon = MessageIcon::None;
  MessageButtons Buttons = MessageButtons::Ok;
  QString Proposed;  // input box answer, picker start folder, Open filter
  bool MultiSelect = false;
};

class ScriptedDialogs final : public Dialogs {
 public:
  std::vector<ShownDialog> shown;
  std::deque<MessageAnswer> messageAnswers;
  std::deque<QString> inputAnswers;
  std::deque<OpenDialogResult> openAnswers;
  std::deque<QString> folderAnswers;
  // Called while a dialog is "open", after it was recorded.
  std::function<void(const ShownDialog&)> whileShown;

  MessageAnswer MessageBox(QWidget*, const QString& text, const QString& caption, MessageIcon icon,
                           MessageButtons buttons) override {
    Record({DialogKind::Message, text, caption, icon, buttons, {}, false});
    MessageAnswer answer = buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    if (!messageAnswers.empty()) {
      answer = messageAnswers.front();
      messageAnswers.pop_front();
    }
    return answer;
  }
  QString InputBox(QWidget*, const QString& prompt, const QString& caption,
                   const QString& proposedAnswer) override {
    Record({DialogKind::Input, prompt, caption, MessageIcon::None, MessageButtons::Ok, proposedAnswer, false});
    return Take(inputAnswers);
  }
  OpenDialogResult OpenFiles(QWidget*, const QString& title, const QString& filter, bool multiSelect) override {
    Record({DialogKind::Open, title, {}, MessageIcon::None, MessageButtons::Ok, filter, multiSelect});
    OpenDialogResult result;
    if (!openAnswers.empty()) {
      result = openAnswers.front();
      openAnswers.pop_front();
    }
    return result;
  }
  QString BrowseForFolder(QWidget*, const QString& prompt, const QString& startFolder) override {
    Record({DialogKind::Folder, prompt, {}, MessageIcon::None, MessageButtons::Ok, startFolder, false});
    return Take(folderAnswers);
  }

  // Records the folder it was asked to show (in text); opens nothing.
  void OpenFolder(QWidget*, const QString& folder) override {
    Record({DialogKind::OpenFolder, folder, {}, MessageIcon::None, MessageButtons::Ok, {}, false});
  }

  std::vector<ShownDialog> Messages() const {
    std::vector<ShownDialog> messages;
    for (const ShownDialog& dialog : shown) {
      if (dialog.Kind == DialogKind::Message) messages.push_back(dialog);
    }
    return messages;
  }

 private:
  void Record(const ShownDialog& dialog) {
    shown.push_back(dialog);
    if (whileShown) whileShown(dialog);
  }
  static QString Take(std::deque<QString>& queue) {
    if (queue.empty()) return {};
    QString answer = queue.front();
    queue.pop_front();
    return answer;
  }
};

}  // namespace tessaline::testing
