// Pointer rules: over the window background and the frames the pointer turns to the
// arrow, over the push buttons to the hand; while the window is busy no movement
// changes it. Over the file list the list decides; other controls leave it alone.
// The separator guard's dropped button press is here too, among the push buttons'
// events.
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "ui/form1.h"

namespace tessaline {

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && dropButtonPress_ && qobject_cast<QPushButton*>(watched)) {
    dropButtonPress_ = false;
    return true;
  }
  if (event->type() == QEvent::MouseMove && !IsBusy()) {
    if (qobject_cast<QPushButton*>(watched)) {
      pointer_.Set(Pointer::Hand);
    } else if (qobject_cast<QGroupBox*>(watched)) {
      pointer_.Set(Pointer::Default);
    }
  } else if (event->type() == QEvent::FocusOut && watched == text2_) {
    // Switching to another window or opening a menu is not leaving the box.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      Text2_LostFocus();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
  if (!IsBusy()) pointer_.Set(Pointer::Default);
  QWidget::mouseMoveEvent(event);
}

}  // namespace tessaline
