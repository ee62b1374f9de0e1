#include "ui/program_arguments.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#ifndef TESSALINE_VERSION
#define TESSALINE_VERSION "unknown"
#endif

namespace tessaline {

ProgramArguments ReadProgramArguments(const QStringList& arguments) {
  QCommandLineParser parser;
  // "-name" is one option, as Qt's own "-platform" is, not a row of letters.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption version(QStringLiteral("version"));
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  parser.addOption(version);
  parser.addOption(help);
  // An unknown option makes parse() answer false, yet it still reads the rest.
  parser.parse(arguments);

  ProgramArguments read;
  read.ShowVersion = parser.isSet(version);
  read.ShowHelp = parser.isSet(help);
  read.UnknownOptions = parser.unknownOptionNames();
  for (const QString& path : parser.positionalArguments()) {
    // Rows look like dropped paths: absolute, as the file manager would give them.
    if (!path.isEmpty()) read.Files << QFileInfo(QDir::current(), path).absoluteFilePath();
  }
  return read;
}

QString ProgramVersionText() {
  return QStringLiteral("tessaline ") + QLatin1String(TESSALINE_VERSION) + QLatin1Char('\n');
}

QString ProgramHelpText() {
  return QStringLiteral(
      "Usage: tessaline [OPTIONS] [FILE...]\n"
      "Opens the Tessaline window, which converts XML files into flat text files.\n"
      "Each FILE is added to the file list, in order, as if it had been dropped on it:\n"
      "a file as given, a folder with every file below it.\n"
      "\n"
      "  -h, --help     show this text and exit\n"
      "      --version  show the version and exit\n"
      "\n"
      "Qt's own options (such as -platform NAME) are accepted too.\n");
}

}  // namespace tessaline
