// Form_Load, the start-up sequence. Its steps, as the error box numbers them:
//   100 skin colours          102 hand pointer          104, 106 sample list check
//   108 caption  110 icon     112 application title     114 list column  116 its width
//   118 Text1    120 Text2    122-130 Option1-Option5   132 Check1  134 Check2
//   136 Option6  138 Option7  140 output-folder box
//   142 Check3 (attributes)  144 Check4 (CSV quoting)  146 Option8  148 Option9 (encoding)
// A failing step is reported and start-up goes on with the next one; a stored value
// that doesn't convert leaves its control as laid out.
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QLineEdit>
#include <QRadioButton>

#include "ui/application_title.h"
#include "ui/cursor_file.h"
#include "ui/desktop_folder.h"
#include "ui/file_list_view.h"
#include "ui/form1.h"
#include "ui/record_sample_list.h"
#include "ui/setting_keys.h"
#include "ui/setting_values.h"
#include "ui/skin.h"
#include "ui/twips.h"

namespace tessaline {

namespace {

// Selecting a button clears the others of its frame; clearing it touches no other.
void SetOptionValue(QRadioButton* option, bool selected) {
  if (selected) {
    option->setChecked(true);
    return;
  }
  option->setAutoExclusive(false);
  option->setChecked(false);
  option->setAutoExclusive(true);
}

}  // namespace

void Form1::Form_Load() {
  ErrorTrap trap = Trap(QStringLiteral("Form_Load"));
  restoring_ = true;  // start-up only reads the store

  trap.Step(100, [&] { ApplySkin(); });
  trap.Step(102, [&] { LoadHandPointer(); });
  trap.Step(104, [&] { CheckSampleList(); });
  trap.Step(106, [&] { CheckSampleList(); });
  trap.Step(108, [&] { setWindowTitle(QLatin1String(kProductName)); });
  trap.Step(110, [&] { setWindowIcon(QIcon(QStringLiteral(":/tessaline/tessaline.png"))); });
  trap.Step(112, [&] { SetApplicationTitle(); });
  trap.Step(114, [&] { listView1_->AddColumn(); });
  trap.Step(116, [&] { listView1_->setColumnWidth(0, Px(7000)); });

  trap.Step(118, [&] {
    const QString desktop = GetDesktopFolder();  // worked out even when "Text1" is stored
    text1_->setText(settings_.ReadSetting(kText1Key, desktop));
  });
  trap.Step(120, [&] { text2_->setText(settings_.ReadSetting(kOtherKey, QStringLiteral("|"))); });
  trap.Step(122, [&] { RestoreYesNo(option1_, kOption1Key, true); });
  trap.Step(124, [&] { RestoreYesNo(option2_, kOption2Key, false); });
  trap.Step(126, [&] { RestoreYesNo(option3_, kOption3Key, false); });
  trap.Step(128, [&] { RestoreYesNo(option4_, kOption4Key, false); });
  trap.Step(130, [&] { RestoreYesNo(option5_, kOption5Key, false); });
  trap.Step(132, [&] { RestoreCheck(check1_, kCheck1Key); });
  trap.Step(134, [&] { RestoreCheck(check2_, kCheck2Key); });
  trap.Step(136, [&] { RestoreYesNo(option6_, kOption6Key, true); });
  trap.Step(138, [&] { RestoreYesNo(option7_, kOption7Key, false); });
  trap.Step(140, [&] { UpdateFolderBox(); });
  trap.Step(142, [&] { RestoreCheck(check3_, kCheck3Key, false); });
  trap.Step(144, [&] { RestoreCheck(check4_, kCheck4Key, false); });
  trap.Step(146, [&] { RestoreYesNo(option8_, kOption8Key, true); });
  trap.Step(148, [&] { RestoreYesNo(option9_, kOption9Key, false); });

  restoring_ = false;
}

void Form1::ApplySkin() {
  if (!SkinFileExists(programFolder_)) return;
  QList<QWidget*> surfaces{this, frame1_, frame2_, frame3_, frame4_};
  for (QRadioButton* option :
       {option1_, option2_, option3_, option4_, option5_, option6_, option7_, option8_, option9_}) {
    surfaces << option;
  }
  surfaces << check1_ << check2_ << check3_ << check4_;
  ApplySkinColour(surfaces);
}

void Form1::LoadHandPointer() {
  const QString path = programFolder_ + QStringLiteral("/HAND-M.CUR");
  if (!QFileInfo::exists(path)) return;
  const std::optional<QCursor> hand = LoadCursorFile(path);
  if (!hand) Fail(QStringLiteral("Invalid picture"));
  pointer_.SetHandImage(*hand);
}

void Form1::CheckSampleList() {
  if (settings_.ReadSetting(kSnapshotKey, QString()).isEmpty()) {
    RecordSampleList(settings_, programFolder_);
  }
}

void Form1::RestoreYesNo(QRadioButton* option, const QString& key, bool defaultValue) {
  const std::optional<bool> value =
      ParseYesNo(settings_.ReadSetting(key, defaultValue ? QStringLiteral("1") : QStringLiteral("0")));
  if (!value) Fail(QStringLiteral("Type mismatch"));
  SetOptionValue(option, *value);
}

void Form1::RestoreCheck(QCheckBox* check, const QString& key, bool defaultValue) {
  const std::optional<int> value =
      ParseWholeNumber(settings_.ReadSetting(key, defaultValue ? QStringLiteral("1") : QStringLiteral("0")));
  if (!value) Fail(QStringLiteral("Type mismatch"));
  if (*value != 0 && *value != 1) Fail(QStringLiteral("Invalid property value"));
  check->setChecked(*value == 1);
}

}  // namespace tessaline
