// Enter and the keypad's Enter press the push button that has the keyboard focus, as
// they do on Windows (Space already does). The window has no default button, so
// while the focus is anywhere else Enter presses nothing.
#pragma once

#include <QObject>

class QAbstractButton;

namespace tessaline {

class EnterPressesFocusedButton final : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Lets Enter press this button while it has the focus.
  void Watch(QAbstractButton* button);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tessaline
