#include "ui/conversion_worker.h"

#include <exception>
#include <utility>

#include <QEventLoop>
#include <QMetaObject>

namespace tessaline {

ConversionJob::ConversionJob(std::string inputPath, std::string outputPath, FlattenOptions options,
                             std::shared_ptr<OldResultQueue> oldResults, OutputEncoding encoding)
    : inputPath_(std::move(inputPath)),
      outputPath_(std::move(outputPath)),
      options_(std::move(options)),
      encoding_(encoding),
      oldResults_(std::move(oldResults)) {}

bool ConversionJob::WaitFor(std::chrono::microseconds timeout) {
  std::unique_lock lock(mutex_);
  return ended_.wait_for(lock, timeout, [this] { return done_; });
}

void ConversionJob::Wait() {
  std::unique_lock lock(mutex_);
  ended_.wait(lock, [this] { return done_; });
}

bool ConversionJob::Done() {
  std::lock_guard lock(mutex_);
  return done_;
}

bool ConversionJob::QuitWhenDone(QEventLoop* loop) {
  std::lock_guard lock(mutex_);
  if (done_) return false;
  quitOnEnd_ = loop;
  return true;
}

void ConversionJob::Run() { Convert(kNoInputLimit); }

bool ConversionJob::RunHere(std::uintmax_t limit) { return Convert(limit); }

bool ConversionJob::Convert(std::uintmax_t limit) {
  ConvertResult result;
  std::string unexpected;
  try {
    result = ConvertFile({.InputPath = inputPath_,
                          .OutputPath = outputPath_,
                          .Flatten = options_,
                          .Encoding = encoding_,
                          .Cancel = &cancel_,
                          .InputLimit = limit,
                          .OldResults = oldResults_.get()});
    if (result.Status == ConvertStatus::OverLimit) return false;
  } catch (const std::exception& failure) {
    unexpected = failure.what();
  } catch (...) {
    unexpected = "Unexpected failure";
  }
  std::lock_guard lock(mutex_);
  result_ = std::move(result);
  unexpected_ = std::move(unexpected);
  done_ = true;
  // Posted under the lock: the run can't see the end, and drop its loop, before the
  // quit is queued (a destroyed loop takes its queued events with it).
  if (quitOnEnd_ != nullptr) {
    QEventLoop* loop = quitOnEnd_;
    QMetaObject::invokeMethod(
        loop, [loop] { loop->quit(); }, Qt::QueuedConnection);
  }
  ended_.notify_all();
  return true;
}

ConversionWorker::ConversionWorker() : thread_([this] { Loop(); }) {}

ConversionWorker::~ConversionWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    if (pending_) pending_->Cancel();
    if (current_) current_->Cancel();
  }
  wake_.notify_all();
  thread_.join();
}

void ConversionWorker::Start(std::shared_ptr<ConversionJob> job) {
  {
    std::lock_guard lock(mutex_);
    pending_ = std::move(job);
  }
  wake_.notify_one();
}

void ConversionWorker::CancelCurrent() {
  std::lock_guard lock(mutex_);
  if (pending_) pending_->Cancel();
  if (current_) current_->Cancel();
}

void ConversionWorker::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || pending_ != nullptr; });
    // A job handed over before the stop still ends (cancelled), so its run is never
    // left waiting.
    if (!pending_) return;
    current_ = std::move(pending_);
    lock.unlock();
    current_->Run();
    lock.lock();
    current_.reset();
  }
}

}  // namespace tessaline
