/*
 * Each change to the state or the hand image reaches the window's cursor at once.
 */
#include "ui/pointer_state.h"

#include <QWidget>

namespace tessaline {

// window_ must be non-null: the constructor already sets its cursor to the arrow.
PointerState::PointerState(QWidget* window) : window_(window) { Apply(); }

void PointerState::Set(Pointer pointer) {
  current_ = pointer;
  Apply();
}

void PointerState::SetHandImage(const QCursor& hand) {
  hand_ = hand;
  Apply();
}

void PointerState::Apply() {
  switch (current_) {
    case Pointer::Busy: window_->setCursor(Qt::WaitCursor); break;
    case Pointer::Hand: window_->setCursor(hand_ ? *hand_ : QCursor(Qt::ArrowCursor)); break;
    case Pointer::Default: window_->setCursor(Qt::ArrowCursor); break;
  }
}

}  // namespace tessaline
