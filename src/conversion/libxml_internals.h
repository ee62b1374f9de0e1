// Everything the reader takes from libxml2 beyond its documented SAX interface: fields
// of the parser context and of its input, the way errors are classed, and the wording
// of a few messages. Each item says what it relies on. They were checked against the
// 2.9 series (Debian 12 ships 2.9.14); any other series stops the build below, so that
// a new release is looked at here, item by item, instead of failing quietly elsewhere.
// (2.12, for one, passes the error callback a const error and hides the context's
// fields behind functions.)
#pragma once

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlversion.h>

#include <string>
#include <string_view>

#if LIBXML_VERSION < 20900 || LIBXML_VERSION >= 21000
#error "libxml2 " LIBXML_DOTTED_VERSION " is not a 2.9 release: check each item of libxml_internals.h against it, then widen this range"
#endif

namespace tessaline::libxml {

// The structured error callback's error: not const before 2.12.
using Error = xmlErrorPtr;

// The reader's own state rides in the context's _private field, which the library
// leaves to the application; an entity's content is parsed in a context of its own
// that carries the same pointer.
inline void* PrivateData(xmlParserCtxtPtr ctxt) { return ctxt->_private; }
inline void SetPrivateData(xmlParserCtxtPtr ctxt, void* data) { ctxt->_private = data; }

// Names in the parser's dictionary are interned, and the context keeps the "xml"
// prefix at hand (str_xml): a prefix is "xml" when it is that very pointer.
inline bool IsXmlPrefix(xmlParserCtxtPtr ctxt, const xmlChar* prefix) {
  return prefix != nullptr && prefix == ctxt->str_xml;
}

// Without entity substitution (never asked for: it would load external entities),
// startElementNs reports an attribute's value normalized, but with two kinds of
// reference left in it for the tree builder to resolve (xmlParseAttValueComplex): "&#38;"
// for an ampersand, however written, and "&name;" for each reference to a declared
// general entity. The reader expands them itself (attribute_value.h); a value without
// "&" is final.
inline bool AttributeValueHasReferences(std::string_view value) { return value.find('&') != std::string_view::npos; }

// The document stub of the SAX2 handlers (myDoc) holds the entities that the document
// type declares.
inline xmlDocPtr Declarations(xmlParserCtxtPtr ctxt) { return ctxt->myDoc; }

// inSubset is non-zero while the document type declaration is read.
inline bool InDocumentType(xmlParserCtxtPtr ctxt) { return ctxt->inSubset != 0; }

struct Position {
  long line = 0;
  long column = 0;
};

// Where the context reads now (its input's line and col fields).
inline Position CurrentPosition(xmlParserCtxtPtr ctxt) {
  if (ctxt == nullptr || ctxt->input == nullptr) return {};
  return {ctxt->input->line, ctxt->input->col};
}

// Where an error stands: the column travels in int2.
inline Position ErrorPosition(const xmlError& error) { return {error.line, error.int2}; }

// The context an error was found in (null for errors without one).
inline xmlParserCtxtPtr ErrorContext(const xmlError& error) { return static_cast<xmlParserCtxtPtr>(error.ctxt); }

// The push parser hands a CDATA section over in pieces straight from its input buffer
// (input->base to input->end, already in UTF-8); the section's last piece is the one
// that "]]>" follows there. A piece from anywhere else (an entity's replacement text,
// the empty string of an empty section) is whole.
inline bool EndsCdataSection(xmlParserCtxtPtr ctxt, const xmlChar* value, int size) {
  const xmlParserInputPtr input = ctxt->input;
  if (size == 0 || input == nullptr || value < input->base || value >= input->end) return true;
  const xmlChar* after = value + size;
  return after + 3 <= input->end && after[0] == ']' && after[1] == ']' && after[2] == '>';
}

// Bytes the input's encoding can't decode stop the push parser without an error of
// its own: it only sets its state (instate) to the end.
inline bool StoppedWithoutError(xmlParserCtxtPtr ctxt) { return ctxt->instate == XML_PARSER_EOF; }

// The encoding the document declared or the parser detected.
inline const xmlChar* InputEncoding(xmlParserCtxtPtr ctxt) {
  if (ctxt->encoding != nullptr) return ctxt->encoding;
  return ctxt->input != nullptr ? ctxt->input->encoding : nullptr;
}

// The flags the parser clears at a well-formedness or namespace error.
inline bool FoundFault(xmlParserCtxtPtr ctxt) { return ctxt->wellFormed == 0 || ctxt->nsWellFormed == 0; }

// Stops a context for good, as after a well-formedness error, so that it looks up no
// entity any more.
inline void StopAsMalformed(xmlParserCtxtPtr ctxt) {
  ctxt->wellFormed = 0;
  xmlStopParser(ctxt);
}

// Frees a push parser's context and the document stub its SAX2 handlers keep the
// document type declaration in (myDoc).
inline void FreeContext(xmlParserCtxtPtr ctxt) {
  if (ctxt->myDoc != nullptr) xmlFreeDoc(ctxt->myDoc);
  ctxt->myDoc = nullptr;
  xmlFreeParserCtxt(ctxt);
}

// Validity errors and warnings reach the error callback as well as well-formedness
// errors; only these refuse a document: a fatal error (the library's level for every
// well-formedness error) or an error of the namespace domain (namespace
// well-formedness, which the library reports one level lower).
bool RefusesDocument(const xmlError& error);

// A reference to a general entity that is not declared, where the document has
// parameter entity references or an external subset: only a validity error then, which
// the library reports at the error level with the code of a warning. The name is in
// str1.
bool IsUndeclaredEntity(const xmlError& error);
std::string_view EntityName(const xmlError& error);

// Errors known by their message only, as the library gives them no code of their own.
// A value, comment or declaration longer than the library's limit ("Huge input lookup").
bool IsHugeInput(const xmlError& error);
// The byte values of a UTF-8 decoding error ("... Bytes: 0xC3 0x28 ..."), empty when
// the message is not that one.
std::string Utf8ErrorBytes(const xmlError& error);

}  // namespace tessaline::libxml
