// Reads an XML document pushed in pieces and reports it as the node events of the
// document tree the flattening walk expects.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tessaline {

// A name as written in the file: "prefix:local", or just "local" when prefix is empty.
struct QualifiedName {
  std::string_view prefix;
  std::string_view local;
};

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

struct ParseError {
  std::string reason;
  long line = 0;    // 1-based
  long column = 0;  // 1-based
};

// Element nesting deeper than this is refused.
inline constexpr int kMaxElementDepth = 256;

struct ReaderState;
class EventRecorder;

class XmlReader {
 public:
  // attributes: each element's attributes are told too, as if each were a first child
  // element "@NAME" holding one text node, its value (see ContentHandler).
  explicit XmlReader(XmlEventHandler& handler, bool attributes = false);
  // Records the content into event blocks, for another thread to shape and walk.
  explicit XmlReader(EventRecorder& recorder, bool attributes = false);
  ~XmlReader();
  XmlReader(const XmlReader&) = delete;
  XmlReader& operator=(const XmlReader&) = delete;

  // Parses the next piece of the document. Returns false once the document failed.
  bool Feed(const char* data, std::size_t size);
  // Ends the document. Returns true when the whole document was well-formed.
  bool Finish();

  bool Failed() const;
  // The first error found.
  const ParseError& Error() const;

 private:
  void Initialise();

  ReaderState* state_;
};

}  // namespace tessaline
