// "Start Converting" on the real window: real files in temporary folders, the
// scripted dialogs answering the boxes, the engine's own output as the reference.
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

#include "conversion/convert_file.h"
#include "support/file_contents.h"
#include "support/temp_tree.h"
#include "ui/application_title.h"
#include "ui/error_trap.h"
#include "ui/progress_bar.h"
#include "ui/ui_fixture.h"

namespace tessaline::testing {
namespace {

namespace fs = std::filesystem;

// A well-formed document whose title element holds title verbatim, so callers may pass entity
// references or UTF-8 bytes; it also has an attribute, an empty element and a comment for the
// engine to handle.
std::string Document(const std::string& title) {
  return "<?xml version=\"1.0\"?>\n<library>\n  <book id=\"7\">\n    <title>" + title +
         "</title>\n    <note/>\n  </book>\n  <!--end-->\n</library>\n";
}
const std::string kMalformed = "<library>\n  <book>\n    <title>Dune</book>\n</library>\n";

// What the engine makes of input with these options, encoded as the result file is.
std::string Expected(const std::string& input, bool keepTags, bool keepData, const std::string& separator) {
  std::string text;
  // Runs the engine directly with the Windows-1252 encoding the window writes, so the window's
  // result file can be compared with it byte for byte; a failed conversion here fails the calling
  // test.
  const ConvertResult result = ConvertFileToText({.InputPath = input,
                                                  .Flatten = FlattenOptions{keepTags, keepData, separator},
                                                  .Encoding = OutputEncoding::Windows1252},
                                                 text);
  EXPECT_TRUE(result.Ok()) << input << ": " << result.Reason;
  return text;
}

// Records the progress bar each time the window shows the hourglass (step 140, after
// the bar got this file's value and text, and once more when the run saves its results
// to disk); repeats of one state are recorded once.
class BusyRecorder final : public QObject {
 public:
  // Filters the window's own events; installing in the constructor means recording starts once the
  // recorder exists.
  explicit BusyRecorder(Form1& window) : window_(window) { window.installEventFilter(this); }
  std::vector<std::pair<int, QString>> seen;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Only cursor changes while the window reports busy count, so restoring the normal pointer at
    // the end adds no entry.
    if (event->type() == QEvent::CursorChange && window_.IsBusy()) {
      std::pair<int, QString> state(window_.ProgressBar1()->value(), window_.ProgressBar1()->text());
      // Consecutive repeats are dropped, so setting the hourglass twice for one file records one
      // entry.
      if (seen.empty() || seen.back() != state) seen.push_back(std::move(state));
    }
    // Returning false passes every event on, leaving the window's own handling unchanged.
    return false;
  }

 private:
  Form1& window_;
};

class ConversionRunTest : public UiTest {
 protected:
  // Fills the list, points the output folder box Text1 at out and ticks both check boxes, so each
  // test starts from keeping tags and data with the window's default separator and save button,
  // the state Expected(input, true, true, ",") matches.
  Form1& Prepare(const std::vector<std::string>& inputs) {
    Form1& window = NewWindow();
    for (const std::string& input : inputs) window.ListView1()->AddPath(QString::fromStdString(input));
    Find<QLineEdit>("Text1")->setText(QString::fromStdString(out));
    Find<QCheckBox>("Check1")->setChecked(true);
    Find<QCheckBox>("Check2")->setChecked(true);
    return window;
  }
  void Press() { Find<QPushButton>("PushButton2")->click(); }

  std::vector<QString> MessageTexts() const {
    std::vector<QString> texts;
    for (const ShownDialog& dialog : dialogs.Messages()) texts.push_back(dialog.Text);
    return texts;
  }
  // The window after a run: idle, bar at rest.
  void ExpectIdle() {
    // Value 0 and the text "Progress Bar" are what a finished run leaves, unlike the early exits,
    // which leave the bar as it was.
    EXPECT_FALSE(Window().IsConverting());
    EXPECT_FALSE(Window().IsBusy());
    EXPECT_EQ(Window().ProgressBar1()->value(), 0);
    EXPECT_EQ(Window().ProgressBar1()->text(), "Progress Bar");
  }
  // Builds the exact box text the window shows for a parse failure from the engine's own reason,
  // line and column, with default flatten options.
  QString ErrorReading(const std::string& input) {
    std::string text;
    const ConvertResult result = ConvertFileToText(
        {.InputPath = input, .Flatten = FlattenOptions{}, .Encoding = OutputEncoding::Windows1252}, text);
    EXPECT_EQ(result.Status, ConvertStatus::ParseFailed);
    return QString("Error reading %1\r\nerror:%2\r\nLine:%3\r\nposition:%4")
        .arg(QString::fromStdString(input), QString::fromStdString(result.Reason))
        .arg(result.Line)
        .arg(result.Column);
  }

  // Declared before in and out, whose initialisers call tree.Folder; members are built in
  // declaration order, so moving tree below them would use it before it exists.
  TempTree tree;
  const std::string in = tree.Folder("in");
  const std::string out = tree.Folder("out");
};

// Every separator button, both save modes: the results are the engine's, byte for byte.
struct EndToEndCase {
  // Shown by PrintTo and used as the instance name suffix.
  const char* Name;
  // The separator button Option clicks; button 5 takes its separator from the Text2 box.
  int SeparatorOption;
  QString Text2;
  // The separator the engine must see, compared through Expected.
  std::string Separator;
  bool KeepTags;
  bool KeepData;
  // True selects button 7, which writes each result beside its source instead of into the output
  // folder.
  bool BesideSource;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const EndToEndCase& c, std::ostream* out) { *out << c.Name; }

class EndToEndTest : public ConversionRunTest, public ::testing::WithParamInterface<EndToEndCase> {};

TEST_P(EndToEndTest, ResultsAreTheEnginesOwn) {
  const EndToEndCase& c = GetParam();
  const std::string a = tree.File("in/a.xml", Document("Dune"));
  // A second extension and a sub-folder show that only the last extension is replaced and that
  // folder mode drops sub-folders.
  const std::string b = tree.File("in/sub/b.data.xml", Document("Caf\xC3\xA9 &amp; cr\xC3\xA8me"));
  // A name with no extension gets .txt appended: README becomes README.txt.
  const std::string readme = tree.File("in/README", Document("R"));
  Form1& window = Prepare({a, b, readme});
  Find<QLineEdit>("Text2")->setText(c.Text2);
  Option(c.SeparatorOption)->click();
  Find<QCheckBox>("Check1")->setChecked(c.KeepTags);
  Find<QCheckBox>("Check2")->setChecked(c.KeepData);
  if (c.BesideSource) {
    Option(7)->click();
    // A missing output folder must not stop a run that writes beside the sources.
    Find<QLineEdit>("Text1")->setText("/no/such/folder");  // doesn't matter beside the source
  } else {
    // The trailing slash must not give a doubled separator in the result paths.
    Find<QLineEdit>("Text1")->setText(QString::fromStdString(out + "/"));  // "//" collapsed
  }

  Press();

  const std::vector<std::pair<std::string, std::string>> results =
      c.BesideSource ? std::vector<std::pair<std::string, std::string>>{{a, in + "/a.txt"},
                                                                        {b, in + "/sub/b.data.txt"},
                                                                        {readme, in + "/README.txt"}}
                     : std::vector<std::pair<std::string, std::string>>{
                           {a, out + "/a.txt"}, {b, out + "/b.data.txt"}, {readme, out + "/README.txt"}};
  for (const auto& [input, result] : results) {
    ASSERT_TRUE(fs::exists(result)) << result;
    EXPECT_EQ(ReadFile(result), Expected(input, c.KeepTags, c.KeepData, c.Separator)) << result;
  }
  if (!c.BesideSource) {
    // Exactly the three results: no leftovers, no temporary files.
    EXPECT_EQ(FolderNames(out).size(), 3u);
  }
  // A successful run shows one box only, the plain "Done." captioned with the application title.
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].Text, "Done.");
  EXPECT_EQ(dialogs.shown[0].Caption, ApplicationTitle());
  EXPECT_EQ(dialogs.shown[0].Icon, MessageIcon::None);
  EXPECT_EQ(dialogs.shown[0].Buttons, MessageButtons::Ok);
  ExpectIdle();
  EXPECT_EQ(window.ListView1()->RowCount(), 3);
}

// Text2 holds "|" for every button but 5, so a "|" in a result would show that Text2 leaked into a
// fixed separator.
INSTANTIATE_TEST_SUITE_P(SeparatorsAndSaveModes, EndToEndTest,
                         ::testing::Values(EndToEndCase{"CommaToFolder", 1, "|", ",", true, true, false},
                                           EndToEndCase{"CommaSpaceBeside", 2, "|", ", ", true, true, true},
                                           EndToEndCase{"SpaceTagsOnly", 3, "|", " ", true, false, false},
                                           EndToEndCase{"TabDataOnly", 4, "|", "\t", false, true, true},
                                           EndToEndCase{"OtherAsTyped", 5, " :: ", " :: ", true, true, false},
                                           EndToEndCase{"OtherEmpty", 5, "", "", true, true, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ConversionRunTest, NoSeparatorSelectedJoinsWithNothing) {
  const std::string a = tree.File("in/a.xml", Document("Dune"));
  Prepare({a});
  // A checked auto-exclusive radio button cannot be unchecked with setChecked(false), so button 1
  // leaves the exclusive group first.
  for (int i = 1; i <= 5; ++i) Option(i)->setChecked(false);
  Option(1)->setAutoExclusive(false);
  Option(1)->setChecked(false);
  ASSERT_TRUE(SelectedSeparators().empty());
  Press();
  // With no separator button on, fields are joined with the empty string.
  EXPECT_EQ(ReadFile(out + "/a.txt"), Expected(a, true, true, ""));
}

TEST_F(ConversionRunTest, MalformedFileInTheMiddleIsReportedAndTheOthersConverted) {
  const std::string a = tree.File("in/a.xml", Document("A"));
  const std::string b = tree.File("in/b.xml", kMalformed);
  const std::string c = tree.File("in/c.xml", Document("C"));
  // An earlier result for the malformed file, which must survive because a failed parse writes
  // nothing.
  tree.File("out/b.txt", "earlier result");
  Prepare({a, b, c});
  Press();

  // One box for the malformed file, then "Done."; the files before and after it are still
  // converted.
  ASSERT_EQ(MessageTexts(), (std::vector<QString>{ErrorReading(b), "Done."}));
  EXPECT_TRUE(MessageTexts()[0].contains("\r\nLine:3\r\nposition:"));
  for (const ShownDialog& box : dialogs.Messages()) {
    EXPECT_EQ(box.Caption, ApplicationTitle());
    EXPECT_EQ(box.Icon, MessageIcon::None);
    EXPECT_EQ(box.Buttons, MessageButtons::Ok);
  }
  EXPECT_EQ(ReadFile(out + "/a.txt"), Expected(a, true, true, ","));
  EXPECT_EQ(ReadFile(out + "/b.txt"), "earlier result");
  EXPECT_EQ(ReadFile(out + "/c.txt"), Expected(c, true, true, ","));
  // No temporary file may remain in the output folder.
  EXPECT_TRUE(TemporaryFiles(out).empty());
  ExpectIdle();
}

// A missing input is reported like a parse failure and the run still ends with "Done.", having
// written nothing.
TEST_F(ConversionRunTest, MissingInputAndLoneFailureStillEndWithDone) {
  const std::string missing = in + "/gone.xml";
  Prepare({missing});
  Press();
  ASSERT_EQ(MessageTexts().size(), 2u);
  EXPECT_TRUE(MessageTexts()[0].startsWith(QString::fromStdString("Error reading " + missing + "\r\nerror:")));
  EXPECT_EQ(MessageTexts()[1], "Done.");
  EXPECT_TRUE(FolderNames(out).empty());
  ExpectIdle();
}

// In folder mode both inputs map to out/x.txt, and the later row wins.
TEST_F(ConversionRunTest, LaterInputWithTheSameNameReplacesTheEarlierResult) {
  const std::string first = tree.File("in/a/x.xml", Document("first"));
  const std::string second = tree.File("in/b/x.xml", Document("second"));
  Prepare({first, second});
  Press();
  EXPECT_EQ(FolderNames(out), std::vector<std::string>{"x.txt"});
  EXPECT_EQ(ReadFile(out + "/x.txt"), Expected(second, true, true, ","));
}

// Inputs already named .txt and written beside themselves: the valid one is replaced by its
// conversion, the malformed one keeps its bytes because nothing is written after a failed parse.
TEST_F(ConversionRunTest, InputConvertedBesideItselfIsReplacedOnlyAfterASuccessfulParse) {
  const std::string good = tree.File("in/x.txt", Document("self"));
  const std::string bad = tree.File("in/y.txt", kMalformed);
  const std::string expected = Expected(good, true, true, ",");
  Prepare({good, bad});
  Option(7)->click();
  Press();
  EXPECT_EQ(ReadFile(good), expected);
  EXPECT_EQ(ReadFile(bad), kMalformed);
  EXPECT_EQ(MessageTexts(), (std::vector<QString>{ErrorReading(bad), "Done."}));
  EXPECT_EQ(FolderNames(in), (std::vector<std::string>{"x.txt", "y.txt"}));
}

TEST_F(ConversionRunTest, ProgressShowsEachFileBeforeItIsConverted) {
  Form1& window = Prepare({tree.File("in/one.xml", Document("1")), tree.File("in/two.xml", Document("2")),
                           tree.File("in/three.xml", Document("3"))});
  BusyRecorder recorder(window);
  Press();
  using Seen = std::vector<std::pair<int, QString>>;
  // The bar shows each file's share of the list, rounded: 1 of 3 is 33, 2 of 3 is 67, 3 of 3 is
  // 100; then one more busy state while the results are saved.
  EXPECT_EQ(recorder.seen, (Seen{{33, "Processing: one.xml"},
                                 {67, "Processing: two.xml"},
                                 {100, "Processing: three.xml"},
                                 {100, QString::fromUtf8("Saving to disk\u2026")}}));
  ExpectIdle();
}

// Only a run that wrote something has anything to save to disk.
TEST_F(ConversionRunTest, RunThatWroteNothingSavesNothing) {
  Form1& window = Prepare({tree.File("in/bad.xml", kMalformed)});
  BusyRecorder recorder(window);
  Press();
  using Seen = std::vector<std::pair<int, QString>>;
  // With nothing written, the saving state never appears.
  EXPECT_EQ(recorder.seen, (Seen{{100, "Processing: bad.xml"}}));
  EXPECT_EQ(MessageTexts().back(), "Done.");
  ExpectIdle();
}

#ifndef _WIN32  // permission bits
// The results' file system can't be flushed (here: their folder can no longer be
// reached when the run saves them): a failed write of the run, reported in its box
// while the hourglass and "Saving to disk…" still show; "Done." follows.
TEST_F(ConversionRunTest, Unprivileged_FailedSaveToDiskIsAFailedWrite) {
  // Root ignores permission bits, so the failed save cannot be provoked as root.
  if (RunningAsRoot()) GTEST_SKIP() << kNeedsUnprivilegedUser;
  const std::string closed = tree.Folder("closed");
  const std::string results = tree.Folder("closed/out");
  Form1& window = Prepare({tree.File("in/good.xml", Document("good")), tree.File("in/bad.xml", kMalformed)});
  Find<QLineEdit>("Text1")->setText(QString::fromStdString(results));
  std::vector<std::pair<bool, QString>> stateDuringBoxes;
  // Runs while each box is open: records busy state and bar text, and when bad.xml's parse error
  // box shows, after good.xml was written, takes every permission off the folder above the results
  // so the save that follows fails.
  dialogs.whileShown = [&](const ShownDialog& box) {
    stateDuringBoxes.emplace_back(window.IsBusy(), window.ProgressBar1()->text());
    if (box.Text.startsWith("Error reading")) ::chmod(closed.c_str(), 0);
  };
  Press();
  ::chmod(closed.c_str(), 0755);
  const std::vector<QString> texts = MessageTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_TRUE(texts[0].startsWith("Error reading"));
  // The saving failure uses the error box of step 160 with the results folder and the system's
  // reason.
  EXPECT_EQ(texts[1], "Cannot write the results in " + Q(results) +
                          " to disk: Permission denied\r\n"
                          "in Lumivex2021/08/31.Form1.PushButton2_Click at line 160\r\r"
                          "Please email screenshot of this message to " +
                          QString::fromUtf8(kSupportRecipient));
  EXPECT_EQ(texts[2], "Done.");
  ASSERT_EQ(stateDuringBoxes.size(), 3u);
  // The second box opens while the hourglass and the saving text still show.
  EXPECT_EQ(stateDuringBoxes[1], std::make_pair(true, QString::fromUtf8("Saving to disk\u2026")));
  // The failed save does not remove the result already written.
  EXPECT_EQ(ReadFile(results + "/good.txt"), Expected(tree.Path("in/good.xml"), true, true, ","));
  ExpectIdle();
}
#endif

#ifndef _WIN32  // ten thousand files take too long under wine
// A folder of 10,000 files with 100 malformed ones at random places: each malformed
// file is named in one box, every other one is converted, and "Done." ends the run.
TEST_F(ConversionRunTest, TenThousandFilesWithAHundredMalformed) {
  constexpr int kFiles = 10000;
  constexpr int kMalformedFiles = 100;
  std::vector<int> numbers(kFiles);
  for (int i = 0; i < kFiles; ++i) numbers[static_cast<std::size_t>(i)] = i;
  // A fixed seed gives the same malformed positions on every run; the first hundred shuffled
  // numbers become the malformed files.
  std::mt19937 random(20261213);
  std::shuffle(numbers.begin(), numbers.end(), random);
  const std::set<int> malformed(numbers.begin(), numbers.begin() + kMalformedFiles);
  std::vector<std::string> inputs;
  for (int i = 0; i < kFiles; ++i) {
    char name[32];
    // Five-digit zero-padded names keep the files in numeric order.
    std::snprintf(name, sizeof name, "many/f%05d.xml", i);
    inputs.push_back(tree.File(name, malformed.count(i) ? kMalformed : Document(std::to_string(i))));
  }
  Prepare(inputs);
  Press();

  const QString errorReading = QStringLiteral("Error reading ");
  std::set<QString> named;
  int boxes = 0;
  for (const QString& text : MessageTexts()) {
    if (text == "Done.") continue;
    ++boxes;
    EXPECT_TRUE(text.startsWith(errorReading)) << text.toStdString();
    // The path is the first CR LF section of the box, after the "Error reading " prefix.
    named.insert(text.section("\r\n", 0, 0).mid(errorReading.size()));
  }
  EXPECT_EQ(MessageTexts().back(), "Done.");
  EXPECT_EQ(boxes, kMalformedFiles);
  std::set<QString> expectedNamed;
  for (const int i : malformed) expectedNamed.insert(Q(inputs[static_cast<std::size_t>(i)]));
  EXPECT_EQ(named, expectedNamed);
  const std::vector<std::string> results = FolderNames(out);
  EXPECT_EQ(results.size(), static_cast<std::size_t>(kFiles - kMalformedFiles));
  // Samples every 997th file, eleven in all, for a result exactly when it parsed.
  for (int i = 0; i < kFiles; i += 997) {
    char name[32];
    std::snprintf(name, sizeof name, "/f%05d.txt", i);
    EXPECT_EQ(fs::exists(out + name), malformed.count(i) == 0) << name;
  }
  ExpectIdle();
}
#endif

// The early exits: their message, and nothing else changes.
struct EarlyExitCase {
  const char* Name;
  bool AddFile;
  // "OUT" keeps the folder Prepare set; "FILE" becomes a regular file made for the case.
  const char* Folder;  // "FILE": a regular file; "" the empty box
  QString Message;
};

void PrintTo(const EarlyExitCase& c, std::ostream* out) { *out << c.Name; }

class EarlyExitTest : public ConversionRunTest, public ::testing::WithParamInterface<EarlyExitCase> {};

TEST_P(EarlyExitTest, ShowsItsMessageOnly) {
  const EarlyExitCase& c = GetParam();
  const std::string input = tree.File("in/a.xml", Document("A"));
  Form1& window = Prepare(c.AddFile ? std::vector<std::string>{input} : std::vector<std::string>{});
  const std::string folder = std::string(c.Folder) == "FILE" ? tree.File("plain", "x") : c.Folder;
  if (std::string(c.Folder) != "OUT") Find<QLineEdit>("Text1")->setText(QString::fromStdString(folder));
  // Pointer, bar value and text get values a run would change, so finding them intact shows the
  // early exit touched nothing.
  window.SetPointer(Pointer::Hand);
  window.SetProgressValue(40);
  window.SetProgressText("earlier");
  Press();

  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].Text, c.Message);
  EXPECT_EQ(dialogs.shown[0].Caption, ApplicationTitle());
  EXPECT_EQ(dialogs.shown[0].Icon, MessageIcon::None);
  EXPECT_FALSE(window.IsConverting());
  EXPECT_EQ(window.WindowPointer().Current(), Pointer::Hand);
  EXPECT_EQ(window.ProgressBar1()->value(), 40);
  EXPECT_EQ(window.ProgressBar1()->text(), "earlier");
  EXPECT_TRUE(FolderNames(out).empty());
  EXPECT_EQ(FolderNames(in), std::vector<std::string>{"a.xml"});
}

const QString kNoFolder = "Folder does not exist. Please select another folder.";
// The empty list is checked before the folder: no rows and a missing folder still give "No files
// added."
INSTANTIATE_TEST_SUITE_P(Cases, EarlyExitTest,
                         ::testing::Values(EarlyExitCase{"EmptyList", false, "OUT", "No files added."},
                                           EarlyExitCase{"EmptyListAndNoFolder", false, "/no/such",
                                                         "No files added."},
                                           EarlyExitCase{"MissingFolder", true, "/no/such/folder", kNoFolder},
                                           EarlyExitCase{"FolderIsAFile", true, "FILE", kNoFolder},
                                           EarlyExitCase{"EmptyFolderBox", true, "", kNoFolder}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A result that can't be written: the error box of step 160, nothing partial left,
// and the next file is still converted.
struct FailedWriteCase {
  const char* Name;
  std::string Content;
  // Called with the tree before the window is prepared; each case leaves out/bad.txt unwritable
  // its own way.
  std::function<void(TempTree&)> Prepare;  // makes out/bad.txt unwritable
};

void PrintTo(const FailedWriteCase& c, std::ostream* out) { *out << c.Name; }

class FailedWriteTest : public ConversionRunTest, public ::testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FailedWriteTest, ReportsStep160AndGoesOn) {
  const FailedWriteCase& c = GetParam();
  const std::string bad = tree.File("in/bad.xml", c.Content);
  const std::string good = tree.File("in/good.xml", Document("good"));
  c.Prepare(tree);
  // Taken after the case's own preparation, so an earlier bad.txt file or folder is part of the
  // expected listing and must still be there after the failure.
  const auto before = FolderNames(out);
  Prepare({bad, good});
  Press();

  const auto boxes = dialogs.Messages();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].Caption, kErrorBoxCaption);
  EXPECT_EQ(boxes[0].Icon, MessageIcon::Exclamation);
  // With an empty description ErrorBoxText gives the box's tail, tag, step 160 and support
  // request; the description part is checked with startsWith.
  const QString tail = ErrorBoxText("", "in Lumivex2021/08/31.Form1.PushButton2_Click ", 160);
  EXPECT_TRUE(boxes[0].Text.endsWith(tail)) << boxes[0].Text.toStdString();
  EXPECT_TRUE(boxes[0].Text.startsWith("Cannot write " + Q(out + "/bad.txt") + ": "))
      << boxes[0].Text.toStdString();
  EXPECT_EQ(boxes[1].Text, "Done.");

  EXPECT_EQ(ReadFile(out + "/good.txt"), Expected(good, true, true, ","));
  EXPECT_TRUE(TemporaryFiles(out).empty());
  std::vector<std::string> after = before;
  after.push_back("good.txt");
  // FolderNames is compared as a sorted list.
  std::sort(after.begin(), after.end());
  EXPECT_EQ(FolderNames(out), after);
  ExpectIdle();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedWriteTest,
    ::testing::Values(FailedWriteCase{"CharacterOutsideWindows1252", "<a>price \xE2\x82\xAC 5 \xE2\x9C\x93</a>",
                                      [](TempTree& t) { t.File("out/bad.txt", "earlier result"); }},
                      FailedWriteCase{"ResultPathIsAFolder", Document("folder"),
                                      [](TempTree& t) { t.Folder("out/bad.txt"); }}),
    [](const auto& info) { return std::string(info.param.Name); });

#ifndef _WIN32  // permission bits
TEST_F(ConversionRunTest, ReadOnlyFolderBesideTheSourceIsAFailedWrite) {
  // Root ignores the read-only mode.
  if (RunningAsRoot()) GTEST_SKIP() << kNeedsUnprivilegedUser;
  const std::string bad = tree.File("in/locked/bad.xml", Document("bad"));
  const std::string good = tree.File("in/good.xml", Document("good"));
  ::chmod(tree.Path("in/locked").c_str(), 0555);
  Prepare({bad, good});
  Option(7)->click();
  Press();
  ASSERT_EQ(dialogs.Messages().size(), 2u);
  EXPECT_TRUE(dialogs.Messages()[0].Text.contains("at line 160"));
  // Nothing, not even a temporary file, appears in the locked folder.
  EXPECT_EQ(FolderNames(in + "/locked"), std::vector<std::string>{"bad.xml"});
  EXPECT_EQ(ReadFile(in + "/good.txt"), Expected(good, true, true, ","));
}
#endif

// An unencodable character stops the result from being written, leaving the earlier result as it
// was.
TEST_F(ConversionRunTest, EarlierResultSurvivesAnUnencodableCharacter) {
  tree.File("in/bad.xml", "<a>\xE2\x9C\x93</a>");
  tree.File("out/bad.txt", "earlier result");
  Prepare({in + "/bad.xml"});
  Press();
  EXPECT_EQ(ReadFile(out + "/bad.txt"), "earlier result");
}

// While the run lets the message loop run (here: while the first file's box shows),
// the busy rules hold and new rows wait for the next run.
TEST_F(ConversionRunTest, BusyRulesHoldWhileTheRunLetsTheLoopRun) {
  const std::string a = tree.File("in/a.xml", kMalformed);
  const std::string b = tree.File("in/b.xml", Document("B"));
  const std::string late = tree.File("in/late.xml", Document("late"));
  Form1& window = Prepare({a, b});
  FileListView* list = window.ListView1();
  bool checked = false;
  // Acts only at the first parse error box, while the run still holds the loop: a second press and
  // a direct PushButton2_Click add no box, Clear List and Delete change nothing, but AddPath still
  // adds a row.
  dialogs.whileShown = [&](const ShownDialog& box) {
    if (checked || !box.Text.startsWith("Error reading")) return;
    checked = true;
    EXPECT_TRUE(window.IsConverting());
    EXPECT_TRUE(window.IsBusy());
    const size_t shown = dialogs.shown.size();
    Press();  // a second press
    window.PushButton2_Click();
    EXPECT_EQ(dialogs.shown.size(), shown);
    Find<QPushButton>("PushButton6")->click();  // "Clear List"
    list->SelectRow(2);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(list, &del);
    EXPECT_EQ(list->RowCount(), 2);
    list->AddPath(QString::fromStdString(late));
  };
  Press();
  EXPECT_TRUE(checked);
  EXPECT_EQ(MessageTexts(), (std::vector<QString>{ErrorReading(a), "Done."}));
  // Only b was converted: the added row was not reached by this run, though the list ends with
  // three rows.
  EXPECT_EQ(FolderNames(out), std::vector<std::string>{"b.txt"});
  EXPECT_EQ(list->RowCount(), 3);
  ExpectIdle();
}

// Check boxes and save buttons count from the next file on, the separator from the
// next run on; the folder box is not checked again.
TEST_F(ConversionRunTest, OptionChangesDuringARunTakeEffectWhereTheyAreSampled) {
  const std::string a = tree.File("in/a.xml", kMalformed);
  const std::string b = tree.File("in/b.xml", Document("B"));
  const std::string c = tree.File("in/c.xml", Document("C"));
  const std::string other = tree.Folder("other");
  Prepare({a, b, c});
  int box = 0;
  // During a's box: untick keep tags, which applies from b on; pick Space, which waits for the
  // next run; pick beside the source for b.
  dialogs.whileShown = [&](const ShownDialog& shown) {
    if (!shown.Text.startsWith("Error reading")) return;
    ++box;
    Find<QCheckBox>("Check1")->click();  // tags off from b on
    Option(3)->click();                  // "Space": only from the next run
    Option(7)->click();                  // b beside its source
  };
  // c goes to another folder: switched as c's progress shows, before its output path.
  const auto switchFolder =
      QObject::connect(Window().ProgressBar1(), &QProgressBar::valueChanged, [&](int value) {
        if (value != 100) return;
        Option(6)->click();
        Find<QLineEdit>("Text1")->setText(QString::fromStdString(other));
      });
  Press();
  EXPECT_EQ(box, 1);
  EXPECT_EQ(ReadFile(in + "/b.txt"), Expected(b, false, true, ","));
  EXPECT_EQ(ReadFile(other + "/c.txt"), Expected(c, false, true, ","));
  // Nothing reached out: b went beside its source and c to other.
  EXPECT_TRUE(FolderNames(out).empty());

  // The box handler must go, since its click on Check1 toggles rather than sets and would turn
  // tags back on.
  dialogs.whileShown = nullptr;
  QObject::disconnect(switchFolder);
  Press();
  // The second run picks up the Space separator chosen during the first.
  EXPECT_EQ(ReadFile(other + "/c.txt"), Expected(c, false, true, " "));
}

TEST_F(ConversionRunTest, NoSaveButtonSelectedReusesThePreviousResultPath) {
  const std::string a = tree.File("in/a.xml", kMalformed);
  const std::string b = tree.File("in/b.xml", Document("B"));
  const std::string c = tree.File("in/c.xml", Document("C"));
  Prepare({a, b, c});
  dialogs.whileShown = [&](const ShownDialog& shown) {
    if (!shown.Text.startsWith("Error reading")) return;
    // Leaves no save button checked, so b and c take the result path computed for a.
    Option(6)->setAutoExclusive(false);
    Option(6)->setChecked(false);
  };
  Press();
  // a's path was out/a.txt; b and c are written there, one after the other.
  EXPECT_EQ(FolderNames(out), std::vector<std::string>{"a.txt"});
  // c was written last, over the same file.
  EXPECT_EQ(ReadFile(out + "/a.txt"), Expected(c, true, true, ","));
}

// With no save button from the start there is no earlier path; the empty path fails at step 160
// though the folder check passed.
TEST_F(ConversionRunTest, NoSaveButtonForTheFirstFileIsAFailedWrite) {
  const std::string a = tree.File("in/a.xml", Document("A"));
  Prepare({a});
  Option(6)->setAutoExclusive(false);
  Option(6)->setChecked(false);
  Option(7)->setChecked(false);
  tree.Folder("out");
  Press();
  // The folder check passes (the folder box names a folder); the empty path fails.
  ASSERT_EQ(dialogs.Messages().size(), 2u);
  EXPECT_EQ(dialogs.Messages()[0].Caption, kErrorBoxCaption);
  EXPECT_TRUE(dialogs.Messages()[0].Text.contains("at line 160"));
  EXPECT_EQ(dialogs.Messages()[1].Text, "Done.");
}

// Rows dragged into another order while the run waits are read where they now stand.
TEST_F(ConversionRunTest, ReorderedRowsAreReadWhenReached) {
  const std::string a = tree.File("in/a.xml", kMalformed);
  const std::string b = tree.File("in/b.xml", Document("B"));
  const std::string c = tree.File("in/c.xml", Document("C"));
  Form1& window = Prepare({a, b, c});
  window.show();
  QApplication::processEvents();
  FileListView* list = window.ListView1();
  // Sends an event to the centre of a 1-based row, with the buttons a user's drag would hold.
  auto mouse = [&](QEvent::Type type, int row) {
    const QPoint point = list->visualRect(list->model()->index(row - 1, 0)).center();
    QMouseEvent event(type, point, list->viewport()->mapToGlobal(point),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &event);
  };
  dialogs.whileShown = [&](const ShownDialog& shown) {
    if (!shown.Text.startsWith("Error reading")) return;
    // Drags row 3 onto row 2 while a's box shows, exchanging b and c before the run reaches
    // position 2.
    mouse(QEvent::MouseButtonPress, 3);
    mouse(QEvent::MouseMove, 2);
    mouse(QEvent::MouseButtonRelease, 2);
  };
  BusyRecorder recorder(window);
  Press();
  ASSERT_EQ(recorder.seen.size(), 4u);
  // Position 2 now holds c, so c is processed second and b third.
  EXPECT_EQ(recorder.seen[1].second, "Processing: c.xml");
  EXPECT_EQ(recorder.seen[2].second, "Processing: b.xml");
  EXPECT_EQ(recorder.seen[3].second, QString::fromUtf8("Saving to disk\u2026"));
  EXPECT_EQ(list->RowText(2), QString::fromStdString(c));
}

// Rows cleared in the first turns of the message loop, before the hourglass first
// shows: positions that no longer exist are skipped, and the run ends idle.
TEST_F(ConversionRunTest, RowsRemovedBeforeTheHourglassAreSkipped) {
  const std::string a = tree.File("in/a.xml", Document("A"));
  const std::string b = tree.File("in/b.xml", Document("B"));
  const std::string c = tree.File("in/c.xml", Document("C"));
  Form1& window = Prepare({a, b, c});
  // The first turn (step 108) queues the clearing for the next one (a's step 138).
  QMetaObject::invokeMethod(
      &window,
      [&] {
        QMetaObject::invokeMethod(
            &window, [&] { window.PushButton6_Click(); }, Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
  Press();
  EXPECT_EQ(window.ListView1()->RowCount(), 0);
  // a's result is still written; the cleared positions of b and c are skipped without a box.
  EXPECT_EQ(FolderNames(out), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(MessageTexts(), std::vector<QString>{"Done."});
  ExpectIdle();
}

// A big file: converted off the GUI thread while the GUI thread's timers keep firing;
// closing the window in the middle stops it and leaves nothing behind.
class BigFileTest : public ConversionRunTest {
 protected:
  // An input of about megabytes MB, made once per test program.
  static std::string BigFile(std::size_t megabytes) {
    // Created on first use and shared by every test of the suite, so each size is written once;
    // TearDownTestSuite frees it.
    if (bigTree_ == nullptr) bigTree_ = new TempTree;
    const std::string path = bigTree_->Path("big" + std::to_string(megabytes) + ".xml");
    if (fs::exists(path)) return path;
    std::ofstream file(path, std::ios::binary);
    std::string block;
    for (int i = 0; i < 1000; ++i) {
      block += "  <record id=\"" + std::to_string(i) +
               "\">\n    <name>Ren\xC3\xA9"
               " Schmidt</name>\n    <city>Z\xC3\xBCrich</city>\n"
               "    <amount currency=\"EUR\">123.45</amount>\n    <note>a &amp; b</note>\n  </record>\n";
    }
    file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<records>\n";
    // Whole blocks are written until at least megabytes MiB have gone out, so the file ends
    // slightly larger than asked.
    for (std::size_t written = 0; written < (megabytes << 20); written += block.size()) file << block;
    file << "</records>\n";
    return path;
  }
  static void TearDownTestSuite() {
    delete bigTree_;
    bigTree_ = nullptr;
  }

  // A timer on the GUI thread that counts its ticks and calls action at the given one.
  void Tick(int at, std::function<void()> action) {
    // Ticks every 10 ms on the GUI thread; since ++ticks_ is at least 1, an at of 0 never fires
    // and only counts.
    ticker_.setInterval(10);
    QObject::connect(&ticker_, &QTimer::timeout, [this, at, action] {
      if (++ticks_ == at && action) action();
    });
    ticker_.start();
  }

  // Big enough to take seconds; the tests that stop it early need much less.
  static constexpr std::size_t kBigMegabytes = 200;
  // Enough to still be converting when the close at the third tick, about 30 ms in, arrives.
  static constexpr std::size_t kStoppedMegabytes = 30;
  static TempTree* bigTree_;
  QTimer ticker_;
  int ticks_ = 0;
};
// Out-of-class definition of the static member, null until BigFile first runs.
TempTree* BigFileTest::bigTree_ = nullptr;

TEST_F(BigFileTest, ConvertsWhileTheMessageLoopRuns) {
  const std::string big = BigFile(kBigMegabytes);
  Prepare({big});
  Tick(0, nullptr);
  Press();
  ticker_.stop();
  // More than five ticks, over 50 ms of timer activity, show the GUI thread kept serving its loop
  // during the conversion.
  EXPECT_GT(ticks_, 5);
  EXPECT_EQ(MessageTexts(), std::vector<QString>{"Done."});
  EXPECT_EQ(FolderNames(out), std::vector<std::string>{"big200.txt"});
  std::ifstream result(out + "/big200.txt", std::ios::binary);
  std::string first;
  std::getline(result, first);
  // getline stops at the newline and keeps the CR of the CR LF line end; the line is the first
  // record in Windows-1252.
  EXPECT_EQ(first, "records,record,name,Ren\xE9 Schmidt\r");
  ExpectIdle();
}

TEST_F(BigFileTest, ClosingTheWindowMidFileStopsIt) {
  Form1& window = Prepare({BigFile(kStoppedMegabytes), tree.File("in/after.xml", Document("after"))});
  // Closing at the third tick, mid-file, must abandon that file and the next one without any box.
  Tick(3, [&] { window.close(); });
  Press();
  ticker_.stop();
  EXPECT_TRUE(TemporaryFiles(out).empty());
  EXPECT_TRUE(FolderNames(out).empty());  // neither the big result nor the next file's
  EXPECT_TRUE(dialogs.shown.empty());
  ExpectIdle();
}

// The window destroyed while its run is still on the stack: by a close with
// WA_DeleteOnClose, or deleted outright.
class DestroyedMidFileTest : public BigFileTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DestroyedMidFileTest, RunReturnsWithoutTouchingTheWindow) {
  const bool deleteOnClose = GetParam();
  // Created with new so it can be destroyed inside the run; QPointer alive turns null when that
  // happens.
  auto* window = new Form1(dialogs);
  QPointer<Form1> alive(window);
  window->ListView1()->AddPath(QString::fromStdString(BigFile(kStoppedMegabytes)));
  window->findChild<QLineEdit*>("Text1")->setText(QString::fromStdString(out));
  bool destroyedDuringRun = false;
  bool running = true;
  // Records whether destruction came while PushButton2_Click was still running.
  QObject::connect(window, &QObject::destroyed, [&] { destroyedDuringRun = running; });
  // With WA_DeleteOnClose the close deletes the window; otherwise the timer deletes it outright.
  if (deleteOnClose) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    Tick(3, [&] { window->close(); });
  } else {
    Tick(3, [&] { delete window; });
  }
  window->PushButton2_Click();
  running = false;
  ticker_.stop();
  EXPECT_TRUE(alive.isNull());
  EXPECT_TRUE(destroyedDuringRun);
  EXPECT_TRUE(TemporaryFiles(out).empty());
  EXPECT_TRUE(FolderNames(out).empty());
  EXPECT_TRUE(dialogs.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, DestroyedMidFileTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "DeleteOnClose" : "Deleted"; });

// The program's own shape: the window shown, the application's loop running. Closing
// the window (the last one) or quitting the application in the middle of a file
// ends the application's loop promptly.
class ProgramEndsMidFileTest : public BigFileTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ProgramEndsMidFileTest, ApplicationLoopReturns) {
  const bool byClosing = GetParam();
  Form1& window = Prepare({BigFile(kStoppedMegabytes)});
  window.show();
  Tick(3, [&] {
    if (byClosing) {
      window.close();
    } else {
      QCoreApplication::quit();
    }
  });
  bool returned = false;
  // Queued so the press runs inside QApplication::exec as a real one would; exec returns only once
  // the run lets the loop end, and returned shows the press itself came back.
  QTimer::singleShot(0, &window, [&] {
    Press();
    returned = true;
  });
  QApplication::exec();
  ticker_.stop();
  EXPECT_TRUE(returned);
  EXPECT_TRUE(TemporaryFiles(out).empty());
  EXPECT_TRUE(FolderNames(out).empty());
  EXPECT_TRUE(dialogs.shown.empty());
  // The window outlives the loop here, so its converting flag can still be read.
  EXPECT_FALSE(window.IsConverting());
}

INSTANTIATE_TEST_SUITE_P(Ways, ProgramEndsMidFileTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "WindowClosed" : "Quit"; });

}  // namespace
}  // namespace tessaline::testing
