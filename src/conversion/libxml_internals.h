// Everything the reader takes from libxml2 beyond its documented SAX interface: fields
// of the parser context and of its input, the way errors are classed, and the wording
// of a few messages. Each item says what it relies on, and the release series from
// 2.9 to 2.15 are told apart here and nowhere else, so that the reader behaves the same
// on each of them. Built and tested here: 2.9.14 (Debian 12) and 2.15
// (scripts/build-libxml2); the series between were checked against their release notes
// and headers.
//
// Which items take another form, by series (a blank: as in the column before; 2.10
// takes every item as 2.9 does):
//
//   item                  2.9, 2.10          2.11             2.12            2.13            2.14             2.15
//   Error (callback)      xmlError*                           const xmlError*
//   Private data          _private field                                                      xmlCtxtGet/
//                                                                                             SetPrivate
//   InDocumentType        inSubset field                                                                       xmlCtxtIsInSubset
//   CurrentPosition,      inputTab[0] line,                                                                    xmlCtxtGetInput-
//   InEntityContent       col; inputNr                                                                         Position
//   StoppedWithoutError   instate == EOF                                                      xmlCtxtIsStopped
//   FoundFault            wellFormed,                                                         xmlCtxtGetStatus
//                         nsWellFormed
//   StopAsMalformed       wellFormed = 0 and                                                  xmlStopParser
//                         xmlStopParser                                                       alone
//   InputEncoding         encoding field,                                                     xmlCtxtGetDecla-
//                         else the input's                                                    redEncoding, else
//                                                                                             the decoder's name
//   SetDefaultGeneric-    xmlThrDefSetGene-                                   (none: ThrDef
//   ErrorFunc             ricErrorFunc                                        deprecated)
//   Classify: entity      ENTITY_LOOP        RESOURCE_LIMIT
//   guard                                    "amplification"
//   Classify: value too   INTERNAL_ERROR     RESOURCE_LIMIT
//   long                  "Huge input lookup" (not "Excessive depth")
//   Classify: end of      DOCUMENT_END                        TAG_NOT_FINISHED,
//   input                                                     DOCUMENT_EMPTY
//                                                             "Start tag expected\n"
//   Classify: file ends   INTERNAL_ERROR                      INVALID_CHAR
//   inside a character                                        "Incomplete UTF-8..."
//   Classify: undecod-    none: the parser                    INVALID_ENCODING
//   able bytes            just stops                          (Undecodable)
//   Utf8ErrorBytes        the message's                       INVALID_ENCODING, the
//                         "Bytes: 0x.."                       input's bytes at cur
//   CommonWording         internal errors:                    surrogates, U+FFFE/F:
//                         markup in content,                  "Char 0x.. out of allowed
//                         in the subset; never                range"; C0 controls by
//                         allowed characters                  the markup, as 2.9 does
//                         at the end, in CDATA
//   ColumnShift           none                                -1 after "<" of markup in
//                                                             content; -2 after "<!" of
//                                                             a declaration that is none;
//                                                             2.13: +1 or +2 after an
//                                                             entity value's quote
//   NeverAllowed-         none                                CDATA: back to the start
//   CharacterPosition                                         of the section's text;
//                                                             entity value: at the
//                                                             character
//   ShortOfAnyMarkup      false                               one byte, no markup
//   kEndCheckReadsLast-   false                               true
//   Byte
//   UndecodablePosition   where the parser                    after the last '>'
//                         stopped                             decoded
//   Classify: CDATA at    DOCUMENT_END                        CDATA_NOT_FINISHED
//   the end; Unfinished-  after "<![CDATA["                   before "<![CDATA["
//   CdataPosition
//   IsUndeclaredEntity    WAR_UNDECLARED_ENTITY at level                      ... or warning
//                         error
//   ReplacementText       entity content                                      made from orig
//                                                                             when it holds CR
//
// The same in every series: IsXmlPrefix (the string, as str_xml is deprecated from
// 2.14), Declarations (myDoc), ErrorPosition (line, int2), ErrorContext, EndsCdataSection
// (from 2.14 each section comes whole, from a buffer of its own, which the test already
// takes as whole), AttributeValueHasReferences, FreeContext, RefusesDocument, UnreadBytes
// (the document input's cur and end).
// The first release of a change is the one whose release notes list it; where they
// don't (2.11 to 2.13), the change is put at the series that reworked that part.
//
// A later release builds with a warning: it was not tried, and each item above is to be
// looked at again when it is.
#pragma once

#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlversion.h>

#include <string>
#include <string_view>

#if LIBXML_VERSION < 20900
#error "libxml2 " LIBXML_DOTTED_VERSION " is older than 2.9, the oldest release this reader supports"
#elif LIBXML_VERSION >= 21600 && defined(_MSC_VER)
// Visual C++ has no #warning.
#pragma message( \
    "warning: libxml2 releases after 2.15 are untested: check each item of libxml_internals.h against this one")
#elif LIBXML_VERSION >= 21600
#warning "libxml2 releases after 2.15 are untested: check each item of libxml_internals.h against this one"
#endif

// The series that changed an item, by their first release.
#define TESSALINE_LIBXML_RESOURCE_LIMIT (LIBXML_VERSION >= 21100)
#define TESSALINE_LIBXML_CONST_ERROR (LIBXML_VERSION >= 21200)
#define TESSALINE_LIBXML_END_CHECKS (LIBXML_VERSION >= 21200)
#define TESSALINE_LIBXML_UNDECLARED_WARNING (LIBXML_VERSION >= 21300)
#define TESSALINE_LIBXML_RAW_ENTITY_LINE_ENDS (LIBXML_VERSION >= 21300)
#define TESSALINE_LIBXML_ACCESSORS (LIBXML_VERSION >= 21400)
#define TESSALINE_LIBXML_POSITION_ACCESSORS (LIBXML_VERSION >= 21500)

namespace tessaline::libxml {

// The structured error callback's error: const from 2.12.
#if TESSALINE_LIBXML_CONST_ERROR
using Error = const xmlError*;
#else
using Error = xmlErrorPtr;
#endif

// The reader's own state rides in the context's _private field, which the library
// leaves to the application; an entity's content is parsed in a context of its own
// that carries the same pointer (up to 2.11; later series parse entities in the
// document's own context).
inline void* PrivateData(xmlParserCtxtPtr ctxt) {
#if TESSALINE_LIBXML_ACCESSORS
  return xmlCtxtGetPrivate(ctxt);
#else
  return ctxt->_private;
#endif
}
inline void SetPrivateData(xmlParserCtxtPtr ctxt, void* data) {
#if TESSALINE_LIBXML_ACCESSORS
  xmlCtxtSetPrivate(ctxt, data);
#else
  ctxt->_private = data;
#endif
}

// A prefix is "xml" (bound to the XML namespace by definition, so never declared).
inline bool IsXmlPrefix(const xmlChar* prefix) {
  return prefix != nullptr && prefix[0] == 'x' && prefix[1] == 'm' && prefix[2] == 'l' && prefix[3] == 0;
}

// An internal entity's replacement text as the XML rules make it: line ends read as
// LF and character references replaced, entity references left as written. Up to 2.12
// that is its content. From 2.13 the content keeps the literal's line ends as written
// (a CR LF stays two characters, where a CR LF written as character references must
// stay two), so the text is made again from the literal as written (orig), with
// scratch holding it.
std::string_view ReplacementText(xmlEntityPtr entity, std::string& scratch);

// Without entity substitution (never asked for: it would load external entities),
// startElementNs reports an attribute's value normalized, but with two kinds of
// reference left in it for the tree builder to resolve (xmlParseAttValueComplex): "&#38;"
// for an ampersand, however written, and "&name;" for each reference to a declared
// general entity. The reader expands them itself (attribute_value.h); a value without
// "&" is final.
inline bool AttributeValueHasReferences(std::string_view value) {
  return value.find('&') != std::string_view::npos;
}

// The document stub of the SAX2 handlers (myDoc) holds the entities that the document
// type declares. (xmlCtxtGetDocument of 2.14 hands the document over and clears the
// field, so the field it is, in every series.)
inline xmlDocPtr Declarations(xmlParserCtxtPtr ctxt) { return ctxt->myDoc; }

// Non-zero while the document type declaration is read.
inline bool InDocumentType(xmlParserCtxtPtr ctxt) {
#if TESSALINE_LIBXML_POSITION_ACCESSORS
  return xmlCtxtIsInSubset(ctxt) != 0;
#else
  return ctxt->inSubset != 0;
#endif
}

struct Position {
  long Line = 0;
  long Column = 0;
};

// Where the context reads now in the document itself (its outermost input's line and
// column: an entity's replacement text, read as an input of its own, has its own).
inline Position CurrentPosition(xmlParserCtxtPtr ctxt) {
  if (ctxt == nullptr) return {};
#if TESSALINE_LIBXML_POSITION_ACCESSORS
  int line = 0;
  int column = 0;
  if (xmlCtxtGetInputPosition(ctxt, 0, nullptr, &line, &column, nullptr) != 0) return {};
  return {line, column};
#else
  if (ctxt->inputNr < 1 || ctxt->inputTab == nullptr || ctxt->inputTab[0] == nullptr) return {};
  return {ctxt->inputTab[0]->line, ctxt->inputTab[0]->col};
#endif
}

// Whether the context reads an entity's replacement text in the content now. Up to 2.11
// that text is parsed in a context of its own; later series push it as an input onto
// the document's context (as every series does with parameter entities in the
// document type declaration).
inline bool InEntityContent(xmlParserCtxtPtr ctxt) {
  if (InDocumentType(ctxt)) return false;
#if TESSALINE_LIBXML_POSITION_ACCESSORS
  return xmlCtxtGetInputPosition(ctxt, 1, nullptr, nullptr, nullptr, nullptr) == 0;
#else
  return ctxt->inputNr > 1;
#endif
}

// At the end of the input, from 2.12, the parser reads a last byte of character data
// that follows the last markup, where up to 2.11 it left a single byte waiting for
// more; so it reports an element left open (or a document without one) after that
// byte. The reader gives the place before it, as before.
inline constexpr bool kEndCheckReadsLastByte = TESSALINE_LIBXML_END_CHECKS;

// Where to place bytes that the input's encoding can't decode. Up to 2.11 the parser
// stopped where it stood: after the last markup decoded before them, as it reads
// character data only once the next markup is in (and the caller takes its place).
// From 2.12 the error comes as soon as the decoder meets them, before the parser has
// read what was decoded, so the place is found the same way in the decoded text.
Position UndecodablePosition(xmlParserCtxtPtr ctxt);

// The bytes of the document's input that the parser has not read yet.
inline std::size_t UnreadBytes(xmlParserCtxtPtr ctxt) {
  if (ctxt->inputNr < 1 || ctxt->inputTab == nullptr || ctxt->inputTab[0] == nullptr) return 0;
  const xmlParserInputPtr input = ctxt->inputTab[0];
  return input->cur == nullptr || input->end == nullptr ? 0 : static_cast<std::size_t>(input->end - input->cur);
}

// Whether the context stands at the "[" that opens a document type declaration's
// internal subset, as it does when it reports the declaration's name and identifiers.
inline bool AtInternalSubset(xmlParserCtxtPtr ctxt) {
  const xmlParserInputPtr input = ctxt->input;
  return input != nullptr && input->cur != nullptr && input->cur < input->end && input->cur[0] == '[';
}

// Where an error stands: the column travels in int2.
inline Position ErrorPosition(const xmlError& error) { return {error.line, error.int2}; }

// The context an error was found in (null for errors without one).
inline xmlParserCtxtPtr ErrorContext(const xmlError& error) { return static_cast<xmlParserCtxtPtr>(error.ctxt); }

// Whether a piece of a CDATA section is its last one. Up to 2.13 the push parser hands
// a section over in pieces straight from its input buffer (input->base to input->end,
// already in UTF-8); the last piece is the one that "]]>" follows there. A piece from
// anywhere else (an entity's replacement text, the empty string of an empty section)
// is whole. From 2.14 each section comes in one call.
bool EndsCdataSection(xmlParserCtxtPtr ctxt, const xmlChar* value, int size);

// Bytes the input's encoding can't decode stop the push parser. Up to 2.11 without an
// error of its own: it only sets its state (instate) to the end.
bool StoppedWithoutError(xmlParserCtxtPtr ctxt);

// The encoding the document declared or the parser detected (null when neither).
const xmlChar* InputEncoding(xmlParserCtxtPtr ctxt);

// The flags the parser clears at a well-formedness or namespace error.
bool FoundFault(xmlParserCtxtPtr ctxt);

// Stops a context for good, as after a well-formedness error, so that it looks up no
// entity any more.
void StopAsMalformed(xmlParserCtxtPtr ctxt);

// Sets the function that takes the library's unstructured messages for threads yet to
// start; each reader sets it for its own thread too (xmlSetGenericErrorFunc). From 2.13
// there is no default for new threads any more (the ThrDef functions are deprecated),
// and the per-thread setting is the only one.
inline void SetDefaultGenericErrorFunc([[maybe_unused]] xmlGenericErrorFunc function) {
#if LIBXML_VERSION < 21300
  xmlThrDefSetGenericErrorFunc(nullptr, function);
#endif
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

// A document of a single byte (after its byte order mark) that is not markup. Up to 2.11
// the push parser reads nothing until it holds two bytes, and at the end finds the
// document unfinished, which the reader calls a missing root element; later series say
// a start tag was expected, which the reader words as 2.9 leads it to.
bool ShortOfAnyMarkup(xmlParserCtxtPtr ctxt);

// The kinds of error the reader words its own way.
enum class ErrorKind {
  Other,
  // The push parser's "Extra content at the end of the document", which it also says
  // of a document that simply stops.
  DocumentEnd,
  // "Document is empty", which the push parser also says of any document that doesn't
  // start with markup.
  DocumentEmpty,
  // A loop of entity references, or more expansion than the library allows.
  EntityLoop,
  // A value, comment or declaration longer than the library's limit.
  HugeInput,
  // A file that ends in the middle of a character (an internal error up to 2.11).
  TruncatedCharacter,
  // Bytes the input's encoding can't decode, reported as an error (from 2.12).
  Undecodable,
  // A CDATA section that the input ends in (from 2.12; up to 2.11 the parser waited
  // for its end after reading "<![CDATA[", and then found the document's end).
  CdataAtEnd,
};

// Where a CDATA section that the input ends in is placed: up to 2.11, where the parser
// stood after reading its opening "<![CDATA["; later series stand before it when the
// input ends.
inline Position UnfinishedCdataPosition(Position beforeSection) {
#if TESSALINE_LIBXML_END_CHECKS
  beforeSection.Column += 9;
#endif
  return beforeSection;
}
ErrorKind Classify(const xmlError& error);

// The text every series gives an error that some series word otherwise, where the
// reader passes the library's text on; empty when the library's own text stands. Up to
// 2.11 a few errors are "internal errors" that later series word by their fault. A
// character that XML never allows (U+0000, U+FFFE, U+FFFF, most C0 controls) is "out of
// allowed range" where 2.9 calls it a missing start tag or bad UTF-8; where 2.9 words
// it by the markup it stands in ("PCDATA invalid Char value 12"), that text stands, and
// later series are brought to it where they word it otherwise.
std::string CommonWording(const xmlError& error);

// How many columns the reader moves an error, so that every series places it alike:
// markup in content that starts with "<" but is no element, up to 2.11 placed at the
// "<" and later after it (moved back to the "<"); a declaration in the internal subset that is none (such as
// "<!Element"), up to 2.11 placed at its "<" and later two characters on; a fault in an
// entity value found once its literal is read, or in the declaration after it, which
// from 2.13 is placed at the closing quote instead of after it, on a line counted one
// column short (the opening quote is stepped over uncounted).
long ColumnShift(const xmlError& error, bool inElementContent);

// Where a character that XML never allows is placed, given where the error is placed.
// In a CDATA section, when no piece of it has been handed over yet: up to 2.11 the push
// parser checks the section's text ahead of where it stands and reports a bad character
// at the start of that text (just after "<![CDATA["), with the input already moved on
// to the character; later series place it at the character itself, and the reader
// moves it back to the start of the text. In an entity value: 2.9 places it at the
// character; later series at the value's closing quote, on a line counted otherwise,
// and the reader moves it to the character.
Position NeverAllowedCharacterPosition(const xmlError& error, Position placed);

// The byte values of a UTF-8 decoding error, as "0xC3 0x28 0x3C 0x2F"; empty when the
// error is not that one.
std::string Utf8ErrorBytes(const xmlError& error);

// The library's message as it stands (with its line ends), or an empty one.
std::string_view Message(const xmlError& error);

}  // namespace tessaline::libxml
