// What a collection of files into the file list (a folder scan, a drop) does with the
// files it finds and the failures it steps over: each file is appended as a row and
// the message loop is let run; each failure is shown by the collector's own error
// trap. Once the window has gone, either ends the collection by OperationStopped
// (message_pump.h).
#pragma once

#include <functional>
#include <string>

#include "filelist/folder_scan.h"
#include "ui/error_trap.h"

namespace tessaline {

class FileListView;
class MessagePump;

class ListCollector {
 public:
  // afterEach runs after each row appended: a round of the message loop, and whatever
  // the caller keeps up meanwhile.
  ListCollector(FileListView& list, MessagePump& pump, ErrorTrap trap, std::function<void()> afterEach);

  void Add(const std::string& path);
  void Report(int step, const std::string& description);

  // Add and Report as the collectors (folder_scan.h, drop_rules.h) take them.
  std::function<void(const std::string& path)> AddCallback();
  ReportFailure ReportCallback();

 private:
  FileListView& list_;
  MessagePump& pump_;
  ErrorTrap trap_;
  std::function<void()> afterEach_;
};

}  // namespace tessaline
