#include "cli/interruption.h"

#include <windows.h>

namespace tessaline {
namespace {

std::atomic<bool> stopRequested{false};
std::atomic<bool> interrupted{false};

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI OnControlEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  interrupted.store(true);
  stopRequested.store(true);
  return TRUE;
}

}  // namespace

std::atomic<bool>& StopFlag() { return stopRequested; }

void CatchInterruptions() { ::SetConsoleCtrlHandler(OnControlEvent, TRUE); }

// The status a console program ends with when Ctrl-C ends it.
void EndIfInterrupted() {
  if (interrupted.load()) ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace tessaline
