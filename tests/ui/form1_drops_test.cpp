// Drops on the real window's file list: local files and folders from real trees.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "support/temp_tree.h"
#include "ui/file_list_view.h"
#include "ui/ui_fixture.h"

namespace tessaline::testing {
namespace {

class DropTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Drag events reach a list that is on screen.
    NewWindow().show();
    QApplication::processEvents();
    dialogs.shown.clear();
  }
  FileListView& List() { return *Window().ListView1(); }
  QStringList Rows() { return testing::Rows(List()); }
  static std::unique_ptr<QMimeData> Files(const std::vector<std::string>& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const std::string& path : paths) urls << QUrl::fromLocalFile(Q(path));
    data->setUrls(urls);
    return data;
  }
  // Whether the list lets this data be dropped, as a drag entering it finds out.
  bool Accepts(const QMimeData& data) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(List().viewport(), &enter);
    return enter.isAccepted();
  }
  // A drop, after the drag entered the list as it does on the way there.
  void Drop(const QMimeData& data) {
    Accepts(data);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(List().viewport(), &drop);
  }
  TempTree tree_;
};

TEST_F(DropTest, OnlyDataWithLocalFilesMayBeDropped) {
  EXPECT_TRUE(Accepts(*Files({"/data/a.xml"})));
  QMimeData text;
  text.setText("/data/a.xml");
  EXPECT_FALSE(Accepts(text));
  QMimeData web;
  web.setUrls({QUrl("https://example.org/a.xml")});
  EXPECT_FALSE(Accepts(web));
  // A refused drag that is dropped all the same adds nothing.
  Drop(text);
  Drop(web);
  EXPECT_EQ(List().RowCount(), 0);
}

TEST_F(DropTest, FilesAndFoldersArriveInTheDropsOrder) {
  // Inside a dropped folder the scan's rules hold: "~" names and writable
  // dot-files (hidden + archive) stay out. Dropped directly, anything is taken.
  tree_.File("A/notes.txt");
  tree_.File("A/a.xml");
  tree_.File("A/~a.xml");
  tree_.File("A/.h.xml");
  tree_.File("A/sub/b.xml");
  tree_.File("B/c.dat");
  const std::string tilde = tree_.File("~temp.xml");
  const std::string hidden = tree_.File(".hidden.xml");
  const std::string plain = tree_.File("b.txt");
  const std::string gone = tree_.Path("gone.xml");
  Drop(*Files({tree_.Path("B"), plain, tree_.Path("A"), tilde, hidden, gone}));
  const std::string a = tree_.Path("A");
  EXPECT_EQ(Rows(), (QStringList{Q(tree_.Path("B/c.dat")), Q(plain), Q(a + "/a.xml"), Q(a + "/notes.txt"),
                                 Q(a + "/sub/b.xml"), Q(tilde), Q(hidden), Q(gone)}));
  EXPECT_TRUE(dialogs.shown.empty());
}

// Files opened with the program (a file manager's "Open with") take the drop's way:
// the same rows, in the same order, appended after what the list already holds.
TEST_F(DropTest, OpenedFilesArriveAsADropOfThemWould) {
  tree_.File("A/a.xml");
  tree_.File("A/~a.xml");
  tree_.File("A/sub/b.xml");
  const std::string tilde = tree_.File("~temp.xml");
  const std::string gone = tree_.Path("gone.xml");
  const std::vector<std::string> paths{tilde, tree_.Path("A"), gone};

  Drop(*Files(paths));
  const QStringList dropped = Rows();
  ASSERT_EQ(dropped.size(), 4);

  QStringList opened;
  for (const std::string& path : paths) opened << Q(path);
  Window().OpenFiles(opened);
  EXPECT_EQ(Rows(), dropped + dropped);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DropTest, AFolderAndItsOwnSubFolderListTheirSharedFilesTwice) {
  tree_.File("A/sub/b.xml");
  Drop(*Files({tree_.Path("A"), tree_.Path("A/sub")}));
  EXPECT_EQ(Rows(), (QStringList{Q(tree_.Path("A/sub/b.xml")), Q(tree_.Path("A/sub/b.xml"))}));
}

TEST_F(DropTest, TheDropLeavesThePointerAlone) {
  tree_.File("A/sub/b.xml");
  std::vector<Pointer> during;
  QTimer::singleShot(0, &Window(), [&] { during.push_back(Window().WindowPointer().Current()); });
  Drop(*Files({tree_.Path("A")}));
  EXPECT_EQ(during, std::vector<Pointer>{Pointer::Default});
  EXPECT_EQ(List().RowCount(), 1);
}

}  // namespace
}  // namespace tessaline::testing
