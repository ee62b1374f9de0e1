#include "ui/message_pump.h"

#include <QCoreApplication>

namespace tessaline {

namespace {

// About one frame: the window repaints smoothly and a click is answered at once.
constexpr qint64 kRoundIntervalMs = 15;

}  // namespace

MessagePump::MessagePump(QWidget* window)
    : window_(window), wasVisible_(window != nullptr && window->isVisible()) {}

void MessagePump::operator()() {
  if (sinceLastRound_.isValid() && sinceLastRound_.elapsed() < kRoundIntervalMs) return;
  RunNow();
}

void MessagePump::RunNow() {
  if (WindowGone()) throw OperationStopped{};
  QCoreApplication::processEvents();
  sinceLastRound_.start();
  if (WindowGone()) throw OperationStopped{};
}

bool MessagePump::WindowGone() const { return window_.isNull() || (wasVisible_ && !window_->isVisible()); }

}  // namespace tessaline
