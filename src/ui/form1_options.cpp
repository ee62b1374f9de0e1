// The option controls store themselves the moment they change, and together make the
// conversion choices a run reads; the "..." button picks the output folder; the
// custom separator box refuses to be left empty.
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include "ui/application_title.h"
#include "ui/dialogs.h"
#include "ui/form1.h"
#include "ui/native_path.h"
#include "ui/setting_keys.h"
#include "ui/setting_values.h"

namespace tessaline {

// The option controls' own handlers have no error trap: a store that can't be written
// loses the value at exit only, and the control keeps it.
void Form1::StoreSetting(const QString& key, const QString& value) {
  if (restoring_) return;
  settings_.WriteSetting(key, value);
}

ConversionOptions Form1::ChosenOptions() const {
  ConversionOptions chosen;
  chosen.Flatten.KeepTags = check1_->isChecked();
  chosen.Flatten.KeepData = check2_->isChecked();
  chosen.Flatten.Separator = ChosenSeparator();
  chosen.Flatten.Attributes = check3_->isChecked();
  chosen.Flatten.Csv = check4_->isChecked();
  chosen.Encoding = option9_->isChecked() ? OutputEncoding::Utf8 : OutputEncoding::SystemCodePage;
  chosen.Mode = option7_->isChecked() ? SaveMode::SaveBesideSource : SaveMode::SaveToFolder;
  chosen.OutputFolder = CorePath(text1_->text());
  return chosen;
}

// The first selected separator button decides; with none selected, no separator.
std::string Form1::ChosenSeparator() const {
  if (option1_->isChecked()) return ",";
  if (option2_->isChecked()) return ", ";
  if (option3_->isChecked()) return " ";
  if (option4_->isChecked()) return "\t";
  if (option5_->isChecked()) return text2_->text().toStdString();
  return {};
}

bool Form1::SaveOptionChosen() const { return option6_->isChecked() || option7_->isChecked(); }

void Form1::SeparatorOption_Click() { StoreSeparatorOptions(); }

void Form1::StoreSeparatorOptions() {
  StoreSetting(kOption1Key, YesNoText(option1_->isChecked()));
  StoreSetting(kOption2Key, YesNoText(option2_->isChecked()));
  StoreSetting(kOption3Key, YesNoText(option3_->isChecked()));
  StoreSetting(kOption4Key, YesNoText(option4_->isChecked()));
  StoreSetting(kOption5Key, YesNoText(option5_->isChecked()));
}

void Form1::SaveOption_Click() {
  StoreSaveOptions();
  UpdateFolderBox();
}

void Form1::StoreSaveOptions() {
  StoreSetting(kOption6Key, YesNoText(option6_->isChecked()));
  StoreSetting(kOption7Key, YesNoText(option7_->isChecked()));
}

void Form1::UpdateFolderBox() { frame4_->setEnabled(option6_->isChecked()); }

void Form1::Check1_Click() { StoreSetting(kCheck1Key, CheckStateText(check1_->isChecked())); }

void Form1::Check2_Click() { StoreSetting(kCheck2Key, CheckStateText(check2_->isChecked())); }

void Form1::Check3_Click() { StoreSetting(kCheck3Key, CheckStateText(check3_->isChecked())); }

void Form1::Check4_Click() { StoreSetting(kCheck4Key, CheckStateText(check4_->isChecked())); }

void Form1::EncodingOption_Click() {
  StoreSetting(kOption8Key, YesNoText(option8_->isChecked()));
  StoreSetting(kOption9Key, YesNoText(option9_->isChecked()));
}

void Form1::Text1_Change() { StoreSetting(kText1Key, text1_->text()); }

void Form1::Text2_Change() { StoreSetting(kOtherKey, text2_->text()); }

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
  trap.Step(100, [&] { startFolder = settings_.ReadSetting(kLastFolderDotKey, QString()); });
  QString chosen;
  trap.Step(102, [&] {
    chosen = dialogs_.BrowseForFolder(this, QStringLiteral("Please select folder:"), startFolder);
  });
  if (chosen.isEmpty()) return;  // 104: cancelled, nothing changes
  trap.Step(106, [&] { SaveSetting(settings_, kLastFolderDotKey, chosen); });
  trap.Step(108,
            [&] { text1_->setText(chosen.endsWith(QDir::separator()) ? chosen : chosen + QDir::separator()); });
}

}  // namespace tessaline
