// "Start Converting": the conversion run over the file list.
//
// Everything that reads the list and the options happens here, on the GUI thread, at
// the run's own steps. Only the parse, walk and write of each file that is not tiny
// go to the worker thread, while this thread keeps the message loop running. Whenever the loop has
// run (steps 108 and 138, a message box, the wait for a file), the window may have
// been closed or destroyed, or the program asked to quit: the run then returns at
// once, without another box and without touching a destroyed window.

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

#include <mutex>
#include <thread>

#include "conversion/result_naming.h"
#include "filelist/file_list_view.h"
#include "platform/disk_flush.h"
#include "platform/file_system.h"
#include "platform/path_helpers.h"
#include "ui/application_title.h"
#include "ui/conversion_worker.h"
#include "ui/dialogs.h"
#include "ui/form1.h"
#include "ui/native_path.h"

namespace tessaline {

namespace {

// How long the GUI thread simply waits for a file before it runs the message loop
// meanwhile. Small files end well within it, which spares them the cost of a loop;
// a wait this short goes unnoticed.
constexpr std::chrono::milliseconds kQuickWait{5};

// A file up to this size converts in a millisecond or two, less than the two thread
// wake-ups a hand-over to the worker costs; such a file is converted right on the
// GUI thread, too briefly for the window to notice.
constexpr std::uintmax_t kConvertInPlaceSize = 256 * 1024;

bool ConvertsInPlace(const std::string& path) {
  const auto size = RegularFileSize(path);
  return size && *size <= kConvertInPlaceSize;
}

// Notices the program being asked to quit while the run lets the message loop run.
class QuitWatch final : public QObject {
 public:
  QuitWatch() { QCoreApplication::instance()->installEventFilter(this); }
  bool Seen() const { return seen_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) seen_ = true;
    return false;
  }

 private:
  bool seen_ = false;
};

// Paths go to the file system in its own encoding.
std::string FileSystemPath(const QString& path) { return CorePath(path); }

QString FromFileSystem(const std::string& path) {
  return ShownPath(path);
}

// The "Error reading " box of a file that could not be parsed.
QString ErrorReadingText(const QString& path, const ConvertResult& result) {
  const QString crlf = QStringLiteral("\r\n");
  return QStringLiteral("Error reading ") + path + crlf + QStringLiteral("error:") +
         QString::fromStdString(result.reason) + crlf + QStringLiteral("Line:") +
         QString::number(result.line) + crlf + QStringLiteral("position:") +
         QString::number(result.column);
}

// Waits for the job while the message loop runs. False when the loop was ended from
// outside (the program quitting) before the job ended: the job is then cancelled
// and waited for, so nothing is left converting behind the run's back.
bool AwaitJob(ConversionJob& job) {
  if (job.WaitFor(kQuickWait)) return true;
  QEventLoop loop;
  if (!job.QuitWhenDone(&loop)) return true;
  loop.exec();
  if (job.Done()) return true;
  job.Cancel();
  job.Wait();
  return false;
}

// The flush of the run's file systems, on a thread of its own: on a slow stick it can
// take seconds, and the window keeps its message loop running meanwhile. Shared with
// the thread, which may outlive a run that was stopped.
struct FlushState {
  std::mutex mutex;
  bool done = false;
  QEventLoop* quitOnEnd = nullptr;
  std::vector<FlushFailure> failures;
};

// Flushes the file systems of the written results while the message loop runs. False
// when the loop was ended from outside (the program quitting) before the flush ended.
bool AwaitFlush(std::vector<std::string> written, std::vector<FlushFailure>& failures) {
  auto state = std::make_shared<FlushState>();
  QEventLoop loop;
  state->quitOnEnd = &loop;
  std::thread([state, written = std::move(written)] {
    std::vector<FlushFailure> found = FlushFileSystems(written);
    const std::lock_guard lock(state->mutex);
    state->failures = std::move(found);
    state->done = true;
    // Posted under the lock, as for a conversion job: the loop is still there.
    if (state->quitOnEnd != nullptr) {
      QEventLoop* end = state->quitOnEnd;
      QMetaObject::invokeMethod(end, [end] { end->quit(); }, Qt::QueuedConnection);
    }
  }).detach();
  loop.exec();
  const std::lock_guard lock(state->mutex);
  state->quitOnEnd = nullptr;
  if (!state->done) return false;
  failures = std::move(state->failures);
  return true;
}

}  // namespace

void Form1::closeEvent(QCloseEvent* event) {
  if (isConverting_) {
    closing_ = true;
    if (conversionWorker_) conversionWorker_->CancelCurrent();
  }
  QWidget::closeEvent(event);
}

void Form1::PushButton2_Click() {
  if (isConverting_) return;  // 100: a run is under way

  ErrorTrap trap = Trap(QStringLiteral("PushButton2_Click"));
  const QPointer<Form1> window(this);
  const QuitWatch quit;
  // After the message loop has run: true when the run must end now. Nothing of the
  // window may be touched once it is gone.
  auto stopped = [&] { return window.isNull() || closing_ || quit.Seen(); };
  // 176
  auto finish = [&] {
    if (!window.isNull()) isConverting_ = false;
  };
  // A run stopped by closing: a window that still exists is left idle, quietly.
  auto abandon = [&] {
    if (window.isNull()) return;
    SetPointer(Pointer::Default);
    SetProgressValue(0);
    SetProgressText(QStringLiteral("Progress Bar"));
    isConverting_ = false;
  };
  auto plainBox = [&](const QString& text) {
    dialogs_.MessageBox(this, text, ApplicationTitle(), MessageIcon::None, MessageButtons::Ok);
  };

  trap.Step(102, [&] {
    isConverting_ = true;
    closing_ = false;
  });

  bool noFiles = false;
  trap.Step(104, [&] { noFiles = listView1_->RowCount() == 0; });
  if (noFiles) {
    trap.Step(174, [&] { plainBox(QStringLiteral("No files added.")); });
    return finish();
  }

  bool noFolder = false;
  trap.Step(106, [&] {
    noFolder = !FolderExists(FileSystemPath(text1_->text())) && !option7_->isChecked();
  });
  if (noFolder) {
    trap.Step(172, [&] { plainBox(QStringLiteral("Folder does not exist. Please select another folder.")); });
    return finish();
  }

  trap.Step(108, [&] { QCoreApplication::processEvents(); });
  if (stopped()) return abandon();

  // 110 to 128: the first selected button decides, for the whole run.
  std::string separator;
  trap.Step(110, [&] {
    if (option1_->isChecked()) {
      separator = ",";
    } else if (option2_->isChecked()) {
      separator = ", ";
    } else if (option3_->isChecked()) {
      separator = " ";
    } else if (option4_->isChecked()) {
      separator = "\t";
    } else if (option5_->isChecked()) {
      separator = text2_->text().toStdString();
    }
  });

  int n = 0;
  trap.Step(130, [&] { n = listView1_->RowCount(); });

  // The window owns the worker: a window destroyed in the middle of a file cancels
  // that file and waits for it to end (its end then lets the run return).
  if (!conversionWorker_) conversionWorker_ = std::make_shared<ConversionWorker>();

  std::string outputPath;  // the previous file's when no save button is selected
  std::vector<std::string> written;  // every result written, for the flush at the end
  for (int i = 1; i <= n; ++i) {
    // Rows removed before the hourglass first showed: their positions are skipped.
    if (i > listView1_->RowCount()) continue;
    QString f;
    trap.Step(132, [&] { f = listView1_->RowText(i); });
    const std::string input = FileSystemPath(f);
    trap.Step(134, [&] { SetProgressValue(static_cast<double>(i) / n * 100.0); });
    trap.Step(136, [&] {
      SetProgressText(QStringLiteral("Processing: ") +
                      QString::fromStdString(FileNamePart(f.toStdString())));
    });
    trap.Step(138, [&] { QCoreApplication::processEvents(); });
    if (stopped()) return abandon();
    trap.Step(140, [&] { SetPointer(Pointer::Busy); });

    trap.Step(142, [&] {
      if (option6_->isChecked()) {
        outputPath = ResultPath(input, SaveMode::SaveToFolder, FileSystemPath(text1_->text()));
      } else if (option7_->isChecked()) {
        outputPath = ResultPath(input, SaveMode::SaveBesideSource, std::string());
      }
    });

    // 150 to 160: parse, walk and write on the worker thread (a small file right
    // here), with the boxes as they stand for this file.
    std::shared_ptr<ConversionJob> job;
    trap.Step(150, [&] {
      job = std::make_shared<ConversionJob>(
          input, outputPath, FlattenOptions{check1_->isChecked(), check2_->isChecked(), separator});
      // The size looked at can be out of date (a file still being written): the read
      // itself stops once more than the limit has arrived, and the worker takes over.
      if (!ConvertsInPlace(input) || !job->RunHere(kConvertInPlaceSize)) conversionWorker_->Start(job);
    });
    if (!job) continue;
    const bool ended = AwaitJob(*job);
    if (!ended || stopped()) return abandon();

    const ConvertResult& result = job->Result();
    if (!job->Unexpected().empty()) {
      trap.Report(158, QString::fromStdString(job->Unexpected()));
    } else if (result.status == ConvertStatus::ParseFailed) {
      trap.Step(154, [&] { plainBox(ErrorReadingText(f, result)); });
    } else if (result.status == ConvertStatus::WriteFailed) {
      trap.Report(160, QStringLiteral("Cannot write ") + FromFileSystem(job->OutputPath()) +
                           QStringLiteral(": ") + QString::fromStdString(result.reason));
    } else if (result.Ok()) {
      written.push_back(job->OutputPath());
    }
    if (stopped()) return abandon();
  }

  // "Done." means the results are on the disk: each file system that received one is
  // flushed once. A flush that fails is a failed write of the run.
  if (!written.empty()) {
    SetProgressText(QStringLiteral("Saving to disk\u2026"));
    SetPointer(Pointer::Busy);
    std::vector<FlushFailure> failures;
    bool flushed = true;
    trap.Step(160, [&] { flushed = AwaitFlush(std::move(written), failures); });
    if (!flushed || stopped()) return abandon();
    for (const FlushFailure& failure : failures) {
      trap.Report(160, QStringLiteral("Cannot write the results in ") + FromFileSystem(failure.folder) +
                           QStringLiteral(" to disk: ") + QString::fromStdString(failure.reason));
      if (stopped()) return abandon();
    }
  }

  trap.Step(164, [&] { SetPointer(Pointer::Default); });
  trap.Step(166, [&] { SetProgressValue(0); });
  trap.Step(168, [&] { SetProgressText(QStringLiteral("Progress Bar")); });
  trap.Step(170, [&] { plainBox(QStringLiteral("Done.")); });
  finish();
}

}  // namespace tessaline
