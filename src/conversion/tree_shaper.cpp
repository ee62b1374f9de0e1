#include "conversion/tree_shaper.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tessaline {
namespace {

const QualifiedName kCdataName{{}, "#cdata-section"};

// Space, TAB, CR and LF, tested with one mask instead of four comparisons.
constexpr std::uint64_t kBlankMask = (1ULL << ' ') | (1ULL << '\t') | (1ULL << '\r') | (1ULL << '\n');

bool IsBlank(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= ' ' && ((kBlankMask >> byte) & 1) != 0;
}

// Blank runs are mostly indentation: a line end and spaces, tested eight at a time.
bool AllBlank(std::string_view text) {
  constexpr std::uint64_t kSpaces = 0x2020202020202020ULL;
  const char* data = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size && data[i] != ' ') {
    if (!IsBlank(data[i])) return false;
    ++i;
  }
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + i, 8);
    if (word != kSpaces) break;
  }
  for (; i < size; ++i) {
    if (!IsBlank(data[i])) return false;
  }
  return true;
}

}  // namespace

QualifiedName TreeShaper::TopName() const {
  const OpenElement& top = open_[depth_];
  const std::string_view names(nameStack_);
  return {names.substr(top.NameStart, top.PrefixSize), names.substr(top.NameStart + top.PrefixSize)};
}

void TreeShaper::ResolveHeld() {
  if (!holding_) return;
  holding_ = false;
  handler_.StartParent(TopName());
}

void TreeShaper::CloseCdata() {
  if (!inCdata_) return;
  inCdata_ = false;
  handler_.EndLeaf();
}

void TreeShaper::FlushText() {
  if (!inText_) return;
  inText_ = false;
  if (textStreaming_) {
    textStreaming_ = false;
    handler_.EndText();
    return;
  }
  // Only blanks, and xml:space does not keep them: white space between markup is no node.
  text_.clear();
}

void TreeShaper::BeforeMarkup() {
  FlushText();
  CloseCdata();
}

void TreeShaper::StartElement(const char* prefix, const char* local, SpaceRule space, bool /*interned*/) {
  StartElement(MeasuredName(prefix, local), space);
}

void TreeShaper::StartElement(QualifiedName name, SpaceRule space) {
  BeforeMarkup();
  ResolveHeld();
  const bool preserve = space == SpaceRule::Inherit ? open_[depth_].Preserve : space == SpaceRule::Preserve;
  ++depth_;
  open_[depth_] = {nameStack_.size(), name.Prefix.size(), preserve};
  nameStack_.append(name.Prefix);
  nameStack_.append(name.Local);
  holding_ = true;
}

void TreeShaper::EndElement() {
  BeforeMarkup();
  if (holding_) {
    holding_ = false;
    handler_.BeginEmptyElement(TopName());
    handler_.EndLeaf();
  } else {
    handler_.EndParent();
  }
  nameStack_.resize(open_[depth_].NameStart);
  --depth_;
}

// Text that is sure to be a node goes to the handler at once; only a run of blanks so
// far is held, since markup after it may still drop it.
void TreeShaper::Characters(std::string_view text) {
  inText_ = true;
  if (textStreaming_) {
    handler_.TextData(text);
    return;
  }
  if (open_[depth_].Preserve || !AllBlank(text)) {
    ResolveHeld();
    textStreaming_ = true;
    handler_.BeginText();
    if (!text_.empty()) handler_.TextData(text_);
    handler_.TextData(text);
    text_.clear();
    return;
  }
  text_.append(text);
}

void TreeShaper::CdataData(std::string_view text) {
  FlushText();
  if (!inCdata_) {
    ResolveHeld();
    inCdata_ = true;
    handler_.BeginLeaf(kCdataName);
  }
  handler_.LeafData(text);
}

void TreeShaper::CdataEnd() { CloseCdata(); }

void TreeShaper::BeginLeaf(QualifiedName name) {
  BeforeMarkup();
  ResolveHeld();
  handler_.BeginLeaf(name);
}

void TreeShaper::LeafData(std::string_view value) { handler_.LeafData(value); }

void TreeShaper::EndLeaf() { handler_.EndLeaf(); }

void TreeShaper::StartAttribute(const char* prefix, const char* local, bool /*interned*/) {
  StartAttribute(MeasuredName(prefix, local));
}

// The element's start was just read, so it is the one held, and now has a child.
void TreeShaper::StartAttribute(QualifiedName name) {
  BeforeMarkup();
  ResolveHeld();
  attributeName_.resize(1 + name.Prefix.size() + (name.Prefix.empty() ? 0 : 1) + name.Local.size());
  char* at = attributeName_.data();
  *at++ = '@';
  if (!name.Prefix.empty()) {
    at = std::copy(name.Prefix.begin(), name.Prefix.end(), at);
    *at++ = ':';
  }
  std::copy(name.Local.begin(), name.Local.end(), at);
  handler_.StartParent({{}, attributeName_});
  handler_.BeginText();
}

void TreeShaper::AttributeData(std::string_view value) { handler_.TextData(value); }

void TreeShaper::EndAttribute() {
  handler_.EndText();
  handler_.EndParent();
}

void TreeShaper::Attribute(const char* prefix, const char* local, bool interned, std::string_view value) {
  StartAttribute(prefix, local, interned);
  AttributeData(value);
  EndAttribute();
}

}  // namespace tessaline
