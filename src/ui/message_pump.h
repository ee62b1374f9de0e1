// Lets the message loop run from inside a long operation of a window (a folder
// collection, a drop, the sample list), so the window repaints and its other
// handlers can run meanwhile. The loop runs at the first call and then at most once
// every few milliseconds, which keeps a long collection responsive without paying
// for an event round at every folder.
//
// When the window is destroyed or closed while the loop runs, the call throws
// OperationStopped: the operation must not touch the window again. The operations
// that pump hold only standard containers at those points, so leaving them by an
// exception is clean. OperationStopped is no std::exception, and whoever starts the
// operation catches it before any error trap could report it.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

namespace tessaline {

struct OperationStopped {};

class MessagePump {
 public:
  explicit MessagePump(QWidget* window);

  // Runs the pending events when it is time; throws OperationStopped when the
  // window has gone since.
  void operator()();

  // True once the window has been destroyed, or closed after it was shown.
  bool WindowGone() const;

 private:
  // Runs the pending events now, whatever the time since the last round.
  void RunNow();

  QPointer<QWidget> window_;
  bool wasVisible_;
  QElapsedTimer sinceLastRound_;
};

}  // namespace tessaline
