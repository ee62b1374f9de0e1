// The sample files: recorded at the first start, queued by "Load Sample/Example
// Files", with a real Samples folder and the real settings file.
#include <QFile>

#include "filelist/sample_list.h"
#include "support/temp_tree.h"
#include "ui/application_title.h"
#include "ui/file_list_view.h"
#include "ui/ui_fixture.h"

namespace tessaline::testing {
namespace {

const QString kQuestion =
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?";

class SampleFilesTest : public UiTest {
 protected:
  // A program folder whose name is not plain ASCII, so the scrambled list holds
  // control characters that the settings file has to keep.
  void SetUp() override {
    UiTest::SetUp();
    program_ = tree_.Folder("Programme \xC3\xA9t\xC3\xA9 \xE2\x82\xAC");
    samples_ = program_ + "/Samples";
  }
  Form1& Start() {
    Form1& window = NewWindow(Q(program_));
    dialogs.shown.clear();
    return window;
  }
  QStringList Rows() { return testing::Rows(*Window().ListView1()); }
  std::string Sample(const std::string& name) {
    return tree_.File(program_.substr(tree_.Path().size() + 1) + "/Samples/" + name);
  }

  TempTree tree_;
  std::string program_;
  std::string samples_;
};

TEST_F(SampleFilesTest, FirstStartRecordsTheScrambledList) {
  Sample("b.xml");
  Sample("a.xml");
  Sample("c.xml");
  const ScrambleResult expected = RecordedSampleListValue(program_);
  ASSERT_TRUE(expected.Ok);
  Start();
  EXPECT_EQ(Stored("Snapshot"), QString::fromStdString(expected.Text));
  // The recorded value holds control characters, which the file kept.
  const QString stored = Stored("Snapshot");
  EXPECT_TRUE(std::any_of(stored.begin(), stored.end(), [](QChar c) { return c.unicode() < 32; }));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SampleFilesTest, AnEmptySamplesFolderIsRecordedAsEmpty) {
  tree_.Folder(samples_.substr(tree_.Path().size() + 1));
  Start();
  EXPECT_EQ(Stored("Snapshot"), "");
}

TEST_F(SampleFilesTest, ARecordedListIsNeverReplaced) {
  Sample("a.xml");
  Start();
  const QString first = Stored("Snapshot");
  Sample("later.xml");
  Start();
  EXPECT_EQ(Stored("Snapshot"), first);
  Window().PushButton7_Click();
  EXPECT_EQ(Rows(), QStringList{Q(samples_ + "/a.xml")});
}

TEST_F(SampleFilesTest, TheButtonAddsTheSamplesAndAsksEveryTime) {
  Sample("b.xml");
  Sample("a.xml");
  Sample("c.xml");
  Form1& window = Start();
  const QStringList all{Q(samples_ + "/a.xml"), Q(samples_ + "/b.xml"), Q(samples_ + "/c.xml")};
  window.PushButton7_Click();
  EXPECT_EQ(Rows(), all);
  window.PushButton7_Click();  // all listed already
  EXPECT_EQ(Rows(), all);
  const auto messages = dialogs.Messages();
  ASSERT_EQ(messages.size(), 2u);
  for (const ShownDialog& question : messages) {
    EXPECT_EQ(question.Text, kQuestion);
    EXPECT_EQ(question.Caption, ApplicationTitle());
    EXPECT_EQ(question.Icon, MessageIcon::None);
    EXPECT_EQ(question.Buttons, MessageButtons::YesNo);
  }
  // No: nothing is opened.
  EXPECT_EQ(dialogs.shown.size(), 2u);
}

TEST_F(SampleFilesTest, SkipsListedAndDeletedSamples) {
  Sample("a.xml");
  Sample("b.xml");
  Sample("c.xml");
  Form1& window = Start();
  window.ListView1()->AddPath(Q(samples_ + "/b.xml"));
  std::filesystem::remove(Utf8Path(samples_ + "/c.xml"));
  window.PushButton7_Click();
  EXPECT_EQ(Rows(), (QStringList{Q(samples_ + "/b.xml"), Q(samples_ + "/a.xml")}));
  EXPECT_EQ(dialogs.Messages().size(), 1u);  // the question only
}

TEST_F(SampleFilesTest, YesShowsTheSamplesFolder) {
  Sample("a.xml");
  Form1& window = Start();
  dialogs.messageAnswers.push_back(MessageAnswer::Yes);
  window.PushButton7_Click();
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].Kind, DialogKind::OpenFolder);
  EXPECT_EQ(dialogs.shown[1].Text, Q(samples_));
}

class InvalidSnapshotTest : public SampleFilesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(InvalidSnapshotTest, AddsNothingAndStillAsks) {
  Sample("a.xml");
  Store("Snapshot", QString::fromUtf8(GetParam()));
  Form1& window = Start();
  window.PushButton7_Click();
  EXPECT_EQ(window.ListView1()->RowCount(), 0);
  const auto messages = dialogs.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Text, kQuestion);
}

INSTANTIATE_TEST_SUITE_P(StoredValues, InvalidSnapshotTest,
                         ::testing::Values("False", "garbage|more|", "|||",
                                           "\xE4\xB8\xAD\xE6\x96\x87"  // not in Windows-1252
                                           ));

TEST_F(SampleFilesTest, AnAbsentSnapshotAddsNothing) {
  // Samples folder missing: start-up stores the empty text; remove it again.
  Start();
  Unstore("Snapshot");
  ASSERT_EQ(Stored("Snapshot"), "<absent>");
  Window().PushButton7_Click();
  EXPECT_EQ(Window().ListView1()->RowCount(), 0);
  EXPECT_EQ(dialogs.Messages().size(), 1u);
}

TEST_F(SampleFilesTest, AStoredValueTooLongToUnscrambleIsReported) {
  Store("Snapshot", QString(kMaxScrambleLength + 1, QChar('x')));
  Form1& window = Start();
  window.PushButton7_Click();
  const auto messages = dialogs.Messages();
  ASSERT_EQ(messages.size(), 1u);  // the error box; the question is not reached
  EXPECT_EQ(messages[0].Caption, "Application Error");
  EXPECT_TRUE(messages[0].Text.startsWith("Overflow\r\nin Lumivex2021/08/31.Form1.PushButton7_Click at line 100"))
      << messages[0].Text.toStdString();
  EXPECT_EQ(window.ListView1()->RowCount(), 0);
}

TEST_F(SampleFilesTest, AListTooLongToRecordIsReportedByStartUpAndNotStored) {
  // 200 names of 150 characters: far over the 32,767 characters the list may have,
  // while each path stays under Windows' 260, beyond which a file is not listed.
  for (int i = 0; i < 200; ++i) Sample(std::string(146, 'a') + std::to_string(1000 + i));
  Start();
  EXPECT_EQ(Stored("Snapshot"), "<absent>");
  NewWindow(Q(program_));  // the next start tries again, at both checks
  const auto messages = dialogs.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_TRUE(messages[0].Text.startsWith("Overflow\r\nin Lumivex2021/08/31.Form1.Form_Load at line 104"));
  EXPECT_TRUE(messages[1].Text.startsWith("Overflow\r\nin Lumivex2021/08/31.Form1.Form_Load at line 106"));
}

}  // namespace
}  // namespace tessaline::testing
