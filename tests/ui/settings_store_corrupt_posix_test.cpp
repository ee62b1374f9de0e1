// A damaged or unwritable settings file never keeps the window from opening: what
// can't be converted is reported where start-up reads it, a write that fails in a
// trapped procedure is reported by its error box at the step that wrote, and one
// that fails in an option control's own handler leaves the control as the user set it.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

#include "support/temp_tree.h"
#include "ui/error_trap.h"
#include "ui/file_list_view.h"
#include "ui/ui_fixture.h"

namespace tessaline::testing {
namespace {

const QString kLoadTag = QStringLiteral("in Lumivex2021/08/31.Form1.Form_Load ");

class CorruptSettingsTest : public UiTest {
 protected:
  QString IniPath() const { return ConfigHome() + QStringLiteral("/Quorvanta.ini"); }
  void WriteIni(const QByteArray& bytes) {
    QFile file(IniPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  // Every message shown is a start-up error box.
  void ExpectOnlyStartUpBoxes() {
    for (const ShownDialog& box : dialogs.Messages()) {
      EXPECT_EQ(box.Caption, "Application Error");
      EXPECT_TRUE(box.Text.contains(kLoadTag + "at line ")) << box.Text.toStdString();
    }
  }
  // The error boxes shown, each as its location tag and step: "in ... Form_Load at line 104".
  std::vector<QString> FailedWrites() {
    std::vector<QString> places;
    for (const ShownDialog& box : dialogs.Messages()) {
      EXPECT_EQ(box.Caption, "Application Error");
      EXPECT_TRUE(box.Text.startsWith("The setting ")) << box.Text.toStdString();
      EXPECT_TRUE(box.Text.contains(" could not be saved in ")) << box.Text.toStdString();
      places.push_back(box.Text.section("\r\n", 1).section('\r', 0, 0));
    }
    return places;
  }
  // The window works after start-up: a click changes the control and the store.
  void ExpectUsable() {
    QCheckBox* check1 = Find<QCheckBox>("Check1");
    const bool before = check1->isChecked();
    check1->click();
    EXPECT_NE(check1->isChecked(), before);
    EXPECT_EQ(Stored("Check1"), before ? "0" : "1");
  }
};

struct GarbageFile {
  const char* Label;
  QByteArray Bytes;
};

void PrintTo(const GarbageFile& file, std::ostream* out) { *out << file.Label; }

class GarbageSettingsFile : public CorruptSettingsTest, public ::testing::WithParamInterface<GarbageFile> {};

TEST_P(GarbageSettingsFile, WindowOpensAndStaysUsable) {
  WriteIni(GetParam().Bytes);
  Form1& window = NewWindow();
  EXPECT_EQ(window.windowTitle(), "Tessaline");  // start-up ran to its end
  ExpectOnlyStartUpBoxes();
  ExpectUsable();
}

QByteArray Bytes(const char* data, int size) { return QByteArray(data, size); }

QByteArray PseudoRandomBytes(int size) {
  QByteArray bytes;
  unsigned state = 12345;
  for (int i = 0; i < size; ++i) {
    state = state * 1103515245u + 12345u;
    bytes.append(static_cast<char>(state >> 16));
  }
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, GarbageSettingsFile,
    ::testing::Values(
        GarbageFile{"RandomBytes", PseudoRandomBytes(4096)}, GarbageFile{"NulBytes", QByteArray(1000, '\0')},
        GarbageFile{"BinaryInTheSection", Bytes("[Tessaline]\nOption1=\xff\xfe\x00\x01\nCheck1=\x80\x81\n", 33)},
        GarbageFile{"NulInAValue", Bytes("[Tessaline]\nText1=/tmp/\0out\nOther=;\0\n", 37)},
        GarbageFile{"BrokenSectionHeaders", "[Tessaline\nOption1=True\n[[]]\n=\n==\n[Tessaline]]\nCheck2\n"},
        GarbageFile{"SerialisedVariants",
                    "[Tessaline]\nOption1=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x3garbage)\n"
                    "Option2=@Point(1 2)\nOption3=@Rect(1 2 3 4)\nCheck1=@Size(5 6)\n"
                    "Check2=@ByteArray(1)\nText1=@Variant(\\xff)\nOther=@Invalid()\n"
                    "Snapshot=@Variant(\\0\\0\\0\\n\\xff\\xff\\xff\\xff)\n"},
        GarbageFile{"HugeLine", "[Tessaline]\nOther=" + QByteArray(1 << 20, 'x') + "\n"},
        GarbageFile{"Utf16File", Bytes("\xff\xfe[\0T\0e\0s\0s\0a\0l\0i\0n\0e\0]\0\n\0", 26)}),
    [](const ::testing::TestParamInfo<GarbageFile>& info) { return std::string(info.param.Label); });

// Every key that start-up converts holds a value of the wrong type: one box per
// step, in order, and every control keeps the value it was laid out with.
TEST_F(CorruptSettingsTest, WrongTypeForEveryKey) {
  WriteIni(
      "[Tessaline]\n"
      "Option1=maybe\nOption2=yes\nOption3=2x\nOption4=\nOption5=nan\n"
      "Check1=True\nCheck2=1.5\nOption6=on\nOption7=-\n"
      "Text1=12\nOther=True\nLastFolderDot=1\nExtension=0\nLastFolder=False\nSnapshot=3.14\n");
  NewWindow();
  std::vector<int> steps;
  for (const ShownDialog& box : dialogs.Messages()) {
    EXPECT_EQ(box.Caption, "Application Error");
    EXPECT_EQ(box.Icon, MessageIcon::Exclamation);
    EXPECT_TRUE(box.Text.startsWith("Type mismatch\r\n" + kLoadTag + "at line ")) << box.Text.toStdString();
    steps.push_back(box.Text.section("at line ", 1).section('\r', 0, 0).toInt());
  }
  EXPECT_EQ(steps, (std::vector<int>{122, 124, 126, 128, 130, 132, 134, 136, 138}));
  EXPECT_EQ(SelectedSeparators(), std::vector<int>{1});  // "Comma" as laid out
  EXPECT_TRUE(Option(6)->isChecked());
  EXPECT_FALSE(Option(7)->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("Check1")->isChecked());  // laid out unticked
  EXPECT_FALSE(Find<QCheckBox>("Check2")->isChecked());
  // Texts take any value.
  EXPECT_EQ(Find<QLineEdit>("Text1")->text(), "12");
  EXPECT_EQ(Find<QLineEdit>("Text2")->text(), "True");
  // Start-up wrote nothing back over what it could not read.
  EXPECT_EQ(Stored("Option1"), "maybe");
  EXPECT_EQ(Stored("Check2"), "1.5");
}

// As root, permission bits don't stop a write; a store whose file is a folder, or
// whose configuration folder is a regular file, can't be written by anyone.
struct UnwritableStore {
  const char* Label;
  bool ConfigFolderIsAFile;
};

void PrintTo(const UnwritableStore& store, std::ostream* out) { *out << store.Label; }

class UnwritableSettings : public CorruptSettingsTest, public ::testing::WithParamInterface<UnwritableStore> {};

TEST_P(UnwritableSettings, WindowOpensAndClicksKeepTheirNewValue) {
  QString blocked;
  if (GetParam().ConfigFolderIsAFile) {
    blocked = ConfigHome() + QStringLiteral("/config-file");
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a regular file");
    file.close();
    setenv("XDG_CONFIG_HOME", blocked.toLocal8Bit().constData(), 1);
  } else {
    ASSERT_TRUE(QDir(ConfigHome()).mkpath(QStringLiteral("Quorvanta.ini/inside")));
  }
  Form1& window = NewWindow();
  EXPECT_EQ(window.windowTitle(), "Tessaline");
  // Start-up's one write, the recorded sample list, fails in its step; the second
  // check finds the list kept for this run and records nothing.
  EXPECT_EQ(FailedWrites(), std::vector<QString>{kLoadTag + "at line 104"});
  dialogs.shown.clear();
  EXPECT_EQ(SelectedSeparators(), std::vector<int>{1});  // the defaults

  Option(4)->click();
  Find<QCheckBox>("Check1")->click();
  Option(7)->click();
  Find<QLineEdit>("Text2")->setText(QStringLiteral(";"));
  EXPECT_EQ(SelectedSeparators(), std::vector<int>{4});
  EXPECT_FALSE(Find<QCheckBox>("Check1")->isChecked());
  EXPECT_TRUE(Option(7)->isChecked());
  EXPECT_FALSE(Find<QLineEdit>("Text1")->isEnabled());
  EXPECT_EQ(Find<QLineEdit>("Text2")->text(), ";");
  EXPECT_TRUE(dialogs.shown.empty());

  // The trapped procedures report the keys they could not store and go on.
  TempTree scanned;
  scanned.File("a.xml", "<r/>");
  dialogs.folderAnswers = {QStringLiteral("/picked")};
  window.PushButton9_Click();
  EXPECT_EQ(Find<QLineEdit>("Text1")->text(), "/picked/");
  dialogs.inputAnswers = {QStringLiteral("xml")};
  dialogs.folderAnswers = {QString::fromStdString(scanned.Path())};
  window.PushButton4_Click();
  EXPECT_EQ(Rows(*window.ListView1()), QStringList{QString::fromStdString(scanned.Path("a.xml"))});
  EXPECT_EQ(FailedWrites(), (std::vector<QString>{"in Lumivex2021/08/31.Form1.PushButton9_Click at line 106",
                                                  "in Lumivex2021/08/31.Form1.PushButton4_Click at line 102",
                                                  "in Lumivex2021/08/31.Form1.PushButton4_Click at line 110"}));

  // Nothing was written, and the blocking file or folder is as it was.
  if (GetParam().ConfigFolderIsAFile) {
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "a regular file");
  } else {
    EXPECT_TRUE(QFileInfo(IniPath()).isDir());
    EXPECT_TRUE(QFileInfo(IniPath() + "/inside").isDir());
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, UnwritableSettings,
                         ::testing::Values(UnwritableStore{"SettingsFileIsAFolder", false},
                                           UnwritableStore{"ConfigFolderIsAFile", true}),
                         [](const ::testing::TestParamInfo<UnwritableStore>& info) {
                           return std::string(info.param.Label);
                         });

// A settings file that can't be replaced: the store writes a new file beside it and
// renames it over the old one, so it is the folder that must refuse the write.
TEST_F(CorruptSettingsTest, ReadOnlySettingsFile) {
  if (RunningAsRoot()) GTEST_SKIP() << kNeedsUnprivilegedUser;
  Store("Check1", "1");
  QFile(IniPath()).setPermissions(QFileDevice::ReadOwner);
  QFile::setPermissions(ConfigHome(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  NewWindow();
  EXPECT_EQ(FailedWrites(), std::vector<QString>{kLoadTag + "at line 104"});  // the sample list
  dialogs.shown.clear();
  EXPECT_TRUE(Find<QCheckBox>("Check1")->isChecked());  // start-up read the stored value
  Find<QCheckBox>("Check1")->click();
  EXPECT_FALSE(Find<QCheckBox>("Check1")->isChecked());
  EXPECT_TRUE(dialogs.shown.empty());
  // The file itself, as the next start will read it (the process's own settings
  // objects share the unsaved value).
  QFile file(IniPath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("Check1=1"));
  EXPECT_EQ(QDir(ConfigHome()).entryList(QDir::Files | QDir::Hidden), QStringList{"Quorvanta.ini"});
  QFile::setPermissions(ConfigHome(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A "Snapshot" value that is no scrambled sample list, written as raw bytes into the
// file: the button adds nothing, asks its question, and nothing breaks.
class GarbageSnapshot : public CorruptSettingsTest, public ::testing::WithParamInterface<GarbageFile> {};

TEST_P(GarbageSnapshot, AddsNothingAndAsks) {
  TempTree program;
  program.File("Samples/a.xml", "<r/>");
  WriteIni("[Tessaline]\nSnapshot=" + GetParam().Bytes + "\n");
  Form1& window = NewWindow(QString::fromStdString(program.Path()));
  dialogs.shown.clear();
  window.PushButton7_Click();
  if (GetParam().Bytes.startsWith("@Variant")) {
    // A serialised value the settings file can't load reads as empty: start-up
    // records the samples anew, and the button adds them.
    ASSERT_EQ(window.ListView1()->RowCount(), 1);
    EXPECT_EQ(window.ListView1()->RowText(1), QString::fromStdString(program.Path("Samples/a.xml")));
  } else {
    EXPECT_EQ(window.ListView1()->RowCount(), 0);
  }
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_TRUE(dialogs.Messages()[0].Text.startsWith("Would you like this software to open the folder"));
  EXPECT_EQ(dialogs.Messages()[0].Buttons, MessageButtons::YesNo);
}

// Characters that Windows-1252 holds, so the value unscrambles, in a pseudo-random
// mix; none of the pieces it splits into names a file.
QByteArray ScrambledLooking(int size) {
  QString text;
  unsigned state = 777;
  while (text.size() < size) {
    state = state * 1103515245u + 12345u;
    const ushort code = 0x20 + (state >> 16) % 0x5F;  // printable ASCII, "|" among them
    text.append(QChar(code));
  }
  return text.toUtf8();
}

INSTANTIATE_TEST_SUITE_P(
    Values, GarbageSnapshot,
    ::testing::Values(GarbageFile{"Word", "garbage"},
                      GarbageFile{"ControlCharacters", Bytes("\x01\x02|\x7f\x1b|", 6)},
                      GarbageFile{"EscapedNul", "a\\0b|\\0"},
                      GarbageFile{"InvalidUtf8", Bytes("\xff\xfe\xc3\x28|\x80", 6)},
                      GarbageFile{"SerialisedVariant", "@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x3gar)"},
                      GarbageFile{"ByteArray", "@ByteArray(\\0\\xff|x)"},
                      GarbageFile{"LongestUnscramblable", ScrambledLooking(32767)}),
    [](const ::testing::TestParamInfo<GarbageFile>& info) { return std::string(info.param.Label); });

}  // namespace
}  // namespace tessaline::testing
