// The desktop program: the main window with the real dialogs. File arguments (a file
// manager's "Open with") are added to the list once the window shows.
#include <cstdio>

#include <QApplication>
#include <QFile>
#include <QTimer>

#include "ui/form1.h"
#include "ui/parent_console.h"
#include "ui/program_arguments.h"
#include "ui/qt_dialogs.h"

namespace {

QStringList ArgumentList(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QFile::decodeName(argv[i]);
  return arguments;
}

}  // namespace

int main(int argc, char* argv[]) {
  // --version and --help answer without a display.
  const tessaline::ProgramArguments early = tessaline::ReadProgramArguments(ArgumentList(argc, argv));
  if (early.ShowHelp || early.ShowVersion) {
    tessaline::UseParentConsole();
    const QString text = early.ShowHelp ? tessaline::ProgramHelpText() : tessaline::ProgramVersionText();
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
  }

  QApplication app(argc, argv);
  // Read again now that Qt has taken its own options (-platform NAME, ...) out. Qt's
  // list comes from the wide command line on Windows, so that a file name outside the
  // ANSI code page arrives whole (unless Qt's own options were given too).
  const tessaline::ProgramArguments arguments = tessaline::ReadProgramArguments(QCoreApplication::arguments());
  for (const QString& option : arguments.UnknownOptions) {
    std::fprintf(stderr, "tessaline: unknown option '%s' ignored\n", option.toLocal8Bit().constData());
  }

  tessaline::QtDialogs dialogs;
  tessaline::Form1 form1(dialogs);
  form1.show();
  if (!arguments.Files.isEmpty()) {
    QTimer::singleShot(0, &form1, [&form1, files = arguments.Files] { form1.OpenFiles(files); });
  }
  return app.exec();
}
