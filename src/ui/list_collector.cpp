/*
 * Turns a collection's found paths into list rows and its step failures into reports of the
 * collector's trap, checking the pump's window at each.
 */
#include "ui/list_collector.h"

#include <utility>

#include "ui/file_list_view.h"
#include "ui/message_pump.h"
#include "ui/native_path.h"

namespace tessaline {

ListCollector::ListCollector(FileListView& list, MessagePump& pump, ErrorTrap trap,
                             std::function<void()> afterEach)
    : list_(list), pump_(pump), trap_(std::move(trap)), afterEach_(std::move(afterEach)) {}

void ListCollector::Add(const std::string& path) {
  // A row is appended only while the window stands; afterEach then runs.
  if (pump_.WindowGone()) throw OperationStopped{};
  list_.AddPath(ShownPath(path));
  afterEach_();
}

void ListCollector::Report(int step, const std::string& description) {
  trap_.Report(step, QString::fromStdString(description));
  // The failure is reported first; only then does a closed window end the collection.
  if (pump_.WindowGone()) throw OperationStopped{};
}

std::function<void(const std::string& path)> ListCollector::AddCallback() {
  // The callbacks capture this, so the collector must outlive the collection that calls them.
  return [this](const std::string& path) { Add(path); };
}

ReportFailure ListCollector::ReportCallback() {
  return [this](int step, const std::string& description) { Report(step, description); };
}

}  // namespace tessaline
