// The option controls store themselves the moment they change; the "..." button
// picks the output folder; the custom separator box refuses to be left empty.
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include "ui/application_title.h"
#include "ui/dialogs.h"
#include "ui/form1.h"
#include "ui/setting_values.h"

namespace tessaline {

// The option controls' own handlers have no error trap: a store that can't be written
// loses the value at exit only, and the control keeps it.
void Form1::StoreSetting(const QString& key, const QString& value) {
  if (restoring_) return;
  settings_.WriteSetting(key, value);
}

void Form1::SeparatorOption_Click() { StoreSeparatorOptions(); }

void Form1::StoreSeparatorOptions() {
  StoreSetting(QStringLiteral("Option1"), YesNoText(option1_->isChecked()));
  StoreSetting(QStringLiteral("Option2"), YesNoText(option2_->isChecked()));
  StoreSetting(QStringLiteral("Option3"), YesNoText(option3_->isChecked()));
  StoreSetting(QStringLiteral("Option4"), YesNoText(option4_->isChecked()));
  StoreSetting(QStringLiteral("Option5"), YesNoText(option5_->isChecked()));
}

void Form1::SaveOption_Click() {
  StoreSaveOptions();
  UpdateFolderBox();
}

void Form1::StoreSaveOptions() {
  StoreSetting(QStringLiteral("Option6"), YesNoText(option6_->isChecked()));
  StoreSetting(QStringLiteral("Option7"), YesNoText(option7_->isChecked()));
}

void Form1::UpdateFolderBox() { frame4_->setEnabled(option6_->isChecked()); }

void Form1::Check1_Click() { StoreSetting(QStringLiteral("Check1"), CheckStateText(check1_->isChecked())); }

void Form1::Check2_Click() { StoreSetting(QStringLiteral("Check2"), CheckStateText(check2_->isChecked())); }

void Form1::Check3_Click() { StoreSetting(QStringLiteral("Check3"), CheckStateText(check3_->isChecked())); }

void Form1::Check4_Click() { StoreSetting(QStringLiteral("Check4"), CheckStateText(check4_->isChecked())); }

void Form1::EncodingOption_Click() {
  StoreSetting(QStringLiteral("Option8"), YesNoText(option8_->isChecked()));
  StoreSetting(QStringLiteral("Option9"), YesNoText(option9_->isChecked()));
}

void Form1::Text1_Change() { StoreSetting(QStringLiteral("Text1"), text1_->text()); }

void Form1::Text2_Change() { StoreSetting(QStringLiteral("Other"), text2_->text()); }

// The guard leaves the empty text in place; it only sends the user back to it.
void Form1::Text2_LostFocus() {
  if (!text2_->text().isEmpty() || guardShowing_) return;
  guardShowing_ = true;
  dialogs_.MessageBox(this, QStringLiteral("You forgot to input a value."), ApplicationTitle());
  guardShowing_ = false;
  text2_->setFocus(Qt::OtherFocusReason);
  // A press on a push button that took the focus away reaches the button only now,
  // after the box; its release went to the box. Such a press is dropped, or the button
  // would stay drawn as pressed. Only the press of this very event is meant.
  dropButtonPress_ = true;
  QTimer::singleShot(0, this, [this] { dropButtonPress_ = false; });
}

// The "..." button: steps 100 to 108.
void Form1::PushButton9_Click() {
  ErrorTrap trap = Trap(QStringLiteral("PushButton9_Click"));
  QString startFolder;
  trap.Step(100, [&] { startFolder = settings_.ReadSetting(QStringLiteral("LastFolderDot"), QString()); });
  QString chosen;
  trap.Step(102, [&] {
    chosen = dialogs_.BrowseForFolder(this, QStringLiteral("Please select folder:"), startFolder);
  });
  if (chosen.isEmpty()) return;  // 104: cancelled, nothing changes
  trap.Step(106, [&] { SaveSetting(settings_, QStringLiteral("LastFolderDot"), chosen); });
  trap.Step(108, [&] {
    text1_->setText(chosen.endsWith(QDir::separator()) ? chosen : chosen + QDir::separator());
  });
}

}  // namespace tessaline
