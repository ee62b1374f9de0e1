// The desktop program's command line: files to list (as a file manager passes them
// when files are opened with the program), --version and --help. Anything else is
// reported and otherwise ignored, so a launcher's extra option never stops the window.
#pragma once

#include <QString>
#include <QStringList>

namespace tessaline {

struct ProgramArguments {
  QStringList Files;           // absolute paths, in the order given
  QStringList UnknownOptions;  // options this program doesn't know, ignored
  bool ShowVersion = false;
  bool ShowHelp = false;
};

// Reads the arguments after the program name (the first element is the program).
// "--" ends the options, so a file named "-x" can be given after it.
ProgramArguments ReadProgramArguments(const QStringList& arguments);

// "tessaline VERSION" and a line end.
QString ProgramVersionText();

// The text --help prints.
QString ProgramHelpText();

}  // namespace tessaline
