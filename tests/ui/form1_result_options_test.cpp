// Keep attributes, CSV quoting and the results' encoding: stored at once, restored at
// start-up, sampled by "Start Converting", and the same results as tessaline-convert.
#include <chrono>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/file_contents.h"
#include "support/temp_tree.h"
#include "ui/ui_fixture.h"

namespace tessaline::testing {
namespace {

using ResultOptionsTest = UiTest;

#ifdef _WIN32
// The command-line tool built alongside the tests, with the .exe suffix on Windows.
constexpr const char* kConvert = TESSALINE_BUILD_DIR "/tessaline-convert.exe";
#else
constexpr const char* kConvert = TESSALINE_BUILD_DIR "/tessaline-convert";
#endif

TEST_F(ResultOptionsTest, FirstStartLeavesAttributesAndQuotingOffAndTheCodePageChosen) {
  NewWindow();
  EXPECT_FALSE(Find<QCheckBox>("Check3")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("Check4")->isChecked());
  EXPECT_TRUE(Option(8)->isChecked());
  EXPECT_FALSE(Option(9)->isChecked());
  // Start-up writes none of these four keys back.
  for (const char* key : {"Check3", "Check4", "Option8", "Option9"}) EXPECT_EQ(Stored(key), "<absent>") << key;
}

// Each click stores its keys at once, and a new window comes back with them.
TEST_F(ResultOptionsTest, ClicksAreStoredAtOnceAndRestored) {
  NewWindow();
  Find<QCheckBox>("Check3")->click();
  EXPECT_EQ(Stored("Check3"), "1");
  Find<QCheckBox>("Check4")->click();
  EXPECT_EQ(Stored("Check4"), "1");
  Option(9)->click();
  EXPECT_EQ(Stored("Option8"), "False");
  EXPECT_EQ(Stored("Option9"), "True");

  NewWindow();
  EXPECT_TRUE(Find<QCheckBox>("Check3")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("Check4")->isChecked());
  EXPECT_TRUE(Option(9)->isChecked());
  EXPECT_FALSE(Option(8)->isChecked());
  // Option9 is in its own group, so selecting it leaves separator 1 selected.
  EXPECT_TRUE(Option(1)->isChecked());  // another frame's group

  Find<QCheckBox>("Check4")->click();
  Option(8)->click();
  EXPECT_EQ(Stored("Check4"), "0");
  EXPECT_EQ(Stored("Option8"), "True");
  EXPECT_EQ(Stored("Option9"), "False");
}

// The new controls follow the frame's check boxes in the tab order and come before the
// save options.
TEST_F(ResultOptionsTest, TabOrderRunsThroughTheNewRow) {
  NewWindow();
  QWidget* check2 = Find<QWidget>("Check2");
  // nextInFocusChain gives the order Tab follows: Check2, Check3, Check4, Option8, Option9.
  EXPECT_EQ(check2->nextInFocusChain(), Find<QWidget>("Check3"));
  EXPECT_EQ(Find<QWidget>("Check3")->nextInFocusChain(), Find<QWidget>("Check4"));
  EXPECT_EQ(Find<QWidget>("Check4")->nextInFocusChain(), Option(8));
  EXPECT_EQ(Option(8)->nextInFocusChain(), Option(9));
}

// Every caption of the tag and data frame fits its control, and the new row stays
// inside the frame. Also run at 1.5 and 2 times scaling (tests/CMakeLists.txt).
TEST_F(ResultOptionsTest, CaptionsFitTheirControls) {
  NewWindow();
  for (const char* name : {"Check1", "Check2", "Check3", "Check4", "Option8", "Option9"}) {
    QWidget* control = Find<QWidget>(name);
    EXPECT_LE(control->sizeHint().width(), control->width()) << name;
    // geometry() is in the parent's coordinates, so its right edge is compared with Frame1's own
    // width.
    EXPECT_LE(control->geometry().right(), Find<QWidget>("Frame1")->width()) << name;
  }
}

// Attributes, Csv and Utf8 are stored as Check3, Check4 and Option8/Option9. Separator is clicked
// once the window is up. Arguments give the tool the same choices.
struct OptionSet {
  const char* Name;
  bool Attributes;
  bool Csv;
  bool Utf8;
  int Separator;                       // the separator button
  std::vector<std::string> Arguments;  // tessaline-convert's for the same choices
  friend void PrintTo(const OptionSet& o, std::ostream* out) { *out << o.Name; }
};

class SameAsTheToolTest : public UiTest, public ::testing::WithParamInterface<OptionSet> {
 protected:
  TempTree tree;
  // Initialised after tree in declaration order, so each folder is made inside it.
  const std::string in = tree.Folder("in");
  const std::string windowOut = tree.Folder("window");
  const std::string toolOut = tree.Folder("tool");
};

// The window and tessaline-convert, given the same choices, write the same bytes.
TEST_P(SameAsTheToolTest, WindowWritesWhatTheToolWrites) {
  const OptionSet& set = GetParam();
  // Every set gets non-ASCII text, with a different body when Utf8 is on. The commas, double
  // quotes and attributes give CSV quoting and Keep attributes something to act on.
  const std::string body = set.Utf8 ? "Zh\xC5\x8Du \xE4\xB8\xAD" : "caf\xC3\xA9";
  const std::string input =
      tree.File("in/doc.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<shelf kind=\"a, &quot;b&quot;\">\n"
                "  <book id=\"7\" lang=\"en\"><title>" +
                    body +
                    ", \"quoted\"</title><note/></book>\n"
                    "</shelf>\n");
  // The options are stored before NewWindow so start-up restores them. Only the separator is
  // clicked afterwards.
  Store("Text1", QString::fromStdString(windowOut));
  Store("Check3", set.Attributes ? "1" : "0");
  Store("Check4", set.Csv ? "1" : "0");
  Store("Option8", set.Utf8 ? "False" : "True");
  Store("Option9", set.Utf8 ? "True" : "False");
  Form1& window = NewWindow();
  Option(set.Separator)->click();
  window.ListView1()->AddPath(Q(input));
  Find<QPushButton>("PushButton2")->click();
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(dialogs.Messages()[0].Text, "Done.");

  // The tool gets -o, the set's own arguments, and the input last.
  std::vector<std::string> arguments{kConvert, "-o", toolOut};
  arguments.insert(arguments.end(), set.Arguments.begin(), set.Arguments.end());
  arguments.push_back(input);
  const ChildOutcome tool = RunProgram(arguments, std::chrono::seconds(60));
  // A nonzero exit fails here and prints the tool's error output.
  ASSERT_EQ(tool.ExitCode, 0) << tool.Err;

  const std::string result = ReadFile(windowOut + "/doc.txt");
  // The window's and the tool's results must match byte for byte.
  EXPECT_EQ(result, ReadFile(toolOut + "/doc.txt"));
  // "@id" appears in the result exactly when attributes are kept.
  EXPECT_EQ(result.find("@id") != std::string::npos, set.Attributes) << result;
}

INSTANTIATE_TEST_SUITE_P(
    Choices, SameAsTheToolTest,
    ::testing::Values(OptionSet{"Defaults", false, false, false, 1, {}},
                      OptionSet{"Attributes", true, false, false, 1, {"--attributes"}},
                      OptionSet{"Csv", false, true, false, 1, {"--csv"}},
                      OptionSet{"Utf8", false, false, true, 1, {"-e", "utf-8"}},
                      OptionSet{"AttributesCsv", true, true, false, 4, {"-s", "\\t", "--attributes", "--csv"}},
                      OptionSet{
                          "AttributesUtf8", true, false, true, 2, {"-s", ", ", "--attributes", "-e", "utf-8"}},
                      OptionSet{"CsvUtf8", false, true, true, 3, {"-s", " ", "--csv", "-e", "utf-8"}},
                      OptionSet{"All", true, true, true, 1, {"--attributes", "--csv", "-e", "utf-8"}}),
    [](const ::testing::TestParamInfo<OptionSet>& info) { return std::string(info.param.Name); });

class ConversionChoicesTest : public UiTest {
 protected:
  // The results go to out, and the window starts with input in its list, ready for PushButton2.
  Form1& Prepare(const std::string& input) {
    Store("Text1", QString::fromStdString(out));
    Form1& window = NewWindow();
    window.ListView1()->AddPath(Q(input));
    return window;
  }
  TempTree tree;
  const std::string out = tree.Folder("out");
};

// CSV quoting with a separator of other than one character: one clear box, nothing
// written.
TEST_F(ConversionChoicesTest, CsvQuotingNeedsAOneCharacterSeparator) {
  const std::string input = tree.File("doc.xml", "<a><b>x</b></a>\n");
  const struct {
    int option;
    const char* other;
  } cases[] = {{2, nullptr}, {5, ""}, {5, "||"}, {5, "\""}};
  for (const auto& c : cases) {
    // The dialogs are cleared and Check4 stored again each round, before Prepare makes the round's
    // new window.
    dialogs.shown.clear();
    Store("Check4", "1");
    Prepare(input);
    if (c.other != nullptr) Find<QLineEdit>("Text2")->setText(c.other);
    Option(c.option)->click();
    Find<QPushButton>("PushButton2")->click();
    ASSERT_EQ(dialogs.Messages().size(), 1u) << c.option;
    EXPECT_EQ(dialogs.Messages()[0].Text,
              "CSV quoting needs a separator of exactly one character (other than a double quote).\r\r"
              "Please choose another separator, or turn CSV quoting off.");
    // Nothing is written to out, and the window is not left converting.
    EXPECT_TRUE(FolderNames(out).empty()) << c.option;
    EXPECT_FALSE(Window().IsConverting());
  }
}

// A character the code page has no place for: the box names it, its line, and UTF-8.
TEST_F(ConversionChoicesTest, UnwritableCharacterBoxPointsToUtf8) {
  // The third line holds a character the default code page cannot write.
  const std::string input = tree.File("doc.xml", "<a>\n<b>x</b>\n<c>\xE4\xB8\xAD</c>\n</a>\n");
  Prepare(input);
  Find<QPushButton>("PushButton2")->click();
  // At least one box: the check is on the first.
  ASSERT_GE(dialogs.Messages().size(), 1u);
  const QString text = dialogs.Messages()[0].Text;
  EXPECT_TRUE(text.contains("U+4E2D")) << text.toStdString();
  EXPECT_TRUE(text.contains(" of the result")) << text.toStdString();
  EXPECT_TRUE(text.contains("UTF-8 results can hold it")) << text.toStdString();

  dialogs.shown.clear();
  // Switching to UTF-8 lets the same input convert, and the character reaches the result.
  Option(9)->click();
  Find<QPushButton>("PushButton2")->click();
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(dialogs.Messages()[0].Text, "Done.");
  EXPECT_NE(ReadFile(out + "/doc.txt").find("\xE4\xB8\xAD"), std::string::npos);
}

}  // namespace
}  // namespace tessaline::testing
