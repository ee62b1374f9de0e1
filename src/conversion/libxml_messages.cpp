/*
 * Turns a libxml2 error into the reader's one-line reason. RewordedMessage tries, in order: the
 * undeclared-entity case, end-of-input cases that depend on the reader's situation (depth, root
 * seen, non-blank input), the wording common to every series, then rewordings by error kind.
 * Failing all of these, it returns the library's message cleaned to one line. UndecodableMessage
 * names the input's encoding when the parser knows one.
 */
#include "conversion/libxml_messages.h"

#include "conversion/libxml_internals.h"

namespace tessaline {
namespace {

// libxml2's messages end in a newline and some span two lines.
std::string CleanMessage(const char* message) {
  // A null message still gives a reason rather than an empty string.
  std::string text = message == nullptr ? std::string("Unknown parse error") : std::string(message);
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  std::size_t doubled;
  while ((doubled = text.find("  ")) != std::string::npos) text.erase(doubled, 1);
  return text;
}

std::string NotClosed(const std::string& element) {
  return "Premature end of data: element '" + element + "' is not closed";
}

}  // namespace

std::string RewordedMessage(const xmlError& error, const ErrorSituation& situation) {
  const std::string common = libxml::CommonWording(error);
  const std::string reason = common.empty() ? CleanMessage(error.message) : common;
  const libxml::ErrorKind kind = libxml::Classify(error);
  // Checked first: this wording overrides both the common wording and the situation.
  if (libxml::IsUndeclaredEntity(error)) {
    return "Entity '" + std::string(libxml::EntityName(error)) +
           "' not defined in the document; its external declarations are not loaded";
  }
  // Only at the input's end does "extra content" mean the document stopped; before then the
  // library's reason stands.
  if (kind == libxml::ErrorKind::DocumentEnd && situation.Finishing) {
    // The push parser calls a document that simply stops "extra content".
    if (situation.Depth > 0) return NotClosed(situation.OpenElement);
    if (!situation.RootSeen) {
      return situation.SawNonBlankInput ? "Premature end of data: the root element is missing or incomplete"
                                        : "Document is empty";
    }
    return reason;
  }
  // Reworded only while the last, end-only chunk is parsed inside an open element.
  if (kind == libxml::ErrorKind::CdataAtEnd && situation.Terminating && situation.Depth > 0) {
    return NotClosed(situation.OpenElement);
  }
  // Worded alike in every series already.
  if (!common.empty()) return common;
  if (const std::string bytes = libxml::Utf8ErrorBytes(error); !bytes.empty()) {
    return "Input is not proper UTF-8 and declares no other encoding (bytes " + bytes + ")";
  }
  if (kind == libxml::ErrorKind::EntityLoop) return kEntityExpansionMessage;
  if (kind == libxml::ErrorKind::DocumentEmpty && situation.SawNonBlankInput) {
    // The push parser says so of any document that doesn't start with markup.
    return !situation.RootSeen && libxml::ShortOfAnyMarkup(situation.Parser)
               ? "Premature end of data: the root element is missing or incomplete"
               : "Start tag expected, '<' not found";
  }
  if (kind == libxml::ErrorKind::HugeInput) {
    return "Excessive size: one value, comment, CDATA section or declaration is longer than the "
           "parser's limit of 10,000,000 bytes";
  }
  if (kind == libxml::ErrorKind::TruncatedCharacter && situation.Finishing && situation.Depth > 0) {
    // A file that ends in the middle of a character.
    return NotClosed(situation.OpenElement);
  }
  // Here reason is always the cleaned library message, since common is empty.
  return reason;
}

std::string UndecodableMessage(xmlParserCtxtPtr parser) {
  const xmlChar* encoding = libxml::InputEncoding(parser);
  return encoding != nullptr ? "Input is not proper " + std::string(reinterpret_cast<const char*>(encoding)) +
                                   ": bytes that encoding can't decode"
                             : std::string("Input holds bytes that its encoding can't decode");
}

}  // namespace tessaline
