// Turns the content the parser reports (element starts and ends, character data in
// pieces, CDATA sections, comments, processing instructions) into the nodes of the
// document tree: which elements have children, which character data is a text node.
// The reader feeds it directly, or through a block of recorded events on another
// thread; either way it sees the same content in the same order.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/xml_events.h"

namespace tessaline {

class TreeShaper final : public ContentHandler {
 public:
  explicit TreeShaper(XmlEventHandler& handler) : handler_(handler) {}

  void StartElement(const char* prefix, const char* local, SpaceRule space, bool interned) override;
  // The same, for a name already measured (events replayed from a block).
  void StartElement(QualifiedName name, SpaceRule space);
  void EndElement() override;
  void Characters(std::string_view text) override;
  void CdataData(std::string_view text) override;
  void CdataEnd() override;
  void BeginLeaf(QualifiedName name) override;
  void LeafData(std::string_view value) override;
  void EndLeaf() override;
  void StartAttribute(const char* prefix, const char* local, bool interned) override;
  // The same, for a name already measured.
  void StartAttribute(QualifiedName name);
  void AttributeData(std::string_view value) override;
  void EndAttribute() override;
  void Attribute(const char* prefix, const char* local, bool interned, std::string_view value) override;

 private:
  void ResolveHeld();
  void CloseCdata();
  void FlushText();
  void BeforeMarkup();

  XmlEventHandler& handler_;

  // The innermost open element's name, the only one ever told again.
  QualifiedName TopName() const;

  // The open elements: depth 1 is the root; the reader refuses deeper nesting. Their
  // names lie one after the other in nameStack_, so that a start costs no allocation.
  struct OpenElement {
    std::size_t NameStart = 0;
    std::size_t PrefixSize = 0;
    bool Preserve = false;  // xml:space="preserve" is in scope
  };
  int depth_ = 0;
  std::array<OpenElement, kMaxElementDepth + 1> open_{};
  std::string nameStack_;

  // An element whose start was read but not yet told: whether it has children shows
  // with the next event.
  bool holding_ = false;

  // Character data read since the last markup. Once it is known to be a node it
  // streams to the handler; until then it is blanks only, held in text_.
  bool inText_ = false;
  bool textStreaming_ = false;
  std::string text_;

  bool inCdata_ = false;

  // The name "@NAME" of the attribute being told.
  std::string attributeName_;
};

}  // namespace tessaline
