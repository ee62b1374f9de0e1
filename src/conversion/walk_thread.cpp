#include "conversion/walk_thread.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace tessaline {
namespace {

// Small enough to stay in the processors' caches, big enough that handing a block
// over is rare; four of them let either side run a little ahead.
constexpr std::size_t kBlockSize = 128 * 1024;
constexpr std::size_t kBlockCount = 4;

QualifiedName Measured(const char* prefix, const char* local) {
  return {prefix == nullptr ? std::string_view{} : std::string_view(prefix), local};
}

}  // namespace

WalkThread::WalkThread(XmlEventHandler& nodes)
    : shaper_(nodes), queue_(kBlockCount, kBlockSize), slots_(std::size_t{1} << kSlotBits) {
  queue_.TakeEmpty(block_);
  thread_ = std::thread([this] { Run(); });
}

WalkThread::~WalkThread() { Stop(); }

void WalkThread::Run() {
  try {
    EventBlock block;
    while (queue_.TakeFull(block)) {
      ReplayEvents(block, shaper_, walkNames_);
      queue_.GiveBack(std::move(block));
    }
  } catch (...) {
    // Handed to the parsing thread by Finish, as if the walk had run there.
    failure_ = std::current_exception();
    queue_.Stop();
  }
}

void WalkThread::Join() {
  if (thread_.joinable()) thread_.join();
}

void WalkThread::Finish() {
  if (!stopped_ && block_.used > 0) queue_.PushFull(std::move(block_));
  block_ = {};
  queue_.Close();
  Join();
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void WalkThread::Stop() {
  queue_.Stop();
  Join();
}

bool WalkThread::MakeRoom(std::size_t size) {
  if (stopped_) return false;
  if (block_.used > 0) queue_.PushFull(std::move(block_));
  block_ = {};
  if (!queue_.TakeEmpty(block_)) {
    stopped_ = true;
    return false;
  }
  // Only a name longer than a block needs more; the parser limits names.
  if (block_.bytes.size() < size) block_.bytes.resize(size);
  return true;
}

void WalkThread::Op(EventOp op) {
  if (Room(1)) EventBlockWriter::Op(block_, op);
}

void WalkThread::Name(EventOp op, QualifiedName name, char extra) {
  if (Room(EventBlockWriter::NameSize(name))) EventBlockWriter::Name(block_, op, name, extra);
}

// Data longer than what is left of the block is cut into several pieces.
void WalkThread::DataInPieces(EventOp op, std::string_view data) {
  do {
    if (!Room(EventBlockWriter::kDataHeader + 1)) return;
    const std::size_t room = block_.bytes.size() - block_.used - EventBlockWriter::kDataHeader;
    const std::size_t piece = std::min(room, data.size());
    EventBlockWriter::Data(block_, op, data.substr(0, piece));
    data.remove_prefix(piece);
  } while (!data.empty());
}

// The number of an interned name, sending the name first when it is new; kNoNumber
// when the name is to be sent whole.
std::size_t WalkThread::NumberOf(const char* prefix, const char* local) {
  const auto address = reinterpret_cast<std::uintptr_t>(local);
  constexpr std::size_t kMask = (std::size_t{1} << kSlotBits) - 1;
  std::size_t at = static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits));
  for (;; at = (at + 1) & kMask) {
    NameSlot& slot = slots_[at];
    if (slot.number == kNoNumber) break;
    if (slot.local == local && slot.prefix == prefix) return slot.number;
  }
  const QualifiedName name = Measured(prefix, local);
  if (namesSent_ == NameTable::kMaxNames || !Room(EventBlockWriter::NameSize(name))) return kNoNumber;
  EventBlockWriter::Name(block_, EventOp::DefineName, name);
  slots_[at] = {local, prefix, namesSent_};
  return namesSent_++;
}

void WalkThread::StartElement(const char* prefix, const char* local, SpaceRule space, bool interned) {
  const std::size_t number = interned ? NumberOf(prefix, local) : kNoNumber;
  if (number == kNoNumber) {
    Name(EventOp::StartElement, Measured(prefix, local), static_cast<char>(space));
  } else if (Room(EventBlockWriter::kNumberedSize)) {
    EventBlockWriter::Numbered(block_, EventOp::StartNamedElement, number, static_cast<char>(space));
  }
}
void WalkThread::EndElement() { Op(EventOp::EndElement); }
void WalkThread::Characters(std::string_view text) { Data(EventOp::Characters, text); }
void WalkThread::CdataData(std::string_view text) { Data(EventOp::CdataData, text); }
void WalkThread::CdataEnd() { Op(EventOp::CdataEnd); }
void WalkThread::BeginLeaf(QualifiedName name) { Name(EventOp::BeginLeaf, name); }
void WalkThread::LeafData(std::string_view value) { Data(EventOp::LeafData, value); }
void WalkThread::EndLeaf() { Op(EventOp::EndLeaf); }

}  // namespace tessaline
