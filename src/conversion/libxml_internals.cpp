#include "conversion/libxml_internals.h"

#include <algorithm>
#include <cstdio>

#include "platform/utf8.h"

namespace tessaline::libxml {

std::string_view Message(const xmlError& error) {
  return error.message == nullptr ? std::string_view{} : std::string_view(error.message);
}

bool EndsCdataSection(xmlParserCtxtPtr ctxt, const xmlChar* value, int size) {
  const xmlParserInputPtr input = ctxt->input;
  if (size == 0 || input == nullptr || value < input->base || value >= input->end) return true;
  const xmlChar* after = value + size;
  return after + 3 <= input->end && after[0] == ']' && after[1] == ']' && after[2] == '>';
}

std::string_view ReplacementText(xmlEntityPtr entity, [[maybe_unused]] std::string& scratch) {
  const std::string_view content = entity->content == nullptr
                                       ? std::string_view{}
                                       : std::string_view(reinterpret_cast<const char*>(entity->content));
#if TESSALINE_LIBXML_RAW_ENTITY_LINE_ENDS
  if (content.find('\r') == std::string_view::npos || entity->orig == nullptr) return content;
  const std::string_view literal(reinterpret_cast<const char*>(entity->orig));
  scratch.clear();
  for (std::size_t i = 0; i < literal.size(); ++i) {
    const char c = literal[i];
    if (c == '\r') {
      scratch.push_back('\n');
      if (i + 1 < literal.size() && literal[i + 1] == '\n') ++i;
      continue;
    }
    const std::size_t end = literal.find(';', i);
    if (c != '&' || i + 2 >= literal.size() || literal[i + 1] != '#' || end == std::string_view::npos) {
      scratch.push_back(c);
      continue;
    }
    // A character reference, which the parser has checked: its character in UTF-8.
    const bool hex = literal[i + 2] == 'x';
    unsigned long code = 0;
    for (std::size_t k = i + (hex ? 3 : 2); k < end; ++k) {
      const char d = literal[k];
      const unsigned digit = d >= '0' && d <= '9'   ? static_cast<unsigned>(d - '0')
                             : d >= 'a' && d <= 'f' ? static_cast<unsigned>(d - 'a' + 10)
                                                    : static_cast<unsigned>(d - 'A' + 10);
      code = code * (hex ? 16 : 10) + digit;
      if (code > 0x10FFFF) return content;
    }
    AppendUtf8(scratch, static_cast<char32_t>(code));
    i = end;
  }
  return scratch;
#else
  return content;
#endif
}

Position UndecodablePosition(xmlParserCtxtPtr ctxt) {
  Position at = CurrentPosition(ctxt);
#if TESSALINE_LIBXML_END_CHECKS
  if (ctxt->inputNr < 1 || ctxt->inputTab == nullptr || ctxt->inputTab[0] == nullptr) return at;
  const xmlParserInputPtr input = ctxt->inputTab[0];
  if (input->cur == nullptr || input->end == nullptr || input->end <= input->cur) return at;
  const std::string_view decoded(reinterpret_cast<const char*>(input->cur),
                                 static_cast<std::size_t>(input->end - input->cur));
  const std::size_t markupEnd = decoded.rfind('>');
  if (markupEnd == std::string_view::npos) return at;
  // Lines end in LF; a column counts characters (UTF-8 lead bytes).
  for (const char c : decoded.substr(0, markupEnd + 1)) {
    if (c == '\n') {
      ++at.Line;
      at.Column = 1;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++at.Column;
    }
  }
#endif
  return at;
}

bool StoppedWithoutError(xmlParserCtxtPtr ctxt) {
#if TESSALINE_LIBXML_ACCESSORS
  return xmlCtxtIsStopped(ctxt) != 0;
#else
  return ctxt->instate == XML_PARSER_EOF;
#endif
}

const xmlChar* InputEncoding(xmlParserCtxtPtr ctxt) {
#if TESSALINE_LIBXML_ACCESSORS
  if (const xmlChar* declared = xmlCtxtGetDeclaredEncoding(ctxt)) return declared;
  // A declared encoding that fails on the bytes already read is not kept as declared,
  // but its decoder stays on the input. (No accessor gives its name: the fields are
  // deprecated, and read here alone.) A decoder the parser chose itself from the first
  // bytes (UTF-16, UCS-4) was never declared, and before 2.14 it went unnamed too.
  if (ctxt->input == nullptr) return nullptr;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  const xmlParserInputBufferPtr buffer = ctxt->input->buf;
  const char* name = buffer != nullptr && buffer->encoder != nullptr ? buffer->encoder->name : nullptr;
#pragma GCC diagnostic pop
  if (name == nullptr || std::string_view(name).starts_with("UTF-16") ||
      std::string_view(name).starts_with("UCS")) {
    return nullptr;
  }
  return reinterpret_cast<const xmlChar*>(name);
#else
  if (ctxt->encoding != nullptr) return ctxt->encoding;
  return ctxt->input != nullptr ? ctxt->input->encoding : nullptr;
#endif
}

bool FoundFault(xmlParserCtxtPtr ctxt) {
#if TESSALINE_LIBXML_ACCESSORS
  return (xmlCtxtGetStatus(ctxt) & (XML_STATUS_NOT_WELL_FORMED | XML_STATUS_NOT_NS_WELL_FORMED)) != 0;
#else
  return ctxt->wellFormed == 0 || ctxt->nsWellFormed == 0;
#endif
}

void StopAsMalformed(xmlParserCtxtPtr ctxt) {
#if !TESSALINE_LIBXML_ACCESSORS
  ctxt->wellFormed = 0;
#endif
  xmlStopParser(ctxt);
}

bool RefusesDocument(const xmlError& error) {
  if (error.level == XML_ERR_FATAL) return true;
  return error.level == XML_ERR_ERROR && error.domain == XML_FROM_NAMESPACE;
}

// A parameter entity that is not declared is reported the same way, as a warning.
bool IsUndeclaredEntity(const xmlError& error) {
  if (error.code != XML_WAR_UNDECLARED_ENTITY || error.domain != XML_FROM_PARSER) return false;
#if TESSALINE_LIBXML_UNDECLARED_WARNING
  // From 2.13 a plain warning when no external declarations are loaded.
  return error.level == XML_ERR_ERROR || error.level == XML_ERR_WARNING;
#else
  return error.level == XML_ERR_ERROR;
#endif
}

bool ShortOfAnyMarkup([[maybe_unused]] xmlParserCtxtPtr ctxt) {
#if TESSALINE_LIBXML_END_CHECKS
  const xmlParserInputPtr input = ctxt->input;
  if (input == nullptr || input->cur == nullptr || input->end == nullptr || input->end - input->cur != 1)
    return false;
  const xmlChar c = input->cur[0];
  return c != '<' && c != ' ' && c != '\t' && c != '\r' && c != '\n';
#else
  return false;
#endif
}

std::string_view EntityName(const xmlError& error) {
  return error.str1 == nullptr ? std::string_view{} : std::string_view(error.str1);
}

namespace {

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// The input the error's context reads, when it has one.
xmlParserInputPtr ErrorInput(const xmlError& error) {
  const xmlParserCtxtPtr ctxt = ErrorContext(error);
  if (ctxt == nullptr || ctxt->input == nullptr) return nullptr;
  const xmlParserInputPtr input = ctxt->input;
  if (input->base == nullptr || input->cur == nullptr || input->end == nullptr || input->cur > input->end)
    return nullptr;
  return input;
}

// Up to 2.11, "internal error" messages for two faults the parser finds by making no
// progress.
constexpr std::string_view kMarkupInContent = "detected an error in element content";
constexpr std::string_view kMarkupInSubset = "xmlParseInternalSubset: error detected in Markup declaration";

bool IsInternalError(const xmlError& error, std::string_view text) {
  // The library puts "internal error: " before the text.
  return error.code == XML_ERR_INTERNAL_ERROR && Message(error).find(text) != std::string_view::npos;
}

// The character at the start of bytes (UTF-8, as the parser's input always is) when it
// is one that XML never allows in a document; -1 for any other.
long NeverAllowedAt(const xmlChar* at, std::size_t available) {
  if (available == 0) return -1;
  const unsigned c = at[0];
  if (c < 0x20) return c == 0x9 || c == 0xA || c == 0xD ? -1 : static_cast<long>(c);
  // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
  if (available >= 3 && c == 0xEF && at[1] == 0xBF && (at[2] == 0xBE || at[2] == 0xBF)) {
    return at[2] == 0xBE ? 0xFFFE : 0xFFFF;
  }
  return -1;
}

// The text for a character that XML never allows, with the parser stopped at it; empty
// where the library's own text stands. 2.9 words such a character by the markup it
// stands in and its value ("PCDATA invalid Char value 12"), or, for U+FFFE and U+FFFF,
// as its decoder does ("Char 0xFFFF out of allowed range"); where it calls it a missing
// start tag (the reader's wording for the end of the document) or bad UTF-8 (in a CDATA
// section), the text misleads, and the character is named instead. Later series word
// the C0 controls mostly as 2.9 does, and the rest by the markup alone or not at all.
std::string NeverAllowedWording(const xmlError& error, long character) {
  const std::string_view message = Message(error);
  char text[64];
  std::snprintf(text, sizeof text, "Char 0x%lX out of allowed range", character);
#if TESSALINE_LIBXML_END_CHECKS
  if (character < 0x20) {
    if (StartsWith(message, "invalid character in entity value")) return "EntityValue: \" or ' expected";
    for (const std::string_view own :
         {"xmlParseComment: invalid xmlChar value", "PCDATA invalid Char value",
          "Space required after the element name", "ParsePI: PI", "Couldn't find end of Start Tag"}) {
      if (StartsWith(message, own)) return {};
    }
  }
  return text;
#else
  if (error.code == XML_ERR_DOCUMENT_END || error.code == XML_ERR_DOCUMENT_EMPTY ||
      StartsWith(message, "Input is not proper UTF-8")) {
    return text;
  }
  return {};
#endif
}

#if TESSALINE_LIBXML_END_CHECKS
// A UTF-8 sequence that is not one: a stray continuation byte, a lead byte without its
// continuation bytes, an overlong form, a surrogate or a value past U+10FFFF.
bool BadUtf8At(const xmlChar* at, std::size_t available) {
  if (available == 0 || at[0] < 0x80) return false;
  const unsigned c = at[0];
  const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
  if (length == 0 || c > 0xF4) return true;
  for (std::size_t k = 1; k < length; ++k) {
    if (k >= available) return false;  // cut off by the end of the buffer, not bad yet
    if ((at[k] & 0xC0) != 0x80) return true;
  }
  if (c == 0xE0 && at[1] < 0xA0) return true;
  if (c == 0xED && at[1] >= 0xA0) return true;
  if (c == 0xF0 && at[1] < 0x90) return true;
  if (c == 0xF4 && at[1] >= 0x90) return true;
  return false;
}

// The value of a sequence shaped as UTF-8 (lead byte C2 to F7 and its continuation
// bytes, not overlong) that is a surrogate or past U+10FFFF; 0 for any other bytes.
unsigned OutOfRangeValue(const xmlChar* at, std::size_t available) {
  if (available < 3) return 0;
  const unsigned c = at[0];
  const std::size_t length = c >= 0xF8 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 0;
  if (length == 0 || available < length) return 0;
  unsigned value = c & (length == 4 ? 0x07 : 0x0F);
  for (std::size_t k = 1; k < length; ++k) {
    if ((at[k] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (at[k] & 0x3F);
  }
  if (length == 3 && value >= 0xD800 && value <= 0xDFFF) return value;
  if (length == 4 && value > 0x10FFFF) return value;
  return 0;
}

// The first character XML never allows in the entity value whose closing quote the
// input stands at (where 2.13 and later report "invalid character in entity value");
// null when there is none.
const xmlChar* EntityValueCharacter(const xmlParserInputPtr input) {
  const xmlChar* closing = input->cur;
  if (closing >= input->end || (*closing != '"' && *closing != '\'')) return nullptr;
  const xmlChar* opening = closing;
  do {
    if (opening == input->base) return nullptr;
    --opening;
  } while (*opening != *closing);
  for (const xmlChar* at = opening + 1; at < closing; ++at) {
    if (NeverAllowedAt(at, static_cast<std::size_t>(closing - at)) >= 0) return at;
  }
  return nullptr;
}

std::string ByteList(const xmlChar* at, std::size_t count) {
  std::string text;
  for (std::size_t k = 0; k < count; ++k) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "%s0x%02X", k == 0 ? "" : " ", static_cast<unsigned>(at[k]));
    text += byte;
  }
  return text;
}

#endif

}  // namespace

ErrorKind Classify(const xmlError& error) {
  const std::string_view message = Message(error);
  switch (error.code) {
    case XML_ERR_DOCUMENT_END: return ErrorKind::DocumentEnd;
    case XML_ERR_DOCUMENT_EMPTY:
#if TESSALINE_LIBXML_END_CHECKS
      // From 2.12 the end of the input names what is missing itself; a document without
      // its root element is "empty" there, where before it was "extra content".
      if (error.level == XML_ERR_FATAL && StartsWith(message, "Start tag expected") &&
          message.find('\n') != std::string_view::npos) {
        return ErrorKind::DocumentEnd;
      }
#endif
      return ErrorKind::DocumentEmpty;
#if TESSALINE_LIBXML_END_CHECKS
    case XML_ERR_TAG_NOT_FINISHED:
      // "Premature end of data in tag NAME line N", from the end of the input.
      return StartsWith(message, "Premature end of data") ? ErrorKind::DocumentEnd : ErrorKind::Other;
#endif
    case XML_ERR_ENTITY_LOOP: return ErrorKind::EntityLoop;
    case XML_ERR_INTERNAL_ERROR:
      if (message.find("Huge input lookup") != std::string_view::npos) return ErrorKind::HugeInput;
      if (IsInternalError(error, kMarkupInContent) || IsInternalError(error, kMarkupInSubset)) {
        return ErrorKind::Other;
      }
      return ErrorKind::TruncatedCharacter;
#if TESSALINE_LIBXML_RESOURCE_LIMIT
    case XML_ERR_RESOURCE_LIMIT:
      // From 2.11 the entity guard and every length limit report one code.
      // Element nesting keeps its own message ("Excessive depth in document").
      if (message.find("amplification") != std::string_view::npos) return ErrorKind::EntityLoop;
      if (StartsWith(message, "Excessive depth")) return ErrorKind::Other;
      return ErrorKind::HugeInput;
#endif
#if TESSALINE_LIBXML_END_CHECKS
    case XML_ERR_INVALID_CHAR:
      // A file that ends inside a character.
      if (StartsWith(message, "Incomplete UTF-8 sequence") || StartsWith(message, "Truncated multi-byte")) {
        return ErrorKind::TruncatedCharacter;
      }
      return ErrorKind::Other;
    case XML_ERR_CDATA_NOT_FINISHED: return ErrorKind::CdataAtEnd;
    case XML_ERR_INVALID_ENCODING:
      // Bytes that the input's encoding can't decode: an error of its own from 2.12
      // (before, the parser just stopped). Bad UTF-8 is told apart by Utf8ErrorBytes.
      if (!Utf8ErrorBytes(error).empty() || !CommonWording(error).empty()) return ErrorKind::Other;
      return ErrorKind::Undecodable;
#endif
    default: return ErrorKind::Other;
  }
}

std::string CommonWording(const xmlError& error) {
  if (IsInternalError(error, kMarkupInContent)) return "StartTag: invalid element name";
  if (IsInternalError(error, kMarkupInSubset)) return "Content error in the internal subset";
#if TESSALINE_LIBXML_END_CHECKS
  // An entity value that the input ends in: 2.15 formats its message from nothing.
  if (error.code == XML_ERR_ENTITY_NOT_FINISHED && (error.message == nullptr || Message(error) == "(null)")) {
    return "EntityValue: \" or ' expected";
  }
#endif
  const xmlParserInputPtr input = ErrorInput(error);
  if (input == nullptr) return {};
  const xmlChar* at = input->cur;
#if TESSALINE_LIBXML_END_CHECKS
  // A character an entity value may not hold, reported once the literal is read.
  if (StartsWith(Message(error), "invalid character in entity value")) {
    if (const xmlChar* character = EntityValueCharacter(input)) at = character;
  }
#endif
  const auto available = static_cast<std::size_t>(input->end - at);
  // The parser stops at the first character it can't take: one that is never allowed
  // is the fault, whatever markup it stands in.
  const long never = error.level == XML_ERR_FATAL ? NeverAllowedAt(at, available) : -1;
  if (never >= 0) return NeverAllowedWording(error, never);
#if TESSALINE_LIBXML_END_CHECKS
  // A surrogate or a value past U+10FFFF written in UTF-8's form: up to 2.11 the
  // parser decoded it and refused the character; later series call the bytes invalid.
  if (error.code != XML_ERR_INVALID_ENCODING) return {};
  if (const unsigned value = OutOfRangeValue(at, available); value != 0) {
    char text[64];
    std::snprintf(text, sizeof text, "Char 0x%X out of allowed range", value);
    return text;
  }
#endif
  return {};
}

#if TESSALINE_LIBXML_RAW_ENTITY_LINE_ENDS
namespace {

// Errors that the parser finds in an entity value once it has read the whole literal,
// and an entity declaration that goes on after it.
bool FoundAfterEntityValue(const xmlError& error) {
  switch (error.code) {
    case XML_ERR_ENTITY_CHAR_ERROR:    // "EntityValue: '&' forbidden ..."
    case XML_ERR_ENTITY_PE_INTERNAL:   // "PEReferences forbidden in internal subset"
    case XML_ERR_INVALID_DEC_CHARREF:  // "CharRef: invalid decimal value"
    case XML_ERR_INVALID_HEX_CHARREF:  // "CharRef: invalid hexadecimal value"
    case XML_ERR_ENTITY_NOT_FINISHED:  // "xmlParseEntityDecl: entity NAME not terminated"
      return true;
    case XML_ERR_INVALID_CHAR:
      // Not "invalid character in entity value", found while the literal is read.
      return StartsWith(Message(error), "xmlParseStringCharRef");
    default: return false;
  }
}

// From 2.13 the parser steps over an entity value's opening quote without counting its
// column, so every place after it on the literal's line is one column short; and it
// finds faults in the value standing at the closing quote, where 2.9 stood after it.
long EntityValueShift(const xmlError& error, const xmlParserInputPtr input) {
  const xmlChar* at = input->cur;
  if (!FoundAfterEntityValue(error) || at >= input->end) return 0;
  const auto isQuote = [](xmlChar c) { return c == '"' || c == '\''; };
  const bool atClosingQuote = isQuote(at[0]) && error.code != XML_ERR_ENTITY_NOT_FINISHED;
  // The closing quote: where the parser stands, or before the blanks it skipped after it.
  const xmlChar* closing = at;
  if (!atClosingQuote) {
    if (error.code != XML_ERR_ENTITY_NOT_FINISHED) return 0;
    do {
      if (closing == input->base) return 0;
      --closing;
    } while (*closing == ' ' || *closing == '\t' || *closing == '\r' || *closing == '\n');
    if (!isQuote(*closing)) return 0;
  }
  // The opening quote (a value never holds its own quote), after "<!ENTITY" and a name,
  // not an external identifier's.
  const xmlChar* opening = closing;
  do {
    if (opening == input->base) return 0;
    --opening;
  } while (*opening != *closing);
  const std::string_view before(reinterpret_cast<const char*>(input->base),
                                static_cast<std::size_t>(opening - input->base));
  const std::size_t declaration = before.rfind("<!ENTITY");
  if (declaration == std::string_view::npos) return 0;
  const std::string_view head = before.substr(declaration);
  if (head.find('>') != std::string_view::npos || head.find("SYSTEM") != std::string_view::npos ||
      head.find("PUBLIC") != std::string_view::npos) {
    return 0;
  }
  long shift = atClosingQuote ? 1 : 0;
  if (std::find(opening, at, '\n') == at) ++shift;
  return shift;
}

}  // namespace
#endif

Position NeverAllowedCharacterPosition([[maybe_unused]] const xmlError& error, Position placed) {
#if TESSALINE_LIBXML_END_CHECKS
  // A character never allowed, with the input at it.
  if (error.level != XML_ERR_FATAL || CommonWording(error).empty()) return placed;
  const xmlParserInputPtr input = ErrorInput(error);
  if (input == nullptr) return placed;
  // Lines end in LF by now; a column counts characters (UTF-8 lead bytes).
  const auto columns = [](std::string_view part) {
    long count = 0;
    for (const char c : part) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
  };
  // In an entity value: at the character, as 2.9 places it, where later series stand
  // at the closing quote (and count the literal's line otherwise).
  if (const xmlChar* character = StartsWith(Message(error), "invalid character in entity value")
                                     ? EntityValueCharacter(input)
                                     : nullptr) {
    const std::string_view before(reinterpret_cast<const char*>(input->base),
                                  static_cast<std::size_t>(character - input->base));
    const std::size_t lineStart = before.rfind('\n');
    if (lineStart == std::string_view::npos) return placed;
    placed.Line -= static_cast<long>(std::count(character, input->cur, '\n'));
    placed.Column = 1 + columns(before.substr(lineStart + 1));
    return placed;
  }
  constexpr std::string_view kOpen = "<![CDATA[";
  const std::string_view before(reinterpret_cast<const char*>(input->base),
                                static_cast<std::size_t>(input->cur - input->base));
  const std::size_t open = before.rfind(kOpen);
  if (open == std::string_view::npos) return placed;
  const std::string_view text = before.substr(open + kOpen.size());
  if (text.find("]]>") != std::string_view::npos) return placed;
  const std::size_t lastLineEnd = text.rfind('\n');
  if (lastLineEnd == std::string_view::npos) {
    placed.Column -= columns(text);
    return placed;
  }
  placed.Line -= static_cast<long>(std::count(text.begin(), text.end(), '\n'));
  const std::string_view start = before.substr(0, open + kOpen.size());
  const std::size_t lineStart = start.rfind('\n');
  placed.Column = 1 + columns(lineStart == std::string_view::npos ? start : start.substr(lineStart + 1));
#endif
  return placed;
}

long ColumnShift(const xmlError& error, [[maybe_unused]] bool inElementContent) {
  const xmlParserInputPtr input = ErrorInput(error);
  if (input == nullptr) return 0;
#if TESSALINE_LIBXML_RAW_ENTITY_LINE_ENDS
  if (const long shift = EntityValueShift(error, input); shift != 0) return shift;
#endif
  const xmlChar* at = input->cur;
#if TESSALINE_LIBXML_END_CHECKS
  // Markup in content that is no element: "<!" and something other than a comment or a
  // CDATA section, taken for a start tag and placed after its "<".
  if (inElementContent && StartsWith(Message(error), "StartTag: invalid element name") && at < input->end &&
      at[0] == '!' && at > input->base && at[-1] == '<') {
    return -1;
  }
#endif
  // The code of that error is new in a later series; its message says the same.
  if (StartsWith(Message(error), "Content error in the internal subset") && at - input->base >= 2 &&
      at[-2] == '<' && at[-1] == '!') {
    return -2;
  }
  return 0;
}

std::string Utf8ErrorBytes(const xmlError& error) {
  if (error.code != XML_ERR_INVALID_CHAR && error.code != XML_ERR_INVALID_ENCODING) return {};
  const std::string_view message = Message(error);
#if TESSALINE_LIBXML_END_CHECKS
  // "Invalid bytes in character encoding", for any encoding: the bytes are those the
  // input stands at, when they are not UTF-8 (a decoder's output always is).
  if (error.code == XML_ERR_INVALID_ENCODING) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(error.ctxt);
    if (ctxt == nullptr) return {};
    // The input's cur and end: 2.15's xmlCtxtGetInputWindow stops before bytes that
    // are not UTF-8, so it can't show them.
    if (ctxt->input == nullptr || ctxt->input->cur == nullptr) return {};
    const xmlChar* at = ctxt->input->cur;
    const auto available = static_cast<std::size_t>(ctxt->input->end - at);
    if (!BadUtf8At(at, available) || OutOfRangeValue(at, available) != 0) return {};
    return ByteList(at, available < 4 ? available : 4);
  }
#endif
  // "Input is not proper UTF-8, indicate encoding ! Bytes: 0xC3 0x28 0x3C 0x2F".
  constexpr std::string_view kStart = "Input is not proper UTF-8";
  constexpr std::string_view kBytes = "Bytes:";
  const std::size_t at = message.find(kBytes);
  if (!StartsWith(message, kStart) || at == std::string_view::npos) return {};
  std::string_view bytes = message.substr(at + kBytes.size());
  while (!bytes.empty() && (bytes.front() == ' ' || bytes.front() == '\n')) bytes.remove_prefix(1);
  while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\n')) bytes.remove_suffix(1);
  return std::string(bytes);
}

}  // namespace tessaline::libxml
