// The desktop program's run over many small files, timed from the press of "Start
// Converting" to its "Done.": the real window on the offscreen platform, with the
// scripted dialogs answering the boxes.
//
//   desktop_run --make-corpus FOLDER COUNT [PER_FOLDER]
//                                            writes COUNT files of about 2 KB, all in
//                                            FOLDER or PER_FOLDER to a sub-folder
//   desktop_run CORPUS OUTPUT                converts every file of CORPUS (and of its
//                                            sub-folders) into the empty folder
//                                            OUTPUT, in name order; prints the seconds
//                                            of the whole run and of its last part,
//                                            the save to disk
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include "ui/file_list_view.h"
#include "ui/form1.h"
#include "ui/progress_bar.h"
#include "ui/scripted_dialogs.h"

namespace fs = std::filesystem;

namespace {

// One record file of about 2 KB; every character fits Windows-1252.
std::string SmallFile(int number) {
  static const char* const kCities[] = {"Aarhus", "Bordeaux", "C\xC3\xB3rdoba", "Z\xC3\xBCrich"};
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orders>\n";
  for (int record = 0; record < 6; ++record) {
    const int id = number * 10 + record;
    text += "  <order id=\"" + std::to_string(id) + "\">\n    <customer>\n      <name>Ren\xC3\xA9" + " Dubois " +
            std::to_string(id) + "</name>\n      <city>" + kCities[id % 4] +
            "</city>\n    </customer>\n    <amount currency=\"EUR\">" + std::to_string(id % 997) +
            ".50</amount>\n    <note>packed &amp; shipped</note>\n    <gift/>\n  </order>\n";
  }
  return text + "</orders>\n";
}

// Names are unique across sub-folders, so that every result can go to one folder.
int MakeCorpus(const fs::path& folder, int count, int perFolder) {
  fs::create_directories(folder);
  for (int i = 0; i < count; ++i) {
    fs::path where = folder;
    if (perFolder > 0) {
      char sub[32];
      std::snprintf(sub, sizeof sub, "d%04d", i / perFolder);
      where /= sub;
      if (i % perFolder == 0) fs::create_directories(where);
    }
    char name[32];
    std::snprintf(name, sizeof name, "order%05d.xml", i);
    std::ofstream(where / name, std::ios::binary) << SmallFile(i);
  }
  return 0;
}

// Notes when the run starts saving its results to disk: the hourglass is shown again
// right after the bar says so.
class SaveWatch final : public QObject {
 public:
  explicit SaveWatch(tessaline::Form1& window) : window_(window) { window.installEventFilter(this); }
  std::chrono::steady_clock::time_point started{};

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::CursorChange && window_.IsBusy() &&
        window_.ProgressBar1()->text() == QString::fromUtf8("Saving to disk\u2026")) {
      started = std::chrono::steady_clock::now();
    }
    return false;
  }

 private:
  tessaline::Form1& window_;
};

}  // namespace

int main(int argc, char* argv[]) {
  if ((argc == 4 || argc == 5) && std::string(argv[1]) == "--make-corpus") {
    return MakeCorpus(argv[2], std::atoi(argv[3]), argc == 5 ? std::atoi(argv[4]) : 0);
  }
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: desktop_run CORPUS OUTPUT | desktop_run --make-corpus FOLDER COUNT [PER_FOLDER]\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir configHome;
  if (!configHome.isValid()) return 2;
  setenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit().constData(), 1);
  QApplication app(argc, argv);

  std::vector<std::string> inputs;
  for (const auto& entry : fs::recursive_directory_iterator(argv[1])) {
    if (entry.is_regular_file()) inputs.push_back(entry.path().string());
  }
  std::sort(inputs.begin(), inputs.end());
  const fs::path output = fs::absolute(argv[2]);

  tessaline::testing::ScriptedDialogs dialogs;
  tessaline::Form1 window(dialogs);
  for (const std::string& input : inputs) window.ListView1()->AddPath(QString::fromStdString(input));
  window.findChild<QRadioButton*>(QStringLiteral("Option1"))->setChecked(true);
  window.findChild<QRadioButton*>(QStringLiteral("Option6"))->setChecked(true);
  window.findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(true);
  window.findChild<QCheckBox*>(QStringLiteral("Check2"))->setChecked(true);
  window.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QString::fromStdString(output.string()));
  window.show();
  QApplication::processEvents();

  SaveWatch save(window);
  const auto start = std::chrono::steady_clock::now();
  window.PushButton2_Click();
  const auto end = std::chrono::steady_clock::now();
  const std::chrono::duration<double> seconds = end - start;
  std::chrono::duration<double> saving{0};  // a run that wrote nothing saves nothing
  if (save.started != std::chrono::steady_clock::time_point{}) saving = end - save.started;

  const auto messages = dialogs.Messages();
  std::size_t results = 0;
  for (const auto& entry : fs::directory_iterator(output)) results += entry.is_regular_file() ? 1 : 0;
  if (messages.size() != 1 || messages[0].Text != QStringLiteral("Done.") || results != inputs.size()) {
    std::fprintf(stderr, "desktop_run: %zu boxes, %zu results of %zu files\n", messages.size(), results,
                 inputs.size());
    for (const auto& box : messages) std::fprintf(stderr, "  %s\n", box.Text.toLocal8Bit().constData());
    return 1;
  }
  std::printf("%.3f %.3f\n", seconds.count(), saving.count());
  return 0;
}
