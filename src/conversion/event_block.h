// The parser's content events packed into blocks of bytes, so that they can be handed to
// another thread in bulk and replayed there in the same order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/xml_events.h"

namespace tessaline {

// One block: a run of content events (see ContentHandler), each an operation byte
// and, where it has one, its payload (a byte of detail and lengths as 32-bit numbers
// for names, then the bytes). Names and data are copied, so a block does not depend
// on the parser's buffers.
struct EventBlock {
  std::vector<char> Bytes;  // storage; only the first `Used` bytes are events
  std::size_t Used = 0;
};

enum class EventOp : char {
  StartElement = 1,  // followed by the SpaceRule
  EndElement,
  Characters,
  CdataData,
  CdataEnd,
  BeginLeaf,
  LeafData,
  EndLeaf,
  DefineName,         // a name and its number, the next in the NameTable
  StartNamedElement,  // followed by the SpaceRule and a name's number
  StartAttribute,
  StartNamedAttribute,  // as StartNamedElement, its detail byte unused
  AttributeData,
  EndAttribute,
};

// The element names defined so far, in order of their numbers: a document uses few
// names many times, so each is sent once and then only its number.
class NameTable {
 public:
  static constexpr std::size_t kMaxNames = 4096;
  using Number = std::uint16_t;

  QualifiedName operator[](std::size_t number) const { return names_[number]; }
  void Add(QualifiedName name) {
    // A deque keeps every string where it is, so that the views stay valid.
    const std::string& text = text_.emplace_back(std::string(name.Prefix) + std::string(name.Local));
    const std::string_view all(text);
    names_.push_back({all.substr(0, name.Prefix.size()), all.substr(name.Prefix.size())});
  }

 private:
  std::deque<std::string> text_;
  std::vector<QualifiedName> names_;
};

// Appends events to a block. The caller makes room first: a name must fit whole,
// while data may be cut anywhere (every piece of data is taken as it comes).
class EventBlockWriter {
 public:
  static constexpr std::size_t kNameHeader = 2 + 2 * sizeof(std::uint32_t);
  static constexpr std::size_t kDataHeader = 1 + sizeof(std::uint32_t);

  static std::size_t NameSize(QualifiedName name) { return kNameHeader + name.Prefix.size() + name.Local.size(); }

  static void Op(EventBlock& block, EventOp op) { block.Bytes[block.Used++] = static_cast<char>(op); }

  static void Name(EventBlock& block, EventOp op, QualifiedName name, char extra = 0) {
    char* at = block.Bytes.data() + block.Used;
    *at++ = static_cast<char>(op);
    *at++ = extra;
    at = Length(at, name.Prefix.size());
    at = Length(at, name.Local.size());
    at = Copy(at, name.Prefix);
    at = Copy(at, name.Local);
    block.Used = static_cast<std::size_t>(at - block.Bytes.data());
  }

  static constexpr std::size_t kNumberedSize = 2 + sizeof(NameTable::Number);

  static void Numbered(EventBlock& block, EventOp op, std::size_t number, char extra) {
    char* at = block.Bytes.data() + block.Used;
    *at++ = static_cast<char>(op);
    *at++ = extra;
    const auto value = static_cast<NameTable::Number>(number);
    std::memcpy(at, &value, sizeof value);
    block.Used += kNumberedSize;
  }

  static void Data(EventBlock& block, EventOp op, std::string_view data) {
    char* at = block.Bytes.data() + block.Used;
    *at++ = static_cast<char>(op);
    at = Length(at, data.size());
    at = Copy(at, data);
    block.Used = static_cast<std::size_t>(at - block.Bytes.data());
  }

 private:
  static char* Length(char* at, std::size_t length) {
    const auto value = static_cast<std::uint32_t>(length);
    std::memcpy(at, &value, sizeof value);
    return at + sizeof value;
  }
  // Most names and text pieces are a few bytes long: those are copied with two
  // overlapping loads and stores instead of a call to memcpy.
  static char* Copy(char* at, std::string_view text) {
    const char* from = text.data();
    const std::size_t n = text.size();
    if (n >= 8 && n <= 16) {
      CopyWord<std::uint64_t>(at, from);
      CopyWord<std::uint64_t>(at + n - 8, from + n - 8);
    } else if (n >= 4 && n < 8) {
      CopyWord<std::uint32_t>(at, from);
      CopyWord<std::uint32_t>(at + n - 4, from + n - 4);
    } else if (n > 16) {
      std::memcpy(at, from, n);
    } else {
      for (std::size_t i = 0; i < n; ++i) at[i] = from[i];
    }
    return at + n;
  }
  template <class Word>
  static void CopyWord(char* to, const char* from) {
    Word word;
    std::memcpy(&word, from, sizeof word);
    std::memcpy(to, &word, sizeof word);
  }
};

// Calls handler for every event in the block, in order; names defined on the way are
// added to names. A template, so that calls on a final handler class go straight to it.
template <class Handler>
void ReplayEvents(const EventBlock& block, Handler& handler, NameTable& names) {
  const char* at = block.Bytes.data();
  const char* const end = at + block.Used;
  auto length = [&at] {
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return static_cast<std::size_t>(value);
  };
  auto text = [&at](std::size_t size) {
    const std::string_view view(at, size);
    at += size;
    return view;
  };
  while (at < end) {
    const auto op = static_cast<EventOp>(*at++);
    switch (op) {
      case EventOp::StartNamedElement: {
        const auto extra = *at++;
        NameTable::Number number;
        std::memcpy(&number, at, sizeof number);
        at += sizeof number;
        handler.StartElement(names[number], static_cast<SpaceRule>(extra));
        break;
      }
      case EventOp::StartNamedAttribute: {
        ++at;
        NameTable::Number number;
        std::memcpy(&number, at, sizeof number);
        at += sizeof number;
        handler.StartAttribute(names[number]);
        break;
      }
      case EventOp::StartElement:
      case EventOp::DefineName:
      case EventOp::BeginLeaf:
      case EventOp::StartAttribute: {
        const auto extra = *at++;
        const std::size_t prefixSize = length();
        const std::size_t localSize = length();
        const std::string_view prefix = text(prefixSize);
        const QualifiedName name{prefix, text(localSize)};
        if (op == EventOp::StartElement) {
          handler.StartElement(name, static_cast<SpaceRule>(extra));
        } else if (op == EventOp::DefineName) {
          names.Add(name);
        } else if (op == EventOp::StartAttribute) {
          handler.StartAttribute(name);
        } else {
          handler.BeginLeaf(name);
        }
        break;
      }
      case EventOp::EndElement: handler.EndElement(); break;
      case EventOp::Characters: handler.Characters(text(length())); break;
      case EventOp::CdataData: handler.CdataData(text(length())); break;
      case EventOp::CdataEnd: handler.CdataEnd(); break;
      case EventOp::LeafData: handler.LeafData(text(length())); break;
      case EventOp::EndLeaf: handler.EndLeaf(); break;
      case EventOp::AttributeData: handler.AttributeData(text(length())); break;
      case EventOp::EndAttribute: handler.EndAttribute(); break;
    }
  }
}

}  // namespace tessaline
