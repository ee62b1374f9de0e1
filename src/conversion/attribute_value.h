// An attribute's value as the parser reports it, turned into the value itself.
#pragma once

#include <cstddef>
#include <string_view>

struct _xmlDoc;

namespace tessaline {

// Receives the pieces of a value in order.
class AttributeValueSink {
 public:
  virtual ~AttributeValueSink() = default;
  // fromEntity: the piece comes from an entity's replacement text. Returns false to
  // stop the expansion.
  virtual bool Piece(std::string_view piece, bool fromEntity) = 0;
};

// The parser, which builds no tree here, reports an attribute's value normalized but
// with two kinds of reference left in it: "&#38;" for an ampersand, and "&name;" for a
// reference to an entity the document declares. This expands both as the tree's value
// would have them, the entities' replacement texts normalized too (TAB, CR and LF
// become spaces; references in them expanded in turn). doc holds the entity
// declarations. Returns false when sink stopped it or entities nest too deep.
bool ExpandAttributeValue(_xmlDoc* doc, std::string_view reported, AttributeValueSink& sink);

}  // namespace tessaline
