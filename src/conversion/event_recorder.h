// Records the parser's content events into event blocks, for another thread to replay.
// Every event of a big document passes here, so what each one takes is inline: the
// reader's callbacks write straight into the block, and only handing a full block over
// goes through NextBlock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "conversion/event_block.h"
#include "conversion/xml_events.h"

namespace tessaline {

class EventRecorder {
 public:
  EventRecorder();
  virtual ~EventRecorder() = default;
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  // The content events, as ContentHandler has them.
  void StartElement(const char* prefix, const char* local, SpaceRule space, bool interned) {
    const std::size_t number = interned ? NumberOf(prefix, local) : kNoNumber;
    if (number == kNoNumber) {
      StartUnnumbered(EventOp::StartElement, prefix, local, space);
    } else if (Room(EventBlockWriter::kNumberedSize)) {
      EventBlockWriter::Numbered(block_, EventOp::StartNamedElement, number, static_cast<char>(space));
    }
  }
  void EndElement() { Op(EventOp::EndElement); }
  void Characters(std::string_view text) { Data(EventOp::Characters, text); }
  void CdataData(std::string_view text) { Data(EventOp::CdataData, text); }
  void CdataEnd() { Op(EventOp::CdataEnd); }
  void BeginLeaf(QualifiedName name) {
    if (Room(EventBlockWriter::NameSize(name))) EventBlockWriter::Name(block_, EventOp::BeginLeaf, name);
  }
  void LeafData(std::string_view value) { Data(EventOp::LeafData, value); }
  void EndLeaf() { Op(EventOp::EndLeaf); }
  void StartAttribute(const char* prefix, const char* local, bool interned) {
    const std::size_t number = interned ? NumberOf(prefix, local) : kNoNumber;
    if (number == kNoNumber) {
      StartUnnumbered(EventOp::StartAttribute, prefix, local, SpaceRule::Inherit);
    } else if (Room(EventBlockWriter::kNumberedSize)) {
      EventBlockWriter::Numbered(block_, EventOp::StartNamedAttribute, number, 0);
    }
  }
  void AttributeData(std::string_view value) { Data(EventOp::AttributeData, value); }
  void EndAttribute() { Op(EventOp::EndAttribute); }
  // Attribute-heavy documents have several per element: the usual one, a numbered name
  // and a short value, is written with one look at the room left.
  void Attribute(const char* prefix, const char* local, bool interned, std::string_view value) {
    const std::size_t number = interned ? NumberOf(prefix, local) : kNoNumber;
    const std::size_t size = EventBlockWriter::kNumberedSize + EventBlockWriter::kDataHeader + value.size() + 1;
    if (number != kNoNumber && block_.Bytes.size() - block_.Used >= size) [[likely]] {
      EventBlockWriter::Numbered(block_, EventOp::StartNamedAttribute, number, 0);
      EventBlockWriter::Data(block_, EventOp::AttributeData, value);
      EventBlockWriter::Op(block_, EventOp::EndAttribute);
      return;
    }
    StartAttribute(prefix, local, interned);
    AttributeData(value);
    EndAttribute();
  }

 protected:
  // Hands block_ over when it holds events and puts an empty block of at least size
  // bytes in its place. False when no more events are to be recorded.
  virtual bool NextBlock(std::size_t size) = 0;

  // The block being filled.
  EventBlock block_;

 private:
  static constexpr std::size_t kNoNumber = static_cast<std::size_t>(-1);

  bool Room(std::size_t size) { return block_.Bytes.size() - block_.Used >= size || NextBlock(size); }
  void Op(EventOp op) {
    if (Room(1)) EventBlockWriter::Op(block_, op);
  }
  void Data(EventOp op, std::string_view data) {
    if (block_.Bytes.size() - block_.Used >= EventBlockWriter::kDataHeader + data.size()) [[likely]] {
      EventBlockWriter::Data(block_, op, data);
    } else {
      DataInPieces(op, data);
    }
  }
  void DataInPieces(EventOp op, std::string_view data);
  void StartUnnumbered(EventOp op, const char* prefix, const char* local, SpaceRule space);

  // The number of an interned name, found by the addresses of the parser's copy;
  // a name not seen before is defined first. kNoNumber when the name is to be sent
  // whole.
  std::size_t NumberOf(const char* prefix, const char* local) {
    const auto address = reinterpret_cast<std::uintptr_t>(local);
    std::size_t at = static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits));
    for (;; at = (at + 1) & kSlotMask) {
      const NameSlot& slot = slots_[at];
      if (slot.Local == local && slot.Prefix == prefix) [[likely]]
        return slot.Number;
      if (slot.Number == kNoNumber) return DefineName(prefix, local, at);
    }
  }
  std::size_t DefineName(const char* prefix, const char* local, std::size_t slot);

  // The numbers of the interned names sent so far (see NameTable), by address.
  struct NameSlot {
    const char* Local = nullptr;
    const char* Prefix = nullptr;
    std::size_t Number = kNoNumber;
  };
  static constexpr int kSlotBits = 13;  // twice NameTable::kMaxNames, so never full
  static constexpr std::size_t kSlotMask = (std::size_t{1} << kSlotBits) - 1;
  std::vector<NameSlot> slots_;
  std::size_t namesSent_ = 0;
};

}  // namespace tessaline
