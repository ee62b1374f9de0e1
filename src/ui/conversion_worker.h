// The thread that converts the files of a run, one at a time, so the window's
// message loop keeps running while a large file is parsed, walked and written.
//
// A ConversionJob is shared between the run and the worker: if the window goes away
// in the middle of a file, neither side is left holding anything of the other.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "conversion/convert_file.h"

class QEventLoop;

namespace tessaline {

class OldResultQueue;

class ConversionJob {
 public:
  // oldResults, when given, takes the release of the result this one replaces.
  ConversionJob(std::string inputPath, std::string outputPath, FlattenOptions options,
                std::shared_ptr<OldResultQueue> oldResults = nullptr,
                OutputEncoding encoding = OutputEncoding::SystemCodePage);

  // Asks the conversion to stop; its temporary file is removed, nothing is written.
  void Cancel() { cancel_.store(true, std::memory_order_relaxed); }

  // Waits at most timeout for the conversion to end; true once it has.
  bool WaitFor(std::chrono::microseconds timeout);
  void Wait();
  bool Done();

  // Has loop quit once the conversion has ended. False when it has ended already (the
  // loop is then left alone). The loop must outlive the job's end.
  bool QuitWhenDone(QEventLoop* loop);

  // After the end: the engine's answer, and the text of a failure it threw, if any.
  const ConvertResult& Result() const { return result_; }
  const std::string& Unexpected() const { return unexpected_; }
  const std::string& OutputPath() const { return outputPath_; }

  // Converts; called once, on the worker thread.
  void Run();
  // Converts on the calling thread, reading no more than limit bytes of the input. A
  // file that turns out longer (it grew after its size was looked at, or is still
  // being written) is left as it was and false returned: the job has not run, and the
  // worker is to convert the file from its start.
  bool RunHere(std::uintmax_t limit);

 private:
  // Converts and, unless more than limit bytes arrived, records the end.
  bool Convert(std::uintmax_t limit);

  const std::string inputPath_;
  const std::string outputPath_;
  const FlattenOptions options_;
  const OutputEncoding encoding_;
  const std::shared_ptr<OldResultQueue> oldResults_;
  std::atomic<bool> cancel_{false};

  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  QEventLoop* quitOnEnd_ = nullptr;
  ConvertResult result_;
  std::string unexpected_;
};

// One persistent thread that runs jobs one after another.
class ConversionWorker {
 public:
  ConversionWorker();
  // Cancels the job under way and waits for the thread to end.
  ~ConversionWorker();
  ConversionWorker(const ConversionWorker&) = delete;
  ConversionWorker& operator=(const ConversionWorker&) = delete;

  // Hands the next job over; the previous one must have ended.
  void Start(std::shared_ptr<ConversionJob> job);
  // Cancels the job under way, if any.
  void CancelCurrent();

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::shared_ptr<ConversionJob> pending_;
  std::shared_ptr<ConversionJob> current_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tessaline
