#include "conversion/event_recorder.h"

#include <algorithm>

namespace tessaline {
EventRecorder::EventRecorder() : slots_(std::size_t{1} << kSlotBits) {}

// Data longer than what is left of the block is cut into several pieces.
void EventRecorder::DataInPieces(EventOp op, std::string_view data) {
  do {
    if (!Room(EventBlockWriter::kDataHeader + 1)) return;
    const std::size_t room = block_.Bytes.size() - block_.Used - EventBlockWriter::kDataHeader;
    const std::size_t piece = std::min(room, data.size());
    EventBlockWriter::Data(block_, op, data.substr(0, piece));
    data.remove_prefix(piece);
  } while (!data.empty());
}

void EventRecorder::StartUnnumbered(EventOp op, const char* prefix, const char* local, SpaceRule space) {
  const QualifiedName name = MeasuredName(prefix, local);
  if (Room(EventBlockWriter::NameSize(name))) {
    EventBlockWriter::Name(block_, op, name, static_cast<char>(space));
  }
}

std::size_t EventRecorder::DefineName(const char* prefix, const char* local, std::size_t slot) {
  const QualifiedName name = MeasuredName(prefix, local);
  if (namesSent_ == NameTable::kMaxNames || !Room(EventBlockWriter::NameSize(name))) return kNoNumber;
  EventBlockWriter::Name(block_, EventOp::DefineName, name);
  slots_[slot] = {local, prefix, namesSent_};
  return namesSent_++;
}

}  // namespace tessaline
