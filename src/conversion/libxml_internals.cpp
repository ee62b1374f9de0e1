#include "conversion/libxml_internals.h"

#include <cstdio>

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

bool StoppedWithoutError(xmlParserCtxtPtr ctxt) {
#if TESSALINE_LIBXML_ACCESSORS
  return xmlCtxtIsStopped(ctxt) != 0;
#else
  return ctxt->instate == XML_PARSER_EOF;
#endif
}

const xmlChar* InputEncoding(xmlParserCtxtPtr ctxt) {
#if TESSALINE_LIBXML_ACCESSORS
  return xmlCtxtGetDeclaredEncoding(ctxt);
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
  return error.code == XML_WAR_UNDECLARED_ENTITY && error.level == XML_ERR_ERROR &&
         error.domain == XML_FROM_PARSER;
}

std::string_view EntityName(const xmlError& error) {
  return error.str1 == nullptr ? std::string_view{} : std::string_view(error.str1);
}

ErrorKind Classify(const xmlError& error) {
  switch (error.code) {
    case XML_ERR_DOCUMENT_END:
      return ErrorKind::DocumentEnd;
    case XML_ERR_DOCUMENT_EMPTY:
      return ErrorKind::DocumentEmpty;
    case XML_ERR_ENTITY_LOOP:
      return ErrorKind::EntityLoop;
    case XML_ERR_INTERNAL_ERROR:
      return Message(error).find("Huge input lookup") != std::string_view::npos ? ErrorKind::HugeInput
                                                                                 : ErrorKind::Internal;
    default:
      return ErrorKind::Other;
  }
}

std::string Utf8ErrorBytes(const xmlError& error) {
  if (error.code != XML_ERR_INVALID_CHAR && error.code != XML_ERR_INVALID_ENCODING) return {};
  const std::string_view message = Message(error);
  constexpr std::string_view kStart = "Input is not proper UTF-8";
  constexpr std::string_view kBytes = "Bytes:";
  const std::size_t at = message.find(kBytes);
  if (message.substr(0, kStart.size()) != kStart || at == std::string_view::npos) return {};
  std::string_view bytes = message.substr(at + kBytes.size());
  while (!bytes.empty() && (bytes.front() == ' ' || bytes.front() == '\n')) bytes.remove_prefix(1);
  while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\n')) bytes.remove_suffix(1);
  return std::string(bytes);
}

}  // namespace tessaline::libxml
