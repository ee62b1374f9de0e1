#include "conversion/libxml_internals.h"

namespace tessaline::libxml {
namespace {

std::string_view Message(const xmlError& error) {
  return error.message == nullptr ? std::string_view{} : std::string_view(error.message);
}

}  // namespace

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

bool IsHugeInput(const xmlError& error) {
  return error.code == XML_ERR_INTERNAL_ERROR && Message(error).find("Huge input lookup") != std::string_view::npos;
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
