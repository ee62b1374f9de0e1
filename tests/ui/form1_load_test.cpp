// Start-up: every option restored from the store, or its default when absent.
#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/temp_tree.h"
#include "ui/error_trap.h"
#include "ui/modal_driver.h"
#include "ui/qt_dialogs.h"
#include "ui/ui_fixture.h"

namespace tessaline::testing {
namespace {

using Form1LoadTest = UiTest;

// The desktop folder as Linux finds it (on Windows the shell names it:
// settings_store_windows_test.cpp).
#ifndef _WIN32
// A home folder of the test's own, with or without a "Desktop" folder in it.
class HomeFolderTest : public UiTest {
 protected:
  // Members are initialised in declaration order: tree_ first, then home (made with tree_), then
  // scopedHome_ (given home). Putting them in another order would use a member before it exists.
  TempTree tree_;
  const std::string home = tree_.Folder("home");
  ScopedHome scopedHome_{home};
};

TEST_F(HomeFolderTest, FirstStartWithAnEmptyStoreShowsTheDefaults) {
  // The Desktop folder must exist before NewWindow, because start-up picks Text1's default from
  // it. Here that default is home + "/Desktop/".
  tree_.Folder("home/Desktop");
  NewWindow();
  // By default the first separator is the only one selected.
  EXPECT_EQ(SelectedSeparators(), std::vector<int>{1});
  EXPECT_TRUE(Option(6)->isChecked());
  EXPECT_FALSE(Option(7)->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("Check1")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("Check2")->isChecked());
  EXPECT_EQ(Find<QLineEdit>("Text2")->text(), "|");
  EXPECT_EQ(Find<QLineEdit>("Text1")->text(), Q(home + "/Desktop/"));
  EXPECT_TRUE(Find<QGroupBox>("Frame4")->isEnabled());
  EXPECT_TRUE(dialogs.shown.empty());
  // Start-up reads; it doesn't write the defaults back.
  EXPECT_EQ(Stored("Text1"), "<absent>");
  EXPECT_EQ(Stored("Option1"), "<absent>");
}

TEST_F(HomeFolderTest, WithoutADesktopFolderTheHomeFolderIsTheDefault) {
  NewWindow();
  // With no Desktop folder the default is the home folder, still with a trailing slash.
  EXPECT_EQ(Find<QLineEdit>("Text1")->text(), Q(home + "/"));
  EXPECT_EQ(Stored("Text1"), "<absent>");

  // The first run saves there instead of refusing a folder that isn't there.
  const std::string input = tree_.File("in/a.xml", "<a>text</a>");
  Window().ListView1()->AddPath(Q(input));
  Find<QPushButton>("PushButton2")->click();
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(dialogs.Messages()[0].Text, "Done.");
  EXPECT_TRUE(QFile::exists(Q(home + "/a.txt")));
}

TEST_F(HomeFolderTest, AStoredFolderIsShownAsStoredEvenWhenItIsMissing) {
  // The Desktop folder is never made here, yet the stored text is shown unchanged.
  Store("Text1", Q(home + "/Desktop/"));
  NewWindow();
  EXPECT_EQ(Find<QLineEdit>("Text1")->text(), Q(home + "/Desktop/"));
}
#endif

class SingleSeparatorTest : public UiTest, public ::testing::WithParamInterface<int> {};

TEST_P(SingleSeparatorTest, RestoresTheOneSelectedSeparator) {
  // For each N from 1 to 5, OptionN is stored as "True" and the other four as "False".
  for (int i = 1; i <= 5; ++i) Store(QString("Option%1").arg(i), i == GetParam() ? "True" : "False");
  NewWindow();
  EXPECT_EQ(SelectedSeparators(), std::vector<int>{GetParam()});
}

// Range is half-open, so Range(1, 6) gives the five separators 1 to 5.
INSTANTIATE_TEST_SUITE_P(EachSeparator, SingleSeparatorTest, ::testing::Range(1, 6));

// All five keys "False" leaves no separator selected; the first one is not chosen as a fallback.
TEST_F(Form1LoadTest, AllSeparatorKeysFalseSelectsNone) {
  for (int i = 1; i <= 5; ++i) Store(QString("Option%1").arg(i), "False");
  NewWindow();
  EXPECT_TRUE(SelectedSeparators().empty());
}

TEST_F(Form1LoadTest, OtherSpellingsOfYesRead) {
  // Lowercase "false" and "true" are read like "False" and "True".
  Store("Option1", "false");
  Store("Option4", "true");
  NewWindow();
  EXPECT_EQ(SelectedSeparators(), std::vector<int>{4});

  // Option1 keeps "false" from above, Option4 becomes "0" and Option3 "1", so only separator 3 is
  // selected. No dialog shows that none of these spellings count as errors.
  Store("Option4", "0");
  Store("Option3", "1");
  NewWindow();
  EXPECT_EQ(SelectedSeparators(), std::vector<int>{3});
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Form1LoadTest, SavingBesideTheSourceLeavesTheFolderBoxDisabled) {
  // Option7 selected disables Frame4 and the controls in it. Clicking Option6 enables them again
  // and writes both keys.
  Store("Option6", "False");
  Store("Option7", "True");
  NewWindow();
  EXPECT_FALSE(Option(6)->isChecked());
  EXPECT_TRUE(Option(7)->isChecked());
  EXPECT_FALSE(Find<QGroupBox>("Frame4")->isEnabled());
  EXPECT_FALSE(Find<QLineEdit>("Text1")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>("PushButton9")->isEnabled());

  Option(6)->click();
  EXPECT_TRUE(Find<QGroupBox>("Frame4")->isEnabled());
  EXPECT_EQ(Stored("Option6"), "True");
  EXPECT_EQ(Stored("Option7"), "False");
}

TEST_F(Form1LoadTest, StoredTextsComeBackAsTheyAre) {
  // An empty "Other" is restored empty, not as the "|" default. The spaces around Text1 are kept,
  // Check1 "0" unchecks it, and Check2, never stored, keeps its default of checked.
  Store("Other", "");
  Store("Text1", " /data/out ");
  Store("Check1", "0");
  NewWindow();
  EXPECT_EQ(Find<QLineEdit>("Text2")->text(), "");
  EXPECT_EQ(Find<QLineEdit>("Text1")->text(), " /data/out ");
  EXPECT_FALSE(Find<QCheckBox>("Check1")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("Check2")->isChecked());
}

// Key and Value are stored before start-up. Step and Description are expected in the error box.
// Control must end in LayoutValue, its state before loading.
struct BadValue {
  const char* Key;
  const char* Value;
  int Step;
  const char* Description;
  const char* Control;
  bool LayoutValue;  // the control's state as laid out
  friend void PrintTo(const BadValue& v, std::ostream* out) { *out << v.Key << "=\"" << v.Value << '"'; }
};

class UnconvertibleValueTest : public UiTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(UnconvertibleValueTest, ShowsTheErrorBoxAndKeepsTheLayoutValue) {
  const BadValue& bad = GetParam();
  // A value stored for an earlier step. Seeing it in Text2 proves the steps before the failing one
  // ran.
  Store("Other", "earlier steps ran");
  Store("Option7", "False");
  // Check2 "0" belongs to a later step. When the failing step comes before 134, Check2 ends
  // unchecked, which shows start-up went on past the error. For Check2's own case the check is
  // skipped.
  if (QString(bad.Key) != "Check2") Store("Check2", "0");  // a later step
  Store(bad.Key, bad.Value);
  NewWindow();

  ASSERT_EQ(dialogs.Messages().size(), 1u);
  // The error box is taken by value, so it does not depend on the list that holds it.
  const ShownDialog box = dialogs.Messages()[0];
  EXPECT_EQ(box.Caption, "Application Error");
  EXPECT_EQ(box.Icon, MessageIcon::Exclamation);
  EXPECT_EQ(box.Text, ErrorBoxText(bad.Description, "in Lumivex2021/08/31.Form1.Form_Load ", bad.Step));
  // The failing control keeps its layout state: for example, Option1 stored as "" leaves Option1
  // checked, as laid out.
  EXPECT_EQ(Find<QAbstractButton>(bad.Control)->isChecked(), bad.LayoutValue);
  EXPECT_EQ(Find<QLineEdit>("Text2")->text(), "earlier steps ran");
  if (bad.Step < 134) {
    EXPECT_FALSE(Find<QCheckBox>("Check2")->isChecked());
  }
  // Frame4 follows Option6 even when Option6's own key was the bad one.
  EXPECT_EQ(Find<QGroupBox>("Frame4")->isEnabled(), Option(6)->isChecked());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, UnconvertibleValueTest,
    ::testing::Values(BadValue{"Option3", "maybe", 126, "Type mismatch", "Option3", false},
                      BadValue{"Option1", "", 122, "Type mismatch", "Option1", true},
                      BadValue{"Check1", "yes", 132, "Type mismatch", "Check1", false},
                      BadValue{"Check2", "1.0", 134, "Type mismatch", "Check2", false},
                      BadValue{"Check1", "2", 132, "Invalid property value", "Check1", false},
                      BadValue{"Option6", "x", 136, "Type mismatch", "Option6", true},
                      BadValue{"Check3", "on", 142, "Type mismatch", "Check3", false},
                      BadValue{"Check4", "3", 144, "Invalid property value", "Check4", false},
                      BadValue{"Option8", "utf-8", 146, "Type mismatch", "Option8", true},
                      BadValue{"Option9", "", 148, "Type mismatch", "Option9", false}),
    [](const ::testing::TestParamInfo<BadValue>& info) {
      // Check1 appears twice among the values, so the index keeps the names unique: for example
      // "Check1_2" and "Check1_4".
      return std::string(info.param.Key) + "_" + std::to_string(info.index);
    });

// A box of start-up stands centred where the window then appears, not over the corner
// of the screen the window starts out in.
TEST_F(Form1LoadTest, StartUpBoxIsCentredOverTheWindowToCome) {
  // The bad Option3 value makes start-up show its error box. The real QtDialogs makes that box an
  // actual QDialog whose geometry can be read.
  Store("Option3", "maybe");
  QtDialogs real;
  QRect boxGeometry;
  // The driver notes where the box stands and accepts it, so start-up can finish. driver.acted
  // shows a dialog was met.
  ModalDriver driver([&](QDialog& dialog) {
    boxGeometry = dialog.geometry();
    dialog.accept();
  });
  Form1& window = NewWindow(real);
  ASSERT_TRUE(driver.acted);
  // Within a title bar's height: the box's own frame and the window's title bar,
  // still to come, may move it by that much.
  const QPoint offset = boxGeometry.center() - window.geometry().center();
  // manhattanLength adds the absolute x and y offsets. For example, a box 10 to the side and 25 up
  // is 35 away, within the 40 allowed.
  EXPECT_LE(offset.manhattanLength(), 40)
      << "box " << boxGeometry.x() << "," << boxGeometry.y() << " window " << window.x() << "," << window.y();
  // The window must not sit at the screen's corner either.
  EXPECT_NE(window.pos(), QPoint(0, 0));
}

TEST_F(Form1LoadTest, UnreadableHandPointerIsReportedAndTheHandShowsTheArrow) {
  QTemporaryDir program;
  QFile bad(program.path() + "/HAND-M.CUR");
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // The file exists, but its bytes are not a cursor image.
  bad.write("not a cursor");
  bad.close();
  Form1& window = NewWindow(program.path());
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_TRUE(dialogs.Messages()[0].Text.startsWith("Invalid picture\r\n"));
  EXPECT_TRUE(dialogs.Messages()[0].Text.contains("Form_Load at line 102\r\r"));
  // The failed image leaves no hand image, so the Hand state falls back to the arrow.
  EXPECT_FALSE(window.WindowPointer().HasHandImage());
  window.SetPointer(Pointer::Hand);
  EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(window.windowTitle(), "Tessaline");  // later steps ran
}

TEST_F(Form1LoadTest, HandPointerComesFromTheProgramFolder) {
  // The window is given no program folder, and the comment names the build folder as the one used.
  Form1& window = NewWindow();  // the build folder holds HAND-M.CUR
  EXPECT_TRUE(window.WindowPointer().HasHandImage());
  window.SetPointer(Pointer::Hand);
  // A loaded hand image shows as a bitmap cursor.
  EXPECT_EQ(window.cursor().shape(), Qt::BitmapCursor);
}

TEST_F(Form1LoadTest, SkinFileGivesTheButtonFaceColour) {
  QTemporaryDir program;
  ASSERT_TRUE(QDir(program.path()).mkpath("x"));
  QFile skin(program.path() + "/x/o.cjs");
  ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
  // The file is left empty: that it exists is enough.
  skin.close();
  Form1& window = NewWindow(program.path());
  const QColor buttonFace = QApplication::palette().color(QPalette::Button);
  for (const char* name : {"Frame1", "Frame4", "Option1", "Option7", "Check2"}) {
    QWidget* widget = Find<QWidget>(name);
    // Each named frame and control, and the window itself, takes the application's button-face
    // colour as its background.
    EXPECT_EQ(widget->palette().color(widget->backgroundRole()), buttonFace) << name;
  }
  EXPECT_EQ(window.palette().color(window.backgroundRole()), buttonFace);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Form1LoadTest, SkinFolderInPlaceOfTheFileDoesNotCount) {
  QTemporaryDir program;
  // A folder made at the skin file's path does not count as the file, so Frame1 keeps a white
  // background.
  ASSERT_TRUE(QDir(program.path()).mkpath("x/o.cjs"));
  NewWindow(program.path());
  QWidget* frame = Find<QWidget>("Frame1");
  EXPECT_EQ(frame->palette().color(frame->backgroundRole()), QColor(Qt::white));
}

}  // namespace
}  // namespace tessaline::testing
