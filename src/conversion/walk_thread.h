// Runs the shaping of the tree and the flattening walk, and with them the encoding and
// writing of the result, on a second thread, so that they work while the parser reads
// on. The parser's content events are recorded into blocks here and replayed there in
// the same order.
#pragma once

#include <cstddef>
#include <exception>
#include <string_view>
#include <thread>
#include <vector>

#include "conversion/block_queue.h"
#include "conversion/event_block.h"
#include "conversion/tree_shaper.h"
#include "conversion/xml_reader.h"

namespace tessaline {

class WalkThread final : public ContentHandler {
 public:
  // nodes: the walk, which gets the document's nodes on the second thread.
  explicit WalkThread(XmlEventHandler& nodes);
  ~WalkThread() override;
  WalkThread(const WalkThread&) = delete;
  WalkThread& operator=(const WalkThread&) = delete;

  // Waits until the walk has taken every event; after that the walk (and whatever it
  // writes to) belongs to the calling thread again. Throws what the walk threw.
  void Finish();
  // Drops the events not yet walked and waits for the thread to end.
  void Stop();

  void StartElement(const char* prefix, const char* local, SpaceRule space, bool interned) override;
  void EndElement() override;
  void Characters(std::string_view text) override;
  void CdataData(std::string_view text) override;
  void CdataEnd() override;
  void BeginLeaf(QualifiedName name) override;
  void LeafData(std::string_view value) override;
  void EndLeaf() override;

 private:
  bool Room(std::size_t size) { return block_.bytes.size() - block_.used >= size || MakeRoom(size); }
  bool MakeRoom(std::size_t size);
  void Op(EventOp op);
  void Name(EventOp op, QualifiedName name, char extra = 0);
  void Data(EventOp op, std::string_view data) {
    if (block_.bytes.size() - block_.used >= EventBlockWriter::kDataHeader + data.size()) [[likely]] {
      EventBlockWriter::Data(block_, op, data);
    } else {
      DataInPieces(op, data);
    }
  }
  void DataInPieces(EventOp op, std::string_view data);
  std::size_t NumberOf(const char* prefix, const char* local);
  void Run();
  void Join();

  // Used by the second thread only, and written at every event there: on cache lines
  // of their own, away from this object's start, which the parsing thread reads at
  // every event to make the call.
  alignas(64) TreeShaper shaper_;
  NameTable walkNames_;
  alignas(64) BlockQueue queue_;
  // The block being filled, written at every event by the parsing thread: on a cache
  // line of its own, so that the other thread's work does not keep taking it away.
  alignas(64) EventBlock block_;
  bool stopped_ = false;   // the walk stopped: further events are dropped

  // The numbers of the interned names sent so far (see NameTable), found by the
  // addresses of the parser's copy.
  static constexpr std::size_t kNoNumber = static_cast<std::size_t>(-1);
  struct NameSlot {
    const char* local = nullptr;
    const char* prefix = nullptr;
    std::size_t number = kNoNumber;
  };
  static constexpr int kSlotBits = 13;  // twice NameTable::kMaxNames, so never full
  std::vector<NameSlot> slots_;
  std::size_t namesSent_ = 0;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace tessaline
