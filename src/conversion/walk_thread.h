// Runs the shaping of the tree and the flattening walk, and with them the encoding and
// writing of the result, on a second thread, so that they work while the parser reads
// on. The parser's content events are recorded into blocks here and replayed there in
// the same order.
#pragma once

#include <cstddef>
#include <exception>
#include <thread>

#include "conversion/block_queue.h"
#include "conversion/event_block.h"
#include "conversion/event_recorder.h"
#include "conversion/tree_shaper.h"

namespace tessaline {

class WalkThread final : public EventRecorder {
 public:
  // nodes: the walk, which gets the document's nodes on the second thread.
  explicit WalkThread(XmlEventHandler& nodes);
  ~WalkThread() override;

  // Waits until the walk has taken every event; after that the walk (and whatever it
  // writes to) belongs to the calling thread again. Throws what the walk threw.
  void Finish();
  // Drops the events not yet walked and waits for the thread to end.
  void Stop();

 protected:
  bool NextBlock(std::size_t size) override;

 private:
  void Run();
  void Join();

  // Used by the second thread only, and written at every event there: on cache lines
  // of their own, away from the recorder, which the parsing thread writes at every
  // event.
  alignas(64) TreeShaper shaper_;
  NameTable walkNames_;
  alignas(64) BlockQueue queue_;
  bool stopped_ = false;  // the walk stopped: further events are dropped
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace tessaline
