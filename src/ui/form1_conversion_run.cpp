// "Start Converting": the conversion run over the file list.
//
// Everything that reads the list and the options happens here, on the GUI thread, at
// the run's own steps. Only the parse, walk and write of each file that is not tiny
// go to the worker thread, while this thread keeps the message loop running. Whenever the loop has
// run (steps 108 and 138, a message box, the wait for a file), the window may have
// been closed or destroyed, or the program asked to quit: the run then returns at
// once, without another box and without touching a destroyed window.

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>

#include <mutex>
#include <thread>

#include "conversion/decompressor.h"
#include "conversion/old_result_queue.h"
#include "conversion/result_naming.h"
#include "platform/disk_flush.h"
#include "platform/file_system.h"
#include "platform/path_helpers.h"
#include "ui/application_title.h"
#include "ui/conversion_options.h"
#include "ui/conversion_worker.h"
#include "ui/dialogs.h"
#include "ui/file_list_view.h"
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
  // A compressed file may inflate to any size: the worker takes it whatever its own size.
  if (CompressionSuffixLength(FileNamePart(path)) > 0) return false;
  const auto size = RegularFileSize(path);
  return size && *size <= kConvertInPlaceSize;
}

const char* const kCsvSeparatorText =
    "CSV quoting needs a separator of exactly one character (other than a double quote).\r\r"
    "Please choose another separator, or turn CSV quoting off.";

// Said after a character the system's code page has no place for: the encoder's reason
// ("line N of the result holds the character U+XXXX ..., which CODE PAGE cannot
// represent") already names the character and where it stands.
const char* const kUtf8Hint = ". UTF-8 results can hold it: choose \"UTF-8 results\".";

bool IsUnrepresentableCharacter(const std::string& reason) {
  return reason.find(" cannot represent") != std::string::npos;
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

// The "Error reading " box of a file that could not be parsed.
QString ErrorReadingText(const QString& path, const ConvertResult& result) {
  const QString crlf = QStringLiteral("\r\n");
  return QStringLiteral("Error reading ") + path + crlf + QStringLiteral("error:") +
         QString::fromStdString(result.Reason) + crlf + QStringLiteral("Line:") + QString::number(result.Line) +
         crlf + QStringLiteral("position:") + QString::number(result.Column);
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
  std::mutex Mutex;
  bool Done = false;
  QEventLoop* QuitOnEnd = nullptr;
  std::vector<FlushFailure> Failures;
};

// Flushes the file systems of the written results while the message loop runs. False
// when the loop was ended from outside (the program quitting) before the flush ended.
bool AwaitFlush(std::vector<std::string> written, std::vector<FlushFailure>& failures) {
  auto state = std::make_shared<FlushState>();
  QEventLoop loop;
  state->QuitOnEnd = &loop;
  std::thread([state, written = std::move(written)] {
    std::vector<FlushFailure> found = FlushFileSystems(written);
    const std::lock_guard lock(state->Mutex);
    state->Failures = std::move(found);
    state->Done = true;
    // Posted under the lock, as for a conversion job: the loop is still there.
    if (state->QuitOnEnd != nullptr) {
      QEventLoop* end = state->QuitOnEnd;
      QMetaObject::invokeMethod(
          end, [end] { end->quit(); }, Qt::QueuedConnection);
    }
  }).detach();
  loop.exec();
  const std::lock_guard lock(state->Mutex);
  state->QuitOnEnd = nullptr;
  if (!state->Done) return false;
  failures = std::move(state->Failures);
  return true;
}

}  // namespace

void Form1::StartConverting() {
  isConverting_ = true;
  closing_ = false;
}

// The window owns the worker: a window destroyed in the middle of a file cancels
// that file and waits for it to end (its end then lets the run return).
ConversionWorker& Form1::RunWorker() {
  if (!conversionWorker_) conversionWorker_ = std::make_shared<ConversionWorker>();
  return *conversionWorker_;
}

const std::shared_ptr<OldResultQueue>& Form1::OldResults() {
  if (!oldResults_) oldResults_ = std::make_shared<OldResultQueue>();
  return oldResults_;
}

void Form1::closeEvent(QCloseEvent* event) {
  if (isConverting_) {
    closing_ = true;
    if (conversionWorker_) conversionWorker_->CancelCurrent();
  }
  QWidget::closeEvent(event);
}

// One press of "Start Converting", its steps named. It holds the choices it samples from
// the window's ChosenOptions() in a ConversionOptions of its own: the separator,
// attributes, CSV quoting and encoding once per run, the rest once per file.
class ConversionRun {
 public:
  explicit ConversionRun(Form1& form)
      : form_(form), window_(&form), trap_(form.Trap(QStringLiteral("PushButton2_Click"))) {}

  void Run();

 private:
  // After the message loop has run: true when the run must end now. Nothing of the
  // window may be touched once it is gone.
  bool Stopped() const { return window_.isNull() || form_.ClosedDuringRun() || quit_.Seen(); }
  bool CheckListAndFolder();
  bool ConvertRow(int i, int n);
  void SampleOutputPath(const std::string& input);
  void ReportResult(const ConversionJob& job, const QString& f);
  bool FlushResults();
  void PlainBox(const QString& text);
  void Finish();
  void Abandon();

  Form1& form_;
  const QPointer<Form1> window_;
  const QuitWatch quit_;
  ErrorTrap trap_;
  ConversionOptions options_;
  std::string outputPath_;            // the previous file's when no save button is selected
  std::vector<std::string> written_;  // every result written, for the flush at the end
};

void ConversionRun::Run() {
  trap_.Step(102, [&] { form_.StartConverting(); });
  if (!CheckListAndFolder()) return Finish();

  trap_.Step(108, [&] { QCoreApplication::processEvents(); });
  if (Stopped()) return Abandon();

  // 110 to 128: the first selected button decides, for the whole run; so do the
  // attributes, CSV quoting and the results' encoding as they stand now.
  trap_.Step(110, [&] {
    const ConversionOptions chosen = form_.ChosenOptions();
    options_.Flatten.Separator = chosen.Flatten.Separator;
    options_.Flatten.Attributes = chosen.Flatten.Attributes;
    options_.Flatten.Csv = chosen.Flatten.Csv;
    options_.Encoding = chosen.Encoding;
  });
  if (options_.Flatten.Csv && !IsCsvSeparator(options_.Flatten.Separator)) {
    PlainBox(QLatin1String(kCsvSeparatorText));
    return Finish();
  }

  int n = 0;
  trap_.Step(130, [&] { n = form_.ListView1()->RowCount(); });

  for (int i = 1; i <= n; ++i) {
    // Rows removed before the hourglass first showed: their positions are skipped.
    if (i > form_.ListView1()->RowCount()) continue;
    if (!ConvertRow(i, n)) return Abandon();
  }
  // The results replaced are let go of before the run goes on to its end (a few at
  // most are still queued).
  form_.OldResults()->Drain();
  if (!FlushResults()) return Abandon();

  trap_.Step(164, [&] { form_.SetPointer(Pointer::Default); });
  trap_.Step(166, [&] { form_.SetProgressValue(0); });
  trap_.Step(168, [&] { form_.SetProgressText(QStringLiteral("Progress Bar")); });
  trap_.Step(170, [&] { PlainBox(QStringLiteral("Done.")); });
  Finish();
}

// 104, 106 with their boxes 174, 172: false when the run ends here.
bool ConversionRun::CheckListAndFolder() {
  bool noFiles = false;
  trap_.Step(104, [&] { noFiles = form_.ListView1()->RowCount() == 0; });
  if (noFiles) {
    trap_.Step(174, [&] { PlainBox(QStringLiteral("No files added.")); });
    return false;
  }
  bool noFolder = false;
  trap_.Step(106, [&] {
    const ConversionOptions chosen = form_.ChosenOptions();
    noFolder = !FolderExists(chosen.OutputFolder) && chosen.Mode != SaveMode::SaveBesideSource;
  });
  if (noFolder) {
    trap_.Step(172, [&] { PlainBox(QStringLiteral("Folder does not exist. Please select another folder.")); });
    return false;
  }
  return true;
}

// Steps 132 to 162 for row i of n. False when the run was stopped meanwhile.
bool ConversionRun::ConvertRow(int i, int n) {
  QString f;
  trap_.Step(132, [&] { f = form_.ListView1()->RowText(i); });
  const std::string input = CorePath(f);
  trap_.Step(134, [&] { form_.SetProgressValue(static_cast<double>(i) / n * 100.0); });
  trap_.Step(136, [&] {
    form_.SetProgressText(QStringLiteral("Processing: ") + QString::fromStdString(FileNamePart(f.toStdString())));
  });
  trap_.Step(138, [&] { QCoreApplication::processEvents(); });
  if (Stopped()) return false;
  trap_.Step(140, [&] { form_.SetPointer(Pointer::Busy); });
  trap_.Step(142, [&] { SampleOutputPath(input); });

  // 150 to 160: parse, walk and write on the worker thread (a small file right
  // here), with the boxes as they stand for this file.
  std::shared_ptr<ConversionJob> job;
  trap_.Step(150, [&] {
    const ConversionOptions chosen = form_.ChosenOptions();
    options_.Flatten.KeepTags = chosen.Flatten.KeepTags;
    options_.Flatten.KeepData = chosen.Flatten.KeepData;
    job = std::make_shared<ConversionJob>(input, outputPath_, options_.Flatten, form_.OldResults(),
                                          options_.Encoding);
    // The size looked at can be out of date (a file still being written): the read
    // itself stops once more than the limit has arrived, and the worker takes over.
    if (!ConvertsInPlace(input) || !job->RunHere(kConvertInPlaceSize)) form_.RunWorker().Start(job);
  });
  if (!job) return true;
  const bool ended = AwaitJob(*job);
  if (!ended || Stopped()) return false;
  ReportResult(*job, f);
  return !Stopped();
}

// 142 to 148: the save button selected now decides; with none selected the previous
// file's output path stays.
void ConversionRun::SampleOutputPath(const std::string& input) {
  if (!form_.SaveOptionChosen()) return;
  const ConversionOptions chosen = form_.ChosenOptions();
  options_.Mode = chosen.Mode;
  // Saving beside the sources keeps the folder last sampled: it names no result.
  if (chosen.Mode == SaveMode::SaveToFolder) options_.OutputFolder = chosen.OutputFolder;
  outputPath_ = ResultPath(input, options_.Mode, options_.OutputFolder);
}

// 154 the "Error reading " box, 158 an unexpected failure, 160 a failed write.
void ConversionRun::ReportResult(const ConversionJob& job, const QString& f) {
  const ConvertResult& result = job.Result();
  if (!job.Unexpected().empty()) {
    trap_.Report(158, QString::fromStdString(job.Unexpected()));
  } else if (result.Status == ConvertStatus::ParseFailed) {
    trap_.Step(154, [&] { PlainBox(ErrorReadingText(f, result)); });
  } else if (result.Status == ConvertStatus::WriteFailed) {
    QString text = QStringLiteral("Cannot write ") + ShownPath(job.OutputPath()) + QStringLiteral(": ") +
                   QString::fromStdString(result.Reason);
    if (options_.Encoding != OutputEncoding::Utf8 && IsUnrepresentableCharacter(result.Reason)) {
      text += QLatin1String(kUtf8Hint);
    }
    trap_.Report(160, text);
  } else if (result.Ok()) {
    written_.push_back(job.OutputPath());
  }
}

// "Done." means the results are on the disk: each file system that received one is
// flushed once. A flush that fails is a failed write of the run. False when the run
// was stopped meanwhile.
bool ConversionRun::FlushResults() {
  if (written_.empty()) return true;
  form_.SetProgressText(QStringLiteral("Saving to disk\u2026"));
  form_.SetPointer(Pointer::Busy);
  std::vector<FlushFailure> failures;
  bool flushed = true;
  trap_.Step(160, [&] { flushed = AwaitFlush(std::move(written_), failures); });
  if (!flushed || Stopped()) return false;
  for (const FlushFailure& failure : failures) {
    trap_.Report(160, QStringLiteral("Cannot write the results in ") + ShownPath(failure.Folder) +
                          QStringLiteral(" to disk: ") + QString::fromStdString(failure.Reason));
    if (Stopped()) return false;
  }
  return true;
}

void ConversionRun::PlainBox(const QString& text) {
  form_.DialogSeam().MessageBox(&form_, text, ApplicationTitle(), MessageIcon::None, MessageButtons::Ok);
}

// 176
void ConversionRun::Finish() {
  if (!window_.isNull()) form_.EndConverting();
}

// A run stopped by closing: a window that still exists is left idle, quietly.
void ConversionRun::Abandon() {
  if (window_.isNull()) return;
  form_.SetPointer(Pointer::Default);
  form_.SetProgressValue(0);
  form_.SetProgressText(QStringLiteral("Progress Bar"));
  form_.EndConverting();
}

void Form1::PushButton2_Click() {
  if (isConverting_) return;  // 100: a run is under way
  ConversionRun(*this).Run();
}

}  // namespace tessaline
