// The events a document is told in. The reader reports the parser's content
// (ContentHandler) to the tree shaper, directly or through recorded event blocks; the
// shaper turns it into the nodes of the document tree (XmlEventHandler) that the
// flattening walk consumes.
#pragma once

#include <string_view>

namespace tessaline {

// A name as written in the file: "prefix:local", or just "local" when prefix is empty.
struct QualifiedName {
  std::string_view Prefix;
  std::string_view Local;
};

// A name given as the parser has it (see ContentHandler::StartElement), measured.
inline QualifiedName MeasuredName(const char* prefix, const char* local) {
  return {prefix == nullptr ? std::string_view{} : std::string_view(prefix), local};
}

// Element nesting deeper than this is refused.
inline constexpr int kMaxElementDepth = 256;

// What an element's xml:space attribute says about the blanks in it.
enum class SpaceRule : char { Inherit, Preserve, Default };

// The tree, told in document order. Only what lies inside the root element is told.
// Text comes in one or more pieces between BeginText and EndText; so may the value of
// a leaf (a CDATA section is long enough to arrive in parts).
class XmlEventHandler {
 public:
  virtual ~XmlEventHandler() = default;
  // An element with at least one child; EndParent closes it.
  virtual void StartParent(QualifiedName name) = 0;
  virtual void EndParent() = 0;
  // A node without children: an empty element, a comment ("#comment"), a CDATA section
  // ("#cdata-section") or a processing instruction (its target).
  virtual void BeginLeaf(QualifiedName name) = 0;
  // An element without children, told apart from the other leaves (a processing
  // instruction's target looks like an element's name); otherwise as BeginLeaf.
  virtual void BeginEmptyElement(QualifiedName name) { BeginLeaf(name); }
  virtual void LeafData(std::string_view value) = 0;
  virtual void EndLeaf() = 0;
  // A text node: adjacent character data with references replaced.
  virtual void BeginText() = 0;
  virtual void TextData(std::string_view text) = 0;
  virtual void EndText() = 0;
};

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

}  // namespace tessaline
