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

#include "conversion/xml_reader.h"

namespace tessaline {

// What an element's xml:space attribute says about the blanks in it.
enum class SpaceRule : char { Inherit, Preserve, Default };

// A name given as the parser has it (see ContentHandler::StartElement), measured.
inline QualifiedName MeasuredName(const char* prefix, const char* local) {
  return {prefix == nullptr ? std::string_view{} : std::string_view(prefix), local};
}

// The content inside the root element, in document order, as the parser reports it.
class ContentHandler {
 public:
  virtual ~ContentHandler() = default;
  // An element's start, its name in two NUL-terminated parts as the parser has them:
  // prefix (null when there is none) and local. interned: the name's bytes belong to
  // the parser's dictionary, which keeps one copy of each name, unchanged, for as long
  // as the reader lives; so the same name always comes at the same addresses.
  virtual void StartElement(const char* prefix, const char* local, SpaceRule space, bool interned) = 0;
  virtual void EndElement() = 0;
  // Character data with references replaced, in pieces cut anywhere.
  virtual void Characters(std::string_view text) = 0;
  // A piece of a CDATA section; the first piece opens the section, CdataEnd closes it.
  virtual void CdataData(std::string_view text) = 0;
  virtual void CdataEnd() = 0;
  // A comment ("#comment") or a processing instruction (its target), its value in pieces.
  virtual void BeginLeaf(QualifiedName name) = 0;
  virtual void LeafData(std::string_view value) = 0;
  virtual void EndLeaf() = 0;
  // An attribute of the element just started, its name as StartElement's, its value in
  // pieces. It stands in the tree as a first child element "@NAME" that holds one text
  // node, the value, even an empty or blank one.
  virtual void StartAttribute(const char* prefix, const char* local, bool interned) = 0;
  virtual void AttributeData(std::string_view value) = 0;
  virtual void EndAttribute() = 0;
  // The three at once, for a value in one piece.
  virtual void Attribute(const char* prefix, const char* local, bool interned, std::string_view value) = 0;
};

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
    std::size_t nameStart = 0;
    std::size_t prefixSize = 0;
    bool preserve = false;  // xml:space="preserve" is in scope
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
