/*
 * POSIX signal handling: SIGINT, SIGTERM and SIGHUP set the shared stop flag and record which
 * signal came, and EndIfInterrupted re-raises it with the default action so the process ends by
 * that signal.
 */
#include "cli/interruption.h"

#include <csignal>
#include <initializer_list>

namespace tessaline {
namespace {

std::atomic<bool> stopRequested{false};
// Holds the last signal caught; 0 means none.
volatile std::sig_atomic_t caughtSignal = 0;

void OnSignal(int signal) {
  caughtSignal = signal;
  stopRequested.store(true);
}

}  // namespace

std::atomic<bool>& StopFlag() { return stopRequested; }

void CatchInterruptions() {
  // The handler stores into this atomic, which a signal handler may do only if it is lock-free.
  static_assert(std::atomic<bool>::is_always_lock_free);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  // Interrupted system calls resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

void EndIfInterrupted() {
  const int signal = caughtSignal;
  if (signal == 0) return;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace tessaline
