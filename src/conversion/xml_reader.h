// Reads an XML document pushed in pieces and reports it as the node events of the
// document tree the flattening walk expects.
#pragma once

#include <cstddef>
#include <string>

#include "conversion/xml_events.h"

namespace tessaline {

struct ParseError {
  std::string Reason;
  long Line = 0;    // 1-based
  long Column = 0;  // 1-based
};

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
