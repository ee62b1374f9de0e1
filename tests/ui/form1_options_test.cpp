// Each option control stores itself at once; the "..." button; the separator guard.
#include <QFile>
#include <QFocusEvent>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "ui/modal_driver.h"
#include "ui/qt_dialogs.h"
#include "ui/ui_fixture.h"

namespace tessaline::testing {
namespace {

using Form1OptionsTest = UiTest;

class SeparatorClickTest : public UiTest, public ::testing::WithParamInterface<int> {};

// Clicking any one separator writes all five keys, "True" only for the clicked one. A new window
// then selects just that one.
TEST_P(SeparatorClickTest, ClickWritesAllFiveKeysAndANewWindowRestoresThem) {
  const int clicked = GetParam();
  NewWindow();
  Option(clicked)->click();
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(Stored(QString("Option%1").arg(i)), i == clicked ? "True" : "False") << i;
  }
  NewWindow();
  EXPECT_EQ(SelectedSeparators(), std::vector<int>{clicked});
}

INSTANTIATE_TEST_SUITE_P(EachSeparator, SeparatorClickTest, ::testing::Range(1, 6));

TEST_F(Form1OptionsTest, SaveOptionsWriteBothKeysAndSwitchTheFolderBox) {
  NewWindow();
  // One click on Option7 writes Option6 too, and disables Frame4 at once, without a new window.
  Option(7)->click();
  EXPECT_EQ(Stored("Option6"), "False");
  EXPECT_EQ(Stored("Option7"), "True");
  EXPECT_FALSE(Find<QGroupBox>("Frame4")->isEnabled());
  NewWindow();
  EXPECT_TRUE(Option(7)->isChecked());
  EXPECT_FALSE(Option(6)->isChecked());
  EXPECT_FALSE(Find<QGroupBox>("Frame4")->isEnabled());
  Option(6)->click();
  EXPECT_EQ(Stored("Option6"), "True");
  EXPECT_EQ(Stored("Option7"), "False");
  EXPECT_TRUE(Find<QGroupBox>("Frame4")->isEnabled());
}

TEST_F(Form1OptionsTest, CheckBoxesStoreOneAndZero) {
  NewWindow();
  // Check1 starts checked, so its first click stores "0". Check2 stays "<absent>" until it is
  // clicked itself.
  Find<QCheckBox>("Check1")->click();
  EXPECT_EQ(Stored("Check1"), "0");
  EXPECT_EQ(Stored("Check2"), "<absent>");
  Find<QCheckBox>("Check2")->click();
  // Two clicks bring Check2 back to checked, and "1" is still written: each click stores the
  // state, even when it is the default again.
  Find<QCheckBox>("Check2")->click();
  EXPECT_EQ(Stored("Check2"), "1");
  NewWindow();
  EXPECT_FALSE(Find<QCheckBox>("Check1")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("Check2")->isChecked());
}

TEST_F(Form1OptionsTest, TextBoxesStoreEveryChange) {
  NewWindow();
  QLineEdit* text1 = Find<QLineEdit>("Text1");
  text1->clear();
  // Clearing the box stores "" at once.
  EXPECT_EQ(Stored("Text1"), "");
  QStringList seen;
  for (const char* key : {"/", "t", "m", "p"}) {
    QTest::keyClicks(text1, key);
    // The store is read after each keystroke, so seen shows the whole text written on every
    // change.
    seen << Stored("Text1");
  }
  EXPECT_EQ(seen, (QStringList{"/", "/t", "/tm", "/tmp"}));

  QLineEdit* text2 = Find<QLineEdit>("Text2");
  // Selecting all first makes ";" replace the "|" default instead of adding to it.
  text2->selectAll();
  QTest::keyClicks(text2, ";");
  EXPECT_EQ(Stored("Other"), ";");
  text2->clear();
  EXPECT_EQ(Stored("Other"), "");

  NewWindow();
  EXPECT_EQ(Find<QLineEdit>("Text1")->text(), "/tmp");
  EXPECT_EQ(Find<QLineEdit>("Text2")->text(), "");  // not "|"
}

#ifndef _WIN32  // a settings file that can't be made
TEST_F(Form1OptionsTest, UnwritableStoreKeepsTheNewValueQuietly) {
  QTemporaryDir folder;
  QFile blocker(folder.path() + "/file");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // XDG_CONFIG_HOME names a plain file, so no settings folder can be made under it. It is set
  // before NewWindow, so the window uses it from the start.
  setenv("XDG_CONFIG_HOME", (folder.path() + "/file").toLocal8Bit().constData(), 1);
  NewWindow();
  dialogs.shown.clear();  // start-up's report of the sample list it could not store
  Find<QCheckBox>("Check1")->click();
  Option(4)->click();
  // After the failed writes the controls keep their new states, and no dialog appears.
  EXPECT_FALSE(Find<QCheckBox>("Check1")->isChecked());
  EXPECT_EQ(SelectedSeparators(), std::vector<int>{4});
  EXPECT_TRUE(dialogs.shown.empty());
}
#endif

// Chosen is the folder the picker returns; Text1 is the text expected in the box and the store.
struct PickCase {
  const char* Chosen;
  const char* Text1;
  friend void PrintTo(const PickCase& c, std::ostream* out) { *out << '"' << c.Chosen << '"'; }
};

class FolderPickTest : public UiTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(FolderPickTest, PickedFolderGoesToText1WithOneTrailingSlash) {
  // LastFolderDot sets where the picker starts.
  Store("LastFolderDot", "/start/here");
  NewWindow();
  // Text1 is pointed somewhere else to show that the picker's start comes from LastFolderDot, not
  // from the box.
  Find<QLineEdit>("Text1")->setText("/typed/elsewhere/");
  // The picker gives the platform's own form, and so does the box.
  const QString chosen = Q(GetParam().Chosen);
  dialogs.folderAnswers.push_back(chosen);
  Find<QPushButton>("PushButton9")->click();

  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].Kind, DialogKind::Folder);
  EXPECT_EQ(dialogs.shown[0].Text, "Please select folder:");
  EXPECT_EQ(dialogs.shown[0].Proposed, "/start/here");  // not the folder in Text1
  EXPECT_EQ(Find<QLineEdit>("Text1")->text(), Q(GetParam().Text1));
  EXPECT_EQ(Stored("Text1"), Q(GetParam().Text1));
  EXPECT_EQ(Stored("LastFolderDot"), chosen);  // as the picker gave it
}

INSTANTIATE_TEST_SUITE_P(Folders, FolderPickTest,
                         ::testing::Values(PickCase{"/data/xml", "/data/xml/"}, PickCase{"/", "/"},
                                           PickCase{"/odd/ends/", "/odd/ends/"}));

TEST_F(Form1OptionsTest, CancelledPickChangesNothing) {
  Store("LastFolderDot", "/start");
  NewWindow();
  const QString before = Find<QLineEdit>("Text1")->text();
  Find<QPushButton>("PushButton9")->click();  // no answer queued: cancelled
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(Find<QLineEdit>("Text1")->text(), before);
  // Text1 is never written, because a cancelled pick leaves the box alone.
  EXPECT_EQ(Stored("Text1"), "<absent>");
  EXPECT_EQ(Stored("LastFolderDot"), "/start");
}

TEST_F(Form1OptionsTest, EmptyStartFolderWhenNothingWasPickedBefore) {
  NewWindow();
  // With no LastFolderDot stored, the picker is opened with an empty start folder.
  Find<QPushButton>("PushButton9")->click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].Proposed, "");
}

class SeparatorGuardTest : public UiTest {
 protected:
  // The focus moves to Text1, and Text2 is also sent a FocusOut with the same reason. Text2
  // therefore gets the event with that reason even when the window is not active.
  void LeaveText2(Qt::FocusReason reason) {
    QLineEdit* text2 = Find<QLineEdit>("Text2");
    Find<QLineEdit>("Text1")->setFocus(reason);
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(text2, &out);
  }
};

TEST_F(SeparatorGuardTest, LeavingAnEmptyBoxAsksForAValueAndReturnsTheFocus) {
  Form1& window = NewWindow();
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QLineEdit* text2 = Find<QLineEdit>("Text2");
  text2->clear();
  LeaveText2(Qt::TabFocusReason);

  ASSERT_EQ(dialogs.Messages().size(), 1u);
  const ShownDialog box = dialogs.Messages()[0];
  EXPECT_EQ(box.Text, "You forgot to input a value.");
  EXPECT_EQ(box.Caption, "Tessaline");
  EXPECT_EQ(box.Icon, MessageIcon::None);
  EXPECT_EQ(box.Buttons, MessageButtons::Ok);
  // The guard puts the focus back on the empty box.
  EXPECT_TRUE(text2->hasFocus());
  EXPECT_EQ(text2->text(), "");  // nothing restored
  EXPECT_EQ(Stored("Other"), "");
}

TEST_F(SeparatorGuardTest, QuietWhenTheBoxHoldsTextOrTheWindowLosesFocus) {
  Form1& window = NewWindow();
  window.show();
  // The window is shown but not made active. The first leave finds "|" and stays quiet. The second
  // leaves an empty box, but its reason is ActiveWindowFocusReason, and it stays quiet too.
  LeaveText2(Qt::TabFocusReason);  // holds "|"
  Find<QLineEdit>("Text2")->clear();
  LeaveText2(Qt::ActiveWindowFocusReason);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SeparatorGuardTest, AppliesWhicheverSeparatorIsSelected) {
  NewWindow();
  // Option(2) is a fixed separator, yet an empty box is still refused.
  Option(2)->click();
  Find<QLineEdit>("Text2")->clear();
  LeaveText2(Qt::MouseFocusReason);
  EXPECT_EQ(dialogs.Messages().size(), 1u);
}

// Pressing "Add XML File(s)" while the box is empty raises the box at the press;
// once Enter has closed it, the button is up again and nothing was added.
TEST_F(SeparatorGuardTest, ButtonPressedIntoTheBoxIsNotLeftDown) {
  QtDialogs real;
  Form1& window = NewWindow(real);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QLineEdit* text2 = Find<QLineEdit>("Text2");
  text2->setFocus(Qt::TabFocusReason);
  text2->clear();
  QPushButton* add = Find<QPushButton>("PushButton1");
  QString boxText;
  // The driver notes the box's text and closes it with Return, as a user would.
  ModalDriver driver([&](QDialog& dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) boxText = box->text();
    QTest::keyClick(&dialog, Qt::Key_Return);
  });
  // Only a press and no release: the box opens while the button is being pressed.
  QTest::mousePress(add, Qt::LeftButton);
  // processEvents lets the box open and close before the checks.
  QApplication::processEvents();

  EXPECT_EQ(boxText, "You forgot to input a value.");
  EXPECT_FALSE(add->isDown());
  EXPECT_EQ(window.focusWidget(), text2);
  // Any other window left open is listed in the failure message.
  EXPECT_TRUE(driver.strayWindows.isEmpty()) << driver.strayWindows.join('|').toStdString();
  // The list stays empty, so the press did not add a file.
  EXPECT_EQ(window.ListView1()->RowCount(), 0);
}

}  // namespace
}  // namespace tessaline::testing
