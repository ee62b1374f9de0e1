// What the tool takes from and gives to the system it runs in: its arguments as
// UTF-8, and its standard streams (1 output, 2 error).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tessaline {

inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// The program's arguments, program name first, in UTF-8 (on Windows read from the
// UTF-16 command line, so that any file name arrives whole).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// A closed pipe shows up as EPIPE from WriteAll instead of ending the process.
void IgnoreBrokenPipes();

// True when the stream is a terminal that can show the progress line (on Windows, a
// console that takes the cursor sequences the line is drawn with).
bool IsTerminal(int stream);

// The width of the terminal behind the stream; 80 when it can't be told.
std::size_t TerminalWidth(int stream);

// Writes every byte to the stream (a standard stream, or another descriptor on
// Linux), going on after an interrupted write. 0 when every byte was written, else
// an errno value: EPIPE when the reader has gone. On Windows, UTF-8 text for standard
// error is shown in Unicode when standard error is a console; everything else goes
// out as bytes.
int WriteAll(int stream, const char* data, std::size_t size);

}  // namespace tessaline
