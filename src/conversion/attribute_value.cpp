#include "conversion/attribute_value.h"

#include <libxml/entities.h>
#include <libxml/tree.h>

#include <cstring>
#include <string>

#include "conversion/libxml_internals.h"
#include "platform/utf8.h"

namespace tessaline {
namespace {

// The parser refuses deeper nesting of entities before a value reaches us; this only
// keeps a damaged declaration from recursing without end.
constexpr int kMaxEntityDepth = 40;

// The code point of a character reference's digits ("#38", "#x26"); 0 when malformed.
unsigned long CharacterReference(std::string_view digits) {
  unsigned long code = 0;
  const bool hex = digits.size() > 1 && digits[1] == 'x';
  const std::size_t first = hex ? 2 : 1;
  if (digits.size() <= first) return 0;
  for (std::size_t i = first; i < digits.size(); ++i) {
    const char c = digits[i];
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return 0;
    }
    code = code * (hex ? 16 : 10) + digit;
    if (code > 0x10FFFF) return 0;
  }
  return code;
}

class Expander {
 public:
  Expander(xmlDocPtr doc, AttributeValueSink& sink) : doc_(doc), sink_(sink) {}

  // text: the reported value (depth 0), whose white space the parser has already
  // normalized, or an entity's replacement text.
  bool Expand(std::string_view text, int depth) {
    const bool fromEntity = depth > 0;
    std::size_t plain = 0;  // start of the run not yet handed on
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      const bool blank = fromEntity && (c == '\t' || c == '\r' || c == '\n');
      if (c != '&' && !blank) continue;
      if (c == '&' && text.find(';', i) == std::string_view::npos) continue;  // not a reference
      if (i > plain && !sink_.Piece(text.substr(plain, i - plain), fromEntity)) return false;
      if (blank) {
        if (!sink_.Piece(" ", fromEntity)) return false;
        plain = i + 1;
        continue;
      }
      const std::size_t end = text.find(';', i);
      const std::string_view name = text.substr(i + 1, end - i - 1);
      plain = end + 1;
      i = end;
      if (!name.empty() && name[0] == '#') {
        const unsigned long code = CharacterReference(name);
        if (code == 0) {
          if (!sink_.Piece(text.substr(i - name.size() - 1, name.size() + 2), fromEntity)) return false;
          continue;
        }
        std::string character;
        AppendUtf8(character, static_cast<char32_t>(code));
        if (!sink_.Piece(character, fromEntity)) return false;
        continue;
      }
      if (!Entity(name, depth)) return false;
    }
    return plain >= text.size() || sink_.Piece(text.substr(plain), fromEntity);
  }

 private:
  bool Entity(std::string_view name, int depth) {
    const std::string key(name);
    const auto* xmlName = reinterpret_cast<const xmlChar*>(key.c_str());
    // The five predefined entities stand for their character whatever the document
    // declares, as in the parser itself.
    if (xmlEntityPtr predefined = xmlGetPredefinedEntity(xmlName)) {
      return sink_.Piece(reinterpret_cast<const char*>(predefined->content), true);
    }
    const xmlEntityPtr entity = xmlGetDocEntity(doc_, xmlName);
    // The parser has checked every reference: an undeclared or external entity never
    // gets here. Should one all the same, it adds nothing rather than something made up.
    if (entity == nullptr || entity->etype != XML_INTERNAL_GENERAL_ENTITY || entity->content == nullptr) {
      return true;
    }
    if (depth >= kMaxEntityDepth) return false;
    std::string scratch;
    return Expand(libxml::ReplacementText(entity, scratch), depth + 1);
  }

  xmlDocPtr doc_;
  AttributeValueSink& sink_;
};

}  // namespace

bool ExpandAttributeValue(xmlDocPtr doc, std::string_view reported, AttributeValueSink& sink) {
  Expander expander(doc, sink);
  return expander.Expand(reported, 0);
}

}  // namespace tessaline
