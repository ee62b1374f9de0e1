// The window from the keyboard: Enter and the keypad's Enter press the push button
// that has the focus, and nothing else.
#include <tuple>

#include <QtTest/QTest>

#include "ui/ui_fixture.h"

namespace tessaline::testing {
namespace {

// Each test starts from a new window that is shown and active, because setFocus only makes a
// control QApplication::focusWidget() inside the active window, and PressOn checks exactly that.
class KeyboardTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Form1& window = NewWindow();
    window.show();
    window.activateWindow();
    // Asserting here stops the test at once if the window never becomes active, so later focus
    // checks don't fail for an unrelated reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Dialogs shown while the window starts up are dropped, so each test counts only the dialogs
    // its own key presses raise.
    dialogs.shown.clear();
  }
  // Gives a control the focus and presses a key there, as the user would.
  void PressOn(const char* control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* widget = Find<QWidget>(control);
    // TabFocusReason makes the control look as if the user reached it with Tab.
    widget->setFocus(Qt::TabFocusReason);
    // A control that cannot take the focus fails here, and the message names it.
    ASSERT_EQ(QApplication::focusWidget(), widget) << control;
    // The key goes to whatever holds the focus, as a real key press would.
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  }
};

// One way of pressing Enter; Name prints in failure messages and forms part of the test names.
struct EnterKey {
  const char* Name;
  Qt::Key Key;
  Qt::KeyboardModifiers Modifiers;
  friend void PrintTo(const EnterKey& k, std::ostream* out) { *out << k.Name; }
};

// The main Return key comes with no modifier; the keypad's Enter comes as Key_Enter with
// KeypadModifier, as Qt reports it.
const EnterKey kEnterKeys[] = {{"Enter", Qt::Key_Return, Qt::NoModifier},
                               {"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier}};

// A push button and the first dialog its handler shows.
struct ButtonCase {
  const char* Button;
  DialogKind Shows;
  friend void PrintTo(const ButtonCase& c, std::ostream* out) { *out << c.Button; }
};

// Runs every pairing of button and Enter key, so the four buttons and two keys give eight tests.
class EnterOnAButtonTest : public KeyboardTest,
                           public ::testing::WithParamInterface<std::tuple<ButtonCase, EnterKey>> {};

TEST_P(EnterOnAButtonTest, PressesTheFocusedButton) {
  const auto& [button, key] = GetParam();
  PressOn(button.Button, key.Key, key.Modifiers);
  // Asserting first keeps front() off an empty list. Only the first dialog is compared, because a
  // handler may show more than one.
  ASSERT_FALSE(dialogs.shown.empty()) << button.Button;
  EXPECT_EQ(dialogs.shown.front().Kind, button.Shows);
}

INSTANTIATE_TEST_SUITE_P(Buttons, EnterOnAButtonTest,
                         ::testing::Combine(::testing::Values(ButtonCase{"PushButton1", DialogKind::Open},
                                                              ButtonCase{"PushButton2", DialogKind::Message},
                                                              ButtonCase{"PushButton4", DialogKind::Input},
                                                              ButtonCase{"PushButton9", DialogKind::Folder}),
                                            ::testing::ValuesIn(kEnterKeys)),
                         [](const auto& info) {
                           // Joins button and key, for example "PushButton1" and "Enter" give
                           // "PushButton1Enter". Both parts hold only letters and digits, as gtest
                           // requires of test names.
                           return std::string(std::get<0>(info.param).Button) + std::get<1>(info.param).Name;
                         });

TEST_F(KeyboardTest, EnterOnClearListClearsTheList) {
  for (const EnterKey& key : kEnterKeys) {
    // A row is added before each key, so each press has a list to clear.
    Window().ListView1()->AddPath("/data/b.xml");
    PressOn("PushButton6", key.Key, key.Modifiers);
    EXPECT_EQ(Window().ListView1()->RowCount(), 0) << key.Name;
  }
}

TEST_F(KeyboardTest, AHeldEnterPressesOnce) {
  QWidget* button = Find<QWidget>("PushButton1");
  button->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < 3; ++i) {
    // The first event is a plain press and the next two carry autorepeat (i > 0), as a held key
    // sends them. No release is sent between them.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), i > 0);
    QApplication::sendEvent(button, &press);
  }
  // Three presses but one dialog: the repeats must not press the button again.
  EXPECT_EQ(dialogs.shown.size(), 1u);
}

// No default button: Enter pressed anywhere but on a push button presses none.
TEST_F(KeyboardTest, EnterElsewherePressesNoButton) {
  Window().ListView1()->AddPath("/data/a.xml");
  // With a current row, Enter on the list has an item it could act on. The check after the loop
  // shows the row survives.
  Window().ListView1()->setCurrentIndex(Window().ListView1()->model()->index(0, 0));
  // Each of the five controls takes both keys, so there are ten presses in all.
  for (const char* control : {"ListView1", "Option2", "Check1", "Text1", "Text2"}) {
    for (const EnterKey& key : kEnterKeys) {
      PressOn(control, key.Key, key.Modifiers);
    }
  }
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(Rows(*Window().ListView1()), QStringList{"/data/a.xml"});
  EXPECT_TRUE(Find<QCheckBox>("Check1")->isChecked());
  // Option2 had the focus and took Enter, yet Option(1) stays the selected one.
  EXPECT_TRUE(Option(1)->isChecked());
}

// Shift or Ctrl with Return on a focused push button must not press it.
TEST_F(KeyboardTest, EnterWithShiftOrCtrlPressesNothing) {
  PressOn("PushButton1", Qt::Key_Return, Qt::ShiftModifier);
  PressOn("PushButton1", Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
}  // namespace tessaline::testing
