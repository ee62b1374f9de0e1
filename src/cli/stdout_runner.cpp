#include "cli/stdout_runner.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "cli/console.h"
#include "cli/interruption.h"
#include "conversion/convert_file.h"
#include "conversion/decompressor.h"
#include "conversion/thread_group.h"
#include "platform/file_system.h"
#include "platform/input_file.h"
#include "platform/path_helpers.h"

namespace tessaline {
namespace {

// Inputs larger than this are converted into a temporary file rather than memory.
constexpr std::uintmax_t kSpoolAbove = 1 << 20;
constexpr std::size_t kCopyChunk = 1 << 20;

struct Slot {
  bool Ready = false;
  ConvertResult Result;
  std::string Text;       // the result, when held in memory
  std::string SpoolFile;  // the result, when spooled
};

// Copies a spooled result to fd and removes it. Returns 0 or the errno of a failed
// write; a failed read is reported through readError.
int CopySpool(const std::string& spoolFile, int fd, std::string& readError) {
  readError.clear();
  int writeError = 0;
  {
    InputFile in;
    if (!in.Open(spoolFile)) {
      readError = in.Reason();
      RemoveFile(spoolFile);
      return 0;
    }
    std::vector<char> buffer(kCopyChunk);
    for (;;) {
      const long n = in.Read(buffer.data(), buffer.size());
      if (n < 0) readError = in.Reason();
      if (n <= 0) break;
      writeError = WriteAll(fd, buffer.data(), static_cast<std::size_t>(n));
      if (writeError != 0) break;
    }
  }
  RemoveFile(spoolFile);
  return writeError;
}

// A private temporary folder for spooled results, made on first use.
class SpoolFolder {
 public:
  ~SpoolFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(Utf8Path(path_), ignored);
  }
  // Empty when no folder could be made; the caller then converts into memory.
  const std::string& Path() {
    std::call_once(once_, [this] { path_ = MakeTemporaryFolder("tessaline-convert"); });
    return path_;
  }

 private:
  std::once_flag once_;
  std::string path_;
};

// Results that may be large go to a spool file: those of large inputs, of standard
// input and of compressed files (which may inflate to any size).
bool IsLarge(const std::string& path) {
  if (path == kStandardInputPath || CompressionSuffixLength(FileNamePart(path)) > 0) return true;
  const auto size = RegularFileSize(path);
  return size && *size > kSpoolAbove;
}

// Converts the job numbered index: a large input into a spool file, any other into memory.
Slot Convert(const Job& job, std::size_t index, const CommandLine& commandLine, SpoolFolder& spool,
             std::atomic<bool>& stop) {
  Slot slot;
  FlattenOptions flatten = commandLine.Flatten;
  if (flatten.WithFileName) flatten.FileName = job.Input;  // -H: the path as the plan has it
  if (IsLarge(job.Input) && !spool.Path().empty()) {
    slot.SpoolFile = spool.Path() + PathSeparator() + std::to_string(index) + ".txt";
    slot.Result = ConvertFile({.InputPath = job.Input,
                               .OutputPath = slot.SpoolFile,
                               .Flatten = flatten,
                               .Encoding = commandLine.Encoding,
                               .Cancel = &stop});
    if (!slot.Result.Ok() && slot.Result.Status != ConvertStatus::WriteFailed) slot.SpoolFile.clear();
  } else {
    slot.Result = ConvertFileToText(
        {.InputPath = job.Input, .Flatten = flatten, .Encoding = commandLine.Encoding}, slot.Text);
  }
  return slot;
}

// Hands one converted job to fd, or reports its failure. Returns 0 or the errno of a
// failed write.
int WriteSlot(const Job& job, const Slot& slot, Reporter& reporter, int fd, StdoutOutcome& outcome) {
  if (!slot.Result.Ok()) {
    reporter.Line(FailureLine(job.Input, slot.SpoolFile, slot.Result));
    ++outcome.Failures;
    return 0;
  }
  if (slot.SpoolFile.empty()) return WriteAll(fd, slot.Text.data(), slot.Text.size());
  std::string readError;
  const int writeError = CopySpool(slot.SpoolFile, fd, readError);
  if (!readError.empty()) {
    reporter.Line(job.Input + ": cannot read " + slot.SpoolFile + ": " + readError);
    ++outcome.Failures;
  }
  return writeError;
}

}  // namespace

StdoutOutcome RunToStdout(const JobPlan& plan, const CommandLine& commandLine, Reporter& reporter, int outFd) {
  StdoutOutcome outcome;
  const std::size_t count = plan.Jobs.size();
  if (count == 0) return outcome;
  const std::size_t workers = std::min<std::size_t>(std::max(1u, commandLine.Jobs), count);
  const std::size_t window = std::max<std::size_t>(2, workers * 2);

  SpoolFolder spool;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Slot> slots(window);
  std::size_t next = 0;     // the next job a worker takes
  std::size_t written = 0;  // jobs handed to the writer so far
  bool finished = false;    // the writer has stopped
  std::atomic<bool>& stop = StopFlag();

  auto work = [&] {
    for (;;) {
      std::size_t index = 0;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return finished || stop || next >= count || next < written + window; });
        if (finished || stop || next >= count) break;
        index = next++;
      }
      reporter.Started(plan.Jobs[index].Input);
      Slot slot = Convert(plan.Jobs[index], index, commandLine, spool, stop);
      slot.Ready = true;
      {
        std::lock_guard lock(mutex);
        slots[index % window] = std::move(slot);
      }
      changed.notify_all();
    }
    changed.notify_all();  // a writer waiting for a job nobody will take
  };

  ThreadGroup threads;
  threads.Reserve(workers);
  for (std::size_t i = 0; i < workers; ++i) threads.Start(work);

  for (std::size_t w = 0; w < count; ++w) {
    Slot slot;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return slots[w % window].Ready || (stop && next <= w); });
      if (!slots[w % window].Ready) break;  // stopped before this job was taken
      slot = std::move(slots[w % window]);
      slots[w % window] = Slot{};
      written = w + 1;
    }
    changed.notify_all();

    if (slot.Result.Status == ConvertStatus::Cancelled) break;
    const int writeError = WriteSlot(plan.Jobs[w], slot, reporter, outFd, outcome);
    reporter.Finished();

    if (writeError == EPIPE) {
      // The reader has all it wanted: the conversions still running end too.
      stop = true;
      break;
    }
    if (writeError != 0) {
      reporter.Line(std::string("tessaline-convert: cannot write standard output: ") + std::strerror(writeError));
      ++outcome.Failures;
      break;
    }
    if (stop) break;
  }

  {
    std::lock_guard lock(mutex);
    finished = true;
  }
  changed.notify_all();
  threads.JoinAll();  // before the spool folder goes
  return outcome;
}

}  // namespace tessaline
