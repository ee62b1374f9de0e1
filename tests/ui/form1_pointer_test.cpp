// The window's pointer: hand over the push buttons, arrow over the background and
// the frames, untouched over other controls and whenever the window is busy.
#include <QMouseEvent>
#include <QTemporaryDir>

#include "ui/ui_fixture.h"

namespace tessaline::testing {
namespace {

class Form1PointerTest : public UiTest {
 protected:
  // A synthetic move at (2, 2) inside the widget, with the global point from mapToGlobal and no
  // buttons held. It is sent straight to the widget, so the window need not be shown.
  void MoveOver(QWidget* widget) {
    const QPointF point(2, 2);
    QMouseEvent move(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
  }
  Pointer Current() { return Window().WindowPointer().Current(); }
};

TEST_F(Form1PointerTest, HandOverButtonsArrowOverBackgroundAndFrames) {
  Form1& window = NewWindow();
  for (const char* button :
       {"PushButton1", "PushButton2", "PushButton4", "PushButton6", "PushButton7", "PushButton9"}) {
    // The pointer is reset to Default before each button, so Hand can only come from the move.
    window.SetPointer(Pointer::Default);
    MoveOver(Find<QWidget>(button));
    EXPECT_EQ(Current(), Pointer::Hand) << button;
    EXPECT_EQ(window.cursor().shape(), Qt::BitmapCursor) << button;
  }
  for (const char* frame : {"Frame1", "Frame2", "Frame3", "Frame4"}) {
    // This time the pointer starts as Hand, so Default must come from moving over the frame.
    window.SetPointer(Pointer::Hand);
    MoveOver(Find<QWidget>(frame));
    EXPECT_EQ(Current(), Pointer::Default) << frame;
  }
  window.SetPointer(Pointer::Hand);
  MoveOver(&window);
  EXPECT_EQ(Current(), Pointer::Default);
  EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Form1PointerTest, OtherControlsLeaveTheHandInPlace) {
  Form1& window = NewWindow();
  window.SetPointer(Pointer::Hand);
  // Option buttons, check boxes, text boxes and the progress bar leave the Hand state as it was.
  for (const char* control : {"Option1", "Option7", "Check1", "Text1", "Text2", "ProgressBar1"}) {
    MoveOver(Find<QWidget>(control));
    EXPECT_EQ(Current(), Pointer::Hand) << control;
  }
}

TEST_F(Form1PointerTest, BusyStaysWhateverThePointerPasses) {
  Form1& window = NewWindow();
  // Busy is kept whatever the pointer then passes over: buttons, frames, options, the window and
  // the list.
  window.SetPointer(Pointer::Busy);
  for (const char* name : {"PushButton2", "Frame3", "Option1"}) MoveOver(Find<QWidget>(name));
  MoveOver(&window);
  // The list's viewport is moved over, because a list view's mouse events arrive at its viewport.
  MoveOver(window.ListView1()->viewport());
  EXPECT_EQ(Current(), Pointer::Busy);
  EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
  EXPECT_TRUE(window.IsBusy());
}

TEST_F(Form1PointerTest, MovingOverTheListResetsTheArrow) {
  Form1& window = NewWindow();
  window.SetPointer(Pointer::Hand);
  // The list resets Hand to Default.
  MoveOver(window.ListView1()->viewport());
  EXPECT_EQ(Current(), Pointer::Default);
}

TEST_F(Form1PointerTest, WithoutTheHandImageTheHandStateShowsTheArrow) {
  QTemporaryDir emptyProgramFolder;
  // The empty program folder has no HAND-M.CUR. Unlike an unreadable file, a missing one raises no
  // box, and the Hand state shows the arrow.
  Form1& window = NewWindow(emptyProgramFolder.path());
  MoveOver(Find<QWidget>("PushButton1"));
  EXPECT_EQ(Current(), Pointer::Hand);
  EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
  EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
}  // namespace tessaline::testing
