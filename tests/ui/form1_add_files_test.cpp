// "Add XML File(s)" and "Add All XML File(s) In Folder" on a real window, with real
// folder trees and the real settings file; only the dialogs answer from a script.
#include <QFile>
#include <QTimer>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "support/temp_tree.h"
#include "ui/application_title.h"
#include "ui/error_trap.h"
#include "ui/file_list_view.h"
#include "ui/qt_dialogs.h"
#include "ui/ui_fixture.h"

namespace tessaline::testing {
namespace {

const QString kTooManyText =
    "You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button.";
const QString kExtensionPrompt =
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc "
    "files, etc.)";

class AddFilesDialogTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    NewWindow();
    dialogs.shown.clear();
  }
  FileListView& List() { return *Window().ListView1(); }
  void Pick(QStringList paths) { dialogs.openAnswers.push_back(OpenDialogResult{std::move(paths)}); }
};

TEST_F(AddFilesDialogTest, ShowsTheDialogWithItsTitleFilterAndMultiSelection) {
  Window().PushButton1_Click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  const ShownDialog& open = dialogs.shown.front();
  EXPECT_EQ(open.Kind, DialogKind::Open);
  EXPECT_EQ(open.Text, "Add File(s) - Hold Ctrl to select multiple files");
  EXPECT_EQ(QtFileFilter(open.Proposed), "XML Files (*.xml)");
  EXPECT_TRUE(open.MultiSelect);
}

TEST_F(AddFilesDialogTest, CancelAddsNothingAndShowsNothingMore) {
  Window().PushButton1_Click();
  EXPECT_EQ(List().RowCount(), 0);
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(AddFilesDialogTest, OneFileIsAddedExactlyAsReturned) {
  // A single pick is not tidied; a typed name of a missing file is a row too.
  Pick({"/data//missing.xml"});
  Window().PushButton1_Click();
  EXPECT_EQ(Rows(List()), QStringList{"/data//missing.xml"});
}

TEST_F(AddFilesDialogTest, SeveralFilesAreAddedInTheReturnedOrder) {
  Pick({Absolute("/data/c.xml"), Absolute("/data/a.xml"), Absolute("/data/b.txt")});
  Window().PushButton1_Click();
  EXPECT_EQ(Rows(List()),
            (QStringList{Absolute("/data/c.xml"), Absolute("/data/a.xml"), Absolute("/data/b.txt")}));
}

TEST_F(AddFilesDialogTest, SeveralFilesInTheRootFolderGetOneSeparator) {
  Pick({Absolute("/a.xml"), Absolute("/b.xml")});
  Window().PushButton1_Click();
  EXPECT_EQ(Rows(List()), (QStringList{Absolute("/a.xml"), Absolute("/b.xml")}));
}

TEST_F(AddFilesDialogTest, AFileAlreadyListedGetsASecondRow) {
  Pick({Absolute("/data/a.xml")});
  Pick({Absolute("/data/a.xml"), Absolute("/data/b.xml")});
  Window().PushButton1_Click();
  Window().PushButton1_Click();
  EXPECT_EQ(Rows(List()),
            (QStringList{Absolute("/data/a.xml"), Absolute("/data/a.xml"), Absolute("/data/b.xml")}));
}

// Four names in "/d": "/d" NUL, four names of n characters each with its NUL, and the
// final NUL: 3 + 4 (n + 1) + 1 characters, exactly 30,000 for n = 7498.
QStringList FourLongNames(int extra) {
  QStringList paths;
  for (int i = 0; i < 4; ++i) {
    paths << "/d/" + QString(7498 + (i == 3 ? extra : 0), QChar('a' + i));
  }
  return paths;
}

TEST_F(AddFilesDialogTest, ASelectionThatFillsTheBufferExactlyIsAdded) {
  Pick(FourLongNames(0));
  Window().PushButton1_Click();
  EXPECT_EQ(List().RowCount(), 4);
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(AddFilesDialogTest, ASelectionOverTheBufferShowsTheBoxAndAddsNothing) {
  List().AddPath("/kept.xml");
  Pick(FourLongNames(1));
  Window().PushButton1_Click();
  EXPECT_EQ(Rows(List()), QStringList{"/kept.xml"});
  const auto messages = dialogs.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Text, kTooManyText);
  EXPECT_EQ(messages[0].Caption, ApplicationTitle());
  EXPECT_EQ(messages[0].Icon, MessageIcon::None);
  EXPECT_EQ(messages[0].Buttons, MessageButtons::Ok);
}

class FolderScanTest : public AddFilesDialogTest {
 protected:
  // Answers the extension prompt and the folder picker of the next press.
  void Answer(const QString& extension, const QString& folder = QString()) {
    dialogs.inputAnswers.push_back(extension);
    dialogs.folderAnswers.push_back(folder);
  }
  std::vector<ShownDialog> Shown(DialogKind kind) const {
    std::vector<ShownDialog> found;
    for (const ShownDialog& dialog : dialogs.shown) {
      if (dialog.Kind == kind) found.push_back(dialog);
    }
    return found;
  }
  TempTree tree_;
};

TEST_F(FolderScanTest, ThePromptProposesTheStoredExtension) {
  Window().PushButton4_Click();
  Store("Extension", "txt");
  Window().PushButton4_Click();
  const auto prompts = Shown(DialogKind::Input);
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0].Text, kExtensionPrompt);
  EXPECT_EQ(prompts[0].Caption, ApplicationTitle());
  EXPECT_EQ(prompts[0].Proposed, "xml");
  EXPECT_EQ(prompts[1].Proposed, "txt");
}

TEST_F(FolderScanTest, CancelAtThePromptChangesNothing) {
  tree_.File("a.xml");
  Store("LastFolder", "/somewhere");
  Window().PushButton4_Click();
  EXPECT_EQ(Stored("Extension"), "<absent>");
  EXPECT_EQ(Stored("LastFolder"), "/somewhere");
  EXPECT_TRUE(Shown(DialogKind::Folder).empty());
  EXPECT_EQ(List().RowCount(), 0);
  EXPECT_EQ(Window().WindowPointer().Current(), Pointer::Default);
}

TEST_F(FolderScanTest, TheAnswerIsStoredEvenWhenThePickerIsCancelled) {
  Store("LastFolder", "/somewhere");
  Answer("txt");
  Window().PushButton4_Click();
  EXPECT_EQ(Stored("Extension"), "txt");
  EXPECT_EQ(Stored("LastFolder"), "/somewhere");
  const auto pickers = Shown(DialogKind::Folder);
  ASSERT_EQ(pickers.size(), 1u);
  EXPECT_EQ(pickers[0].Text, "Please select folder:");
  EXPECT_EQ(pickers[0].Proposed, "/somewhere");
  EXPECT_EQ(List().RowCount(), 0);
  EXPECT_EQ(Window().WindowPointer().Current(), Pointer::Default);
}

TEST_F(FolderScanTest, TheChosenFolderIsStoredAndProposedNextTime) {
  const QString folder = Q(tree_.Folder("data"));
  Answer("xml", folder);
  Answer("xml");
  Window().PushButton4_Click();
  EXPECT_EQ(Stored("LastFolder"), folder);
  Window().PushButton4_Click();
  const auto pickers = Shown(DialogKind::Folder);
  ASSERT_EQ(pickers.size(), 2u);
  EXPECT_EQ(pickers[0].Proposed, "");
  EXPECT_EQ(pickers[1].Proposed, folder);
}

TEST_F(FolderScanTest, FilesArriveFolderByFolderLevelByLevel) {
  tree_.File("top/b.xml");
  tree_.File("top/A.XML");
  tree_.File("top/~a.xml");
  tree_.File("top/notes.txt");
  tree_.File("top/zed/deep/e.xml");
  tree_.File("top/zed/d.xml");
  tree_.File("top/sub/c.xml");
  List().AddPath("/first.xml");
  Answer("xml", Q(tree_.Path("top")));
  Window().PushButton4_Click();
  const std::string top = tree_.Path("top");
  EXPECT_EQ(Rows(List()), (QStringList{"/first.xml", Q(top + "/A.XML"), Q(top + "/b.xml"), Q(top + "/sub/c.xml"),
                                       Q(top + "/zed/d.xml"), Q(top + "/zed/deep/e.xml")}));
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(FolderScanTest, ScanningTwiceListsEveryFileTwice) {
  tree_.File("a.xml");
  Answer("xml", Q(tree_.Path()));
  Answer("xml", Q(tree_.Path()));
  Window().PushButton4_Click();
  Window().PushButton4_Click();
  EXPECT_EQ(List().RowCount(), 2);
}

TEST_F(FolderScanTest, TheWindowIsBusyDuringTheScanAndDefaultAfter) {
  tree_.File("sub/a.xml");
  Answer("xml", Q(tree_.Path()));
  std::vector<Pointer> during;
  QTimer::singleShot(0, &Window(), [&] { during.push_back(Window().WindowPointer().Current()); });
  Window().PushButton4_Click();
  EXPECT_EQ(during, std::vector<Pointer>{Pointer::Busy});
  EXPECT_EQ(Window().WindowPointer().Current(), Pointer::Default);
}

TEST_F(FolderScanTest, ASecondPressDuringTheScanIsIgnored) {
  tree_.File("a.xml");
  tree_.File("sub/b.xml");
  Answer("xml", Q(tree_.Path()));
  Answer("xml", Q(tree_.Path()));  // would be a second scan, were it started
  bool clicked = false;
  QTimer::singleShot(0, &Window(), [&] {
    clicked = true;
    Window().PushButton4_Click();
  });
  Window().PushButton4_Click();
  EXPECT_TRUE(clicked);
  EXPECT_EQ(Shown(DialogKind::Input).size(), 1u);
  EXPECT_EQ(List().RowCount(), 2);
  EXPECT_EQ(Window().WindowPointer().Current(), Pointer::Default);
  // The scan is over: the button works again.
  Window().PushButton4_Click();
  EXPECT_EQ(List().RowCount(), 4);
}

TEST_F(FolderScanTest, AWindowDestroyedDuringTheScanEndsItQuietly) {
  for (int i = 0; i < 5; ++i) tree_.File("f" + std::to_string(i) + "/a.xml");
  Answer("xml", Q(tree_.Path()));
  auto* doomed = new Form1(dialogs);
  dialogs.shown.clear();
  QTimer::singleShot(0, doomed, [doomed] { delete doomed; });
  doomed->PushButton4_Click();  // returns without touching the deleted window
  EXPECT_TRUE(dialogs.Messages().empty());
}

#ifndef _WIN32  // a symbolic-link loop: Windows needs a privilege for links, and wine calls a loop missing
TEST_F(FolderScanTest, AFolderThatCannotBeListedIsReportedAndThePointerRestored) {
  // A link to itself: the chosen folder can't even be opened.
  const std::string loop = tree_.Link(tree_.Path("loop"), "loop");
  Answer("xml", Q(loop));
  Window().PushButton4_Click();
  const auto messages = dialogs.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Caption, "Application Error");
  EXPECT_TRUE(messages[0].Text.contains("in Lumivex2021/08/31.Form1.PushButton4_Click at line 118"))
      << messages[0].Text.toStdString();
  EXPECT_EQ(List().RowCount(), 0);
  EXPECT_EQ(Window().WindowPointer().Current(), Pointer::Default);
}
#endif

#ifndef _WIN32  // descriptor limits
// With no file descriptor left, the settings can't be saved (steps 102 and 110) and
// the collector can't list the sub-folders of a folder that exists: that is reported
// with the collector's own location tag, then the folder's own files can't be listed
// either.
TEST_F(FolderScanTest, ACollectorFailureIsReportedWithTheCollectorsTag) {
  tree_.File("a.xml");
  Answer("xml", Q(tree_.Path()));
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  // The lowest free descriptor: every one below it is taken, so a limit there leaves
  // no room for another.
  const int lowest = ::dup(0);
  ASSERT_GE(lowest, 0);
  ::close(lowest);
  rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(lowest);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  Window().PushButton4_Click();
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  const auto messages = dialogs.Messages();
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_TRUE(messages[0].Text.contains("in Lumivex2021/08/31.Form1.PushButton4_Click at line 102"))
      << messages[0].Text.toStdString();
  EXPECT_TRUE(messages[1].Text.contains("in Lumivex2021/08/31.Form1.PushButton4_Click at line 110"))
      << messages[1].Text.toStdString();
  EXPECT_TRUE(messages[2].Text.contains("in HarrowinTitle2021/08/31.AddFolder.GetSubDirectories2016 at line 112"))
      << messages[2].Text.toStdString();
  EXPECT_TRUE(messages[3].Text.contains("in Lumivex2021/08/31.Form1.PushButton4_Click at line 118"))
      << messages[3].Text.toStdString();
  EXPECT_EQ(List().RowCount(), 0);
  EXPECT_EQ(Window().WindowPointer().Current(), Pointer::Default);
}
#endif

}  // namespace
}  // namespace tessaline::testing
