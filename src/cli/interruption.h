// Ctrl-C and termination requests: the run stops between chunks of input, the file
// being converted leaves no temporary file behind, and the program then ends by the
// same signal, as the shell expects (on Windows: Ctrl-C and Ctrl-Break, and the
// status of a program that Ctrl-C ended). (interruption_posix.cpp,
// interruption_windows.cpp)
#pragma once

#include <atomic>

namespace tessaline {

// The flag that stops a run: set by SIGINT, SIGTERM and SIGHUP (Ctrl-C and Ctrl-Break
// on Windows), or by the run itself.
std::atomic<bool>& StopFlag();

// Routes the three signals to StopFlag.
void CatchInterruptions();

// If a signal stopped the run, ends the process by that signal; otherwise returns.
void EndIfInterrupted();

}  // namespace tessaline
