// The main window's one mouse-pointer state. It doubles as the window's busy sign:
// the conversion run and the folder scan show the hourglass while they work, and
// removing or clearing rows of the file list refuses while it shows.
#pragma once

#include <optional>

#include <QCursor>

class QWidget;

namespace tessaline {

enum class Pointer { Default, Busy, Hand };

class PointerState {
 public:
  explicit PointerState(QWidget* window);

  void Set(Pointer pointer);
  Pointer Current() const { return current_; }
  bool IsBusy() const { return current_ == Pointer::Busy; }

  // The image of the hand state; without one the hand state shows the arrow.
  void SetHandImage(const QCursor& hand);
  bool HasHandImage() const { return hand_.has_value(); }

 private:
  void Apply();

  QWidget* window_;
  Pointer current_ = Pointer::Default;
  std::optional<QCursor> hand_;
};

}  // namespace tessaline
