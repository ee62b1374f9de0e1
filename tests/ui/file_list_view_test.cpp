/*
 * Drives FileListView through the real window that owns it, sending synthetic mouse, key and drag
 * events to its viewport and checking the rows through Rows and RowText. Positions here are
 * 1-based, like the view's SelectRow, DraggedRow and RowText, so RowPoint subtracts one to reach
 * the model row. Drag behaviour depends on state left by earlier presses and on the injected
 * cursor screen Y, so each test builds its own window through NewList and sets screenY_ before its
 * presses.
 */
#include "ui/file_list_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include "ui/ui_fixture.h"

namespace tessaline::testing {
namespace {

class FileListViewTest : public UiTest {
 protected:
  // Shows the window before adding rows so visualRect returns real geometry, replaces the cursor's
  // screen Y with screenY_ so the drag-scroll band does not depend on the real pointer, and lets
  // pending layout events run.
  FileListView* NewList(const QStringList& paths, const QString& programFolder = QString()) {
    Form1& window = NewWindow(programFolder);
    window.show();
    list_ = window.ListView1();
    for (const QString& path : paths) list_->AddPath(path);
    list_->SetCursorScreenY([this] { return screenY_; });
    QApplication::processEvents();
    return list_;
  }
  QStringList Rows() const { return testing::Rows(*list_); }
  QPoint RowPoint(int position) const {
    return list_->visualRect(list_->model()->index(position - 1, 0)).center();
  }
  // A point near the bottom of the viewport, below the few rows these tests add, so a press there
  // hits no row.
  QPoint BelowTheRows() const { return QPoint(10, list_->viewport()->height() - 3); }

  void Mouse(QEvent::Type type, QPoint point, Qt::MouseButtons held) {
    QWidget* viewport = list_->viewport();
    // A move reports no changing button; held carries the buttons still down, LeftButton during a
    // drag move and none after a release.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, viewport->mapToGlobal(point), button, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  }
  void Press(QPoint point) { Mouse(QEvent::MouseButtonPress, point, Qt::LeftButton); }
  void MoveTo(QPoint point) { Mouse(QEvent::MouseMove, point, Qt::LeftButton); }
  void Release(QPoint point) { Mouse(QEvent::MouseButtonRelease, point, Qt::NoButton); }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(list_, &press);
  }
  // Mirrors the event order of a real double-click: press, release, double-click event, release.
  void DoubleClick(QPoint point) {
    Press(point);
    Release(point);
    Mouse(QEvent::MouseButtonDblClick, point, Qt::LeftButton);
    Release(point);
  }

  FileListView* list_ = nullptr;
  // Tests that ignore scrolling leave the pointer here; DragScrollTest moves it to 200 or 100
  // above the band and to 400 or 500 below it.
  int screenY_ = 330;  // inside the band where nothing scrolls
};

// AddPath neither trims, removes duplicates nor normalises; ContainsPath compares exactly and
// case-sensitively; RowText gives an empty string for position 0 and for a position past the last
// row.
TEST_F(FileListViewTest, AddPathAppendsVerbatimAndContainsPathIsExact) {
  NewList({});
  EXPECT_FALSE(list_->ContainsPath(""));
  list_->AddPath("/data/a.xml");
  list_->AddPath("/data/a.xml");
  list_->AddPath("");
  list_->AddPath("relative//odd.TXT");
  EXPECT_EQ(Rows(), (QStringList{"/data/a.xml", "/data/a.xml", "", "relative//odd.TXT"}));
  EXPECT_TRUE(list_->ContainsPath("/data/a.xml"));
  EXPECT_TRUE(list_->ContainsPath(""));
  EXPECT_FALSE(list_->ContainsPath("/data/A.xml"));
  EXPECT_FALSE(list_->ContainsPath("/data//a.xml"));
  EXPECT_EQ(list_->RowText(0), "");
  EXPECT_EQ(list_->RowText(5), "");
}

// A large list filled by single AddPath calls must keep its order and its lookups.
TEST_F(FileListViewTest, HundredThousandRowsOneByOne) {
  NewList({});
  for (int i = 1; i <= 100000; ++i) list_->AddPath(QString("/data/file%1.xml").arg(i));
  QApplication::processEvents();
  EXPECT_EQ(list_->RowCount(), 100000);
  EXPECT_EQ(list_->RowText(1), "/data/file1.xml");
  EXPECT_EQ(list_->RowText(100000), "/data/file100000.xml");
  EXPECT_TRUE(list_->ContainsPath("/data/file99999.xml"));
}

// Parameterised over modifier sets, none of which may stop Delete from removing the selected row.
class DeleteKeyTest : public FileListViewTest, public ::testing::WithParamInterface<Qt::KeyboardModifiers> {};

TEST_P(DeleteKeyTest, DeleteRemovesTheSelectedRowWhateverTheModifiers) {
  NewList({"a", "b", "c"});
  list_->SelectRow(2);
  Key(Qt::Key_Delete, GetParam());
  EXPECT_EQ(Rows(), (QStringList{"a", "c"}));
}

INSTANTIATE_TEST_SUITE_P(Modifiers, DeleteKeyTest,
                         ::testing::Values(Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                           Qt::AltModifier, Qt::ShiftModifier | Qt::ControlModifier));

TEST_F(FileListViewTest, OtherKeysRemoveNothing) {
  NewList({"a", "b", "c"});
  list_->SelectRow(2);
  for (int key : {Qt::Key_Backspace, Qt::Key_Insert, Qt::Key_X, Qt::Key_Return}) Key(key);
  EXPECT_EQ(Rows(), (QStringList{"a", "b", "c"}));
}

// Only the row under the pointer goes, even when another row holds the same text.
TEST_F(FileListViewTest, DoubleClickRemovesTheRowClicked) {
  NewList({"a", "same", "same"});
  DoubleClick(RowPoint(2));
  EXPECT_EQ(Rows(), (QStringList{"a", "same"}));  // the other copy stays
}

// Delete and double-click with no row selected or none under the pointer remove nothing.
TEST_F(FileListViewTest, RemovalOnAnEmptyListOrWithoutSelectionDoesNothing) {
  NewList({});
  Key(Qt::Key_Delete);
  DoubleClick(QPoint(20, 20));
  EXPECT_EQ(list_->RowCount(), 0);
  list_->AddPath("a");
  list_->clearSelection();
  Key(Qt::Key_Delete);
  EXPECT_EQ(Rows(), QStringList{"a"});
}

TEST_F(FileListViewTest, ClearListEmptiesTheList) {
  NewList({"a", "b", "a"});
  Find<QPushButton>("PushButton6")->click();
  EXPECT_EQ(list_->RowCount(), 0);
  EXPECT_FALSE(list_->ContainsPath("a"));
  Find<QPushButton>("PushButton6")->click();  // on an empty list
  EXPECT_EQ(list_->RowCount(), 0);
  // Clearing asks nothing, even when the list is already empty.
  EXPECT_TRUE(dialogs.shown.empty());
}

// While the pointer shows Busy, Delete, double-click and Clear List all leave the rows; once it is
// Default again Clear List works.
TEST_F(FileListViewTest, BusyWindowRefusesRemovalAndClearing) {
  NewList({"a", "b"});
  Window().SetPointer(Pointer::Busy);
  list_->SelectRow(1);
  Key(Qt::Key_Delete);
  DoubleClick(RowPoint(1));
  Find<QPushButton>("PushButton6")->click();
  EXPECT_EQ(Rows(), (QStringList{"a", "b"}));
  Window().SetPointer(Pointer::Default);
  Find<QPushButton>("PushButton6")->click();
  EXPECT_EQ(list_->RowCount(), 0);
}

// A press on a row records it as the dragged row; moving over another row exchanges the two, the
// dragged row and the selection follow to the new position, and moving back exchanges them again.
TEST_F(FileListViewTest, DraggingRowOneOntoTwoAndBack) {
  NewList({"A", "B", "C"});
  Press(RowPoint(1));
  EXPECT_TRUE(list_->DragFlag());
  EXPECT_EQ(list_->DraggedRow(), 1);
  MoveTo(RowPoint(1));  // still over the dragged row: nothing
  EXPECT_EQ(Rows(), (QStringList{"A", "B", "C"}));
  MoveTo(RowPoint(2));
  EXPECT_EQ(Rows(), (QStringList{"B", "A", "C"}));
  EXPECT_EQ(list_->SelectedRow(), 2);
  EXPECT_EQ(list_->DraggedRow(), 2);
  MoveTo(RowPoint(1));
  EXPECT_EQ(Rows(), (QStringList{"A", "B", "C"}));
  EXPECT_EQ(list_->SelectedRow(), 1);
  Release(RowPoint(1));
  EXPECT_FALSE(list_->DragFlag());
  MoveTo(RowPoint(3));  // moves after the release drag nothing
  EXPECT_EQ(Rows(), (QStringList{"A", "B", "C"}));
}

// The exchange is a swap, not a move: jumping from 2 to 5 leaves 3 and 4 in place.
TEST_F(FileListViewTest, JumpFromRowTwoToRowFiveSwapsOnlyThoseTwo) {
  NewList({"1", "2", "3", "4", "5"});
  Press(RowPoint(2));
  MoveTo(RowPoint(5));
  EXPECT_EQ(Rows(), (QStringList{"1", "5", "3", "4", "2"}));
}

// Passing each row in turn swaps one step at a time: 1234, 2134, 2314, 2341, so row 1 ends last
// and each other row moves up one place.
TEST_F(FileListViewTest, PassingRowsOneByOneShiftsEachByOnePlace) {
  NewList({"1", "2", "3", "4"});
  Press(RowPoint(1));
  for (int row = 2; row <= 4; ++row) MoveTo(RowPoint(row));
  EXPECT_EQ(Rows(), (QStringList{"2", "3", "4", "1"}));
}

// Moving over a row whose text equals the dragged row's changes nothing, not even DraggedRow, so
// the next exchange still starts from row 1.
TEST_F(FileListViewTest, RowHoldingTheSamePathIsNotExchanged) {
  NewList({"same", "same", "other"});
  Press(RowPoint(1));
  MoveTo(RowPoint(2));
  EXPECT_EQ(list_->DraggedRow(), 1);
  MoveTo(RowPoint(3));  // from row 1, not row 2
  EXPECT_EQ(Rows(), (QStringList{"other", "same", "same"}));
  EXPECT_EQ(list_->DraggedRow(), 3);
}

// The release clears DragFlag but keeps DraggedRow, so a later press on empty space resumes
// dragging that row and row 1 swaps with row 3.
TEST_F(FileListViewTest, DraggedRowOutlivesTheRelease) {
  NewList({"A", "B", "C"});
  Press(RowPoint(1));
  Release(RowPoint(1));
  Press(BelowTheRows());  // no row: no row click
  EXPECT_EQ(list_->DraggedRow(), 1);
  MoveTo(RowPoint(3));
  EXPECT_EQ(Rows(), (QStringList{"C", "B", "A"}));
}

// Deleting the dragged row resets DraggedRow to 0, after which a press and moves exchange nothing;
// clearing the list during a drag is likewise harmless.
TEST_F(FileListViewTest, RemovedDraggedRowDragsNothing) {
  NewList({"A", "B", "C"});
  Press(RowPoint(3));
  Release(RowPoint(3));
  Key(Qt::Key_Delete);  // removes row 3, the dragged row
  EXPECT_EQ(list_->DraggedRow(), 0);
  Press(BelowTheRows());
  MoveTo(RowPoint(1));
  MoveTo(RowPoint(2));
  Release(RowPoint(2));
  EXPECT_EQ(Rows(), (QStringList{"A", "B"}));

  Press(RowPoint(1));
  Find<QPushButton>("PushButton6")->click();  // cleared in the middle of a drag
  MoveTo(QPoint(10, 10));
  Release(QPoint(10, 10));
  EXPECT_EQ(list_->RowCount(), 0);
}

// The press puts a bitmap cursor on the viewport and the release brings back the arrow.
TEST_F(FileListViewTest, DragPointerOnTheListUntilRelease) {
  NewList({"A", "B"});
  Press(RowPoint(1));
  EXPECT_EQ(list_->viewport()->cursor().shape(), Qt::BitmapCursor);  // drag.ico
  Release(RowPoint(1));
  EXPECT_EQ(list_->viewport()->cursor().shape(), Qt::ArrowCursor);
}

// With a program folder that lacks the drag image, dragging still exchanges rows, only without its
// pointer.
TEST_F(FileListViewTest, MissingDragImageStillRecordsTheDraggedRow) {
  QTemporaryDir emptyProgramFolder;
  NewList({"A", "B"}, emptyProgramFolder.path());
  Press(RowPoint(1));
  EXPECT_EQ(list_->DraggedRow(), 1);
  MoveTo(RowPoint(2));
  EXPECT_EQ(Rows(), (QStringList{"B", "A"}));
}

// The view takes drops but never starts a drag of its own rows; SetDropHandlers installs one
// callable that decides whether a drag enter is accepted and one that receives the drop.
TEST_F(FileListViewTest, DropsGoToTheDropHandlersAndRowsNeverDragOut) {
  NewList({"A"});
  EXPECT_TRUE(list_->acceptDrops());
  EXPECT_FALSE(list_->dragEnabled());
  QStringList dropped;
  list_->SetDropHandlers([](const QMimeData& data) { return data.hasUrls(); },
                         [&dropped](const QMimeData& data) {
                           for (const QUrl& url : data.urls()) dropped << url.toLocalFile();
                         });
  QMimeData text;
  text.setText("just text");
  QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list_->viewport(), &refused);
  EXPECT_FALSE(refused.isAccepted());

  QMimeData files;
  files.setUrls({QUrl::fromLocalFile("/data/a.xml"), QUrl::fromLocalFile("/data/b.txt")});
  QDragEnterEvent accepted(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list_->viewport(), &accepted);
  EXPECT_TRUE(accepted.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list_->viewport(), &drop);
  EXPECT_EQ(dropped, (QStringList{"/data/a.xml", "/data/b.txt"}));
}

// Forty rows, more than the viewport shows, so scrolling can be seen through the vertical scroll
// bar and Visible.
class DragScrollTest : public FileListViewTest {
 protected:
  void SetUp() override {
    FileListViewTest::SetUp();
    QStringList paths;
    for (int i = 1; i <= 40; ++i) paths << QString("row%1").arg(i);
    NewList(paths);
  }
  // Scrolls so that position stands at the top of the list.
  void ShowFromRow(int position) {
    list_->scrollTo(list_->model()->index(position - 1, 0), QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
  }
  bool Visible(int position) const {
    const QRect row = list_->visualRect(list_->model()->index(position - 1, 0));
    // Visible means the whole row rectangle lies inside the viewport; a partly shown row counts as
    // hidden.
    return list_->viewport()->rect().contains(row);
  }
  int ScrollValue() const { return list_->verticalScrollBar()->value(); }
};

// Above the band, an exchange with the top row scrolls one row up: rows 11 and 10 swap and row 9
// becomes visible.
TEST_F(DragScrollTest, AboveTheBandTheRowAboveComesIntoView) {
  ShowFromRow(10);
  ASSERT_FALSE(Visible(9));
  screenY_ = 200;
  Press(RowPoint(11));
  MoveTo(RowPoint(10));
  EXPECT_EQ(list_->RowText(10), "row11");
  EXPECT_TRUE(Visible(9));
}

// Row 1 has no row above it, so the scroll value stays 0.
TEST_F(DragScrollTest, OntoRowOneNothingScrolls) {
  ShowFromRow(1);
  screenY_ = 200;
  Press(RowPoint(2));
  MoveTo(RowPoint(1));
  EXPECT_EQ(list_->RowText(1), "row2");
  EXPECT_EQ(ScrollValue(), 0);
}

// Finds the last fully visible row, then drags the row above it onto it with the pointer below the
// band, which must bring the next row into view.
TEST_F(DragScrollTest, BelowTheBandTheFollowingRowComesIntoView) {
  ShowFromRow(1);
  int last = 1;
  while (Visible(last + 1)) ++last;
  screenY_ = 400;
  Press(RowPoint(last - 1));
  MoveTo(RowPoint(last));
  EXPECT_TRUE(Visible(last + 1));
}

// Several Y values inside the band each leave the scroll value unchanged.
TEST_F(DragScrollTest, InsideTheBandNothingScrolls) {
  for (int y : {305, 330, 364}) {
    ShowFromRow(10);
    const int before = ScrollValue();
    screenY_ = y;
    Press(RowPoint(11));
    MoveTo(RowPoint(10));
    Release(RowPoint(10));
    EXPECT_EQ(ScrollValue(), before) << y;
  }
}

// Scrolling follows an exchange only: a move over the dragged row itself leaves the view alone
// even far above the band.
TEST_F(DragScrollTest, MoveWithoutExchangeNeverScrolls) {
  ShowFromRow(10);
  const int before = ScrollValue();
  screenY_ = 100;
  Press(RowPoint(11));
  MoveTo(RowPoint(11));
  EXPECT_EQ(ScrollValue(), before);
}

// Row 40 has no row below it, so the exchange happens and nothing scrolls.
TEST_F(DragScrollTest, BelowTheBandOverTheLastRowNothingScrolls) {
  ShowFromRow(40);
  const int before = ScrollValue();
  screenY_ = 500;
  Press(RowPoint(39));
  MoveTo(RowPoint(40));
  EXPECT_EQ(list_->RowText(40), "row39");
  EXPECT_EQ(ScrollValue(), before);
}

}  // namespace
}  // namespace tessaline::testing
