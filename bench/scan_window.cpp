// The folder scan through the real window, offscreen: scan_window FOLDER creates
// Form1 with the window tests' scripted dialogs answering "xml" and FOLDER, presses
// "Add All XML File(s) In Folder", and meanwhile lets a 1 ms timer tick on the GUI
// thread. Prints the rows
// added, the press's wall and processor time, the timer's ticks and the longest time
// the timer could not tick: how long a click or a repaint would have waited at worst.
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include "ui/file_list_view.h"
#include "ui/form1.h"
#include "ui/scripted_dialogs.h"

namespace {

double CpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: scan_window FOLDER\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir configHome;  // the bench never touches the user's settings
  if (!configHome.isValid()) return 2;
  setenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit().constData(), 1);
  if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
    setenv("XDG_RUNTIME_DIR", configHome.path().toLocal8Bit().constData(), 1);
  }
  QApplication app(argc, argv);

  // Any box is answered No and shown on standard error after the press.
  tessaline::testing::ScriptedDialogs dialogs;
  dialogs.inputAnswers = {QStringLiteral("xml")};
  dialogs.folderAnswers = {QString::fromLocal8Bit(argv[1])};
  tessaline::Form1 window(dialogs);
  window.show();
  QApplication::processEvents();

  QElapsedTimer clock;
  qint64 lastTick = 0;
  qint64 longestGap = 0;
  long ticks = 0;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setInterval(1);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longestGap = std::max(longestGap, now - lastTick);
    lastTick = now;
    ++ticks;
  });
  timer.start();
  const double cpuBefore = CpuMs();
  clock.start();
  window.PushButton4_Click();
  const qint64 wall = clock.nsecsElapsed();
  const double cpu = CpuMs() - cpuBefore;
  longestGap = std::max(longestGap, wall - lastTick);
  timer.stop();
  for (const auto& box : dialogs.Messages()) std::fprintf(stderr, "message: %s\n", qPrintable(box.Text));

  std::printf("rows %d wall_ms %.1f cpu_ms %.1f ticks %ld longest_gap_ms %.1f\n", window.ListView1()->RowCount(),
              wall / 1e6, cpu, ticks, longestGap / 1e6);
  return 0;
}
