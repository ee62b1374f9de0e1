// A window program on Windows (the GUI subsystem) starts without a console: what it
// prints for --help and --version would be lost unless it borrows the console of the
// command prompt it was started from. Output redirected to a file or a pipe already
// has somewhere to go and stays there.
#pragma once

namespace tessaline {

// Points standard output and standard error that lead nowhere at the console of the
// parent process, when it has one (parent_console_windows.cpp). Elsewhere a program
// keeps the streams it was started with (parent_console_posix.cpp does nothing).
void UseParentConsole();

}  // namespace tessaline
