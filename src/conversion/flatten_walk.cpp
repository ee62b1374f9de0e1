#include "conversion/flatten_walk.h"

#include <charconv>
#include <cstring>

namespace tessaline {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Text values lose every literal "&#13;" (an escaped carriage return written as text).
constexpr std::string_view kLiteralCr = "&#13;";
constexpr std::size_t kFlushSize = 256 * 1024;
// A data field that grows longer than this is quoted whatever it holds, so that it
// streams on instead of waiting in memory for a character that would need quotes.
constexpr std::size_t kLongestPlainField = kFlushSize;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Names looked through one by one for a position; an element with more distinct child
// names than this counts them in a map.
constexpr std::size_t kFewNames = 16;

bool SameName(const std::string& joined, QualifiedName name) {
  if (name.Prefix.empty()) return joined == name.Local;
  return joined.size() == name.Prefix.size() + 1 + name.Local.size() &&
         joined.compare(0, name.Prefix.size(), name.Prefix) == 0 && joined[name.Prefix.size()] == ':' &&
         joined.compare(name.Prefix.size() + 1, std::string::npos, name.Local) == 0;
}

void JoinName(std::string& to, QualifiedName name) {
  to.clear();
  if (!name.Prefix.empty()) {
    to.append(name.Prefix);
    to.push_back(':');
  }
  to.append(name.Local);
}

// An attribute's step "@NAME": no element, so it has no position and takes none.
bool IsAttributeStep(QualifiedName name) {
  return name.Prefix.empty() && !name.Local.empty() && name.Local.front() == '@';
}

}  // namespace

ConvertToCSV::ConvertToCSV(const FlattenOptions& options, TextSink& sink)
    : keepTags_(options.KeepTags),
      keepData_(options.KeepData),
      separator_(options.Separator),
      sink_(sink),
      csv_(options.Csv),
      positions_(options.Positions) {
  if (csv_) {
    csvSpecials_ = "\"\r\n";
    if (separator_.size() == 1) csvSpecials_ += separator_;
  }
  if (options.WithFileName) {
    AppendName(linePrefix_, {{}, options.FileName});
    linePrefix_.append(separator_);
  }
  if (positions_) levels_.resize(1);
  for (std::size_t k = 1; k < separator_.size(); ++k) {
    if (separator_.compare(0, k, separator_, separator_.size() - k, k) == 0) separatorOverlaps_ = true;
  }
}

void ConvertToCSV::AppendName(std::string& to, QualifiedName name, unsigned long position) {
  const std::size_t start = to.size();
  if (!name.Prefix.empty()) {
    to.append(name.Prefix);
    to.push_back(':');
  }
  to.append(name.Local);
  if (position > 0) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, position).ptr;
    to.push_back('[');
    to.append(digits, end);
    to.push_back(']');
  }
  if (csv_ && NeedsQuotes(std::string_view(to).substr(start))) {
    std::string quoted = "\"";
    for (std::size_t i = start; i < to.size(); ++i) {
      quoted.push_back(to[i]);
      if (to[i] == '"') quoted.push_back('"');
    }
    quoted.push_back('"');
    to.replace(start, std::string::npos, quoted);
  }
}

bool ConvertToCSV::NeedsQuotes(std::string_view field) const {
  if (field.find_first_of(csvSpecials_) != std::string_view::npos) return true;
  return separator_.size() > 1 && field.find(separator_) != std::string_view::npos;
}

void ConvertToCSV::OpenField() {
  if (!csv_) return;
  fieldStart_ = out_.size();
  fieldQuoted_ = false;
}

// The open field grew in out_ from `from` on.
void ConvertToCSV::CheckField(std::size_t from) {
  if (!csv_ || from == out_.size()) return;
  if (fieldQuoted_) {
    DoubleQuotes(from);
    return;
  }
  // A separator of several bytes may have been cut between two pieces.
  const std::size_t back = separator_.size() - 1;
  const std::size_t scanFrom = from - fieldStart_ > back ? from - back : fieldStart_;
  if (NeedsQuotes(std::string_view(out_).substr(scanFrom)) || out_.size() - fieldStart_ > kLongestPlainField) {
    QuoteField();
  }
}

void ConvertToCSV::QuoteField() {
  out_.insert(fieldStart_, 1, '"');
  fieldQuoted_ = true;
  DoubleQuotes(fieldStart_ + 1);
}

void ConvertToCSV::DoubleQuotes(std::size_t from) {
  const std::size_t first = out_.find('"', from);
  if (first == std::string::npos) return;
  std::string tail;
  tail.reserve(out_.size() - first + 8);
  for (std::size_t i = first; i < out_.size(); ++i) {
    tail.push_back(out_[i]);
    if (out_[i] == '"') tail.push_back('"');
  }
  out_.resize(first);
  out_.append(tail);
}

// A line whose only field is empty gets it as "", so that a reader finds one empty
// field there rather than a blank line.
void ConvertToCSV::CloseField(bool onlyField) {
  if (!csv_) return;
  if (fieldQuoted_) {
    out_.push_back('"');
  } else if (onlyField && out_.size() == fieldStart_) {
    out_.append("\"\"");
  }
  fieldStart_ = kNoField;
  fieldQuoted_ = false;
}

void ConvertToCSV::SiblingNames::Clear() {
  // Emptied when the element closes and again when the next one opens: the names of
  // the last element with children at this depth stay.
  if (Used > 0) Stale = Used;
  Used = 0;
  InOrder = true;
  if (!Many.empty()) std::unordered_map<std::string, unsigned long>().swap(Many);
}

// Counts a child element of the innermost open element; returns its position.
unsigned long ConvertToCSV::CountChild(QualifiedName name) {
  SiblingNames& level = levels_[static_cast<std::size_t>(depth_)];
  if (level.Many.empty()) {
    if (level.InOrder && level.Used < level.Stale && SameName(level.Few[level.Used].first, name)) {
      level.Few[level.Used++].second = 1;
      return 1;
    }
    for (std::size_t i = 0; i < level.Used; ++i) {
      if (SameName(level.Few[i].first, name)) return ++level.Few[i].second;
    }
    if (level.Used < kFewNames) {
      level.InOrder = false;
      if (level.Used == level.Few.size()) level.Few.emplace_back();
      JoinName(level.Few[level.Used].first, name);
      level.Few[level.Used].second = 1;
      ++level.Used;
      return 1;
    }
    for (std::size_t i = 0; i < level.Used; ++i) level.Many.emplace(level.Few[i].first, level.Few[i].second);
  }
  JoinName(nameKey_, name);
  const auto found = level.Many.find(nameKey_);
  if (found != level.Many.end()) return ++found->second;
  level.Many.emplace(nameKey_, 1);
  return 1;
}

void ConvertToCSV::StartParent(QualifiedName name) {
  unsigned long position = 0;
  if (positions_) {
    if (!IsAttributeStep(name)) position = CountChild(name);
    pathMarks_.push_back(tagPath_.size());
    if (levels_.size() <= static_cast<std::size_t>(depth_ + 1)) levels_.emplace_back();
    levels_[static_cast<std::size_t>(depth_ + 1)].Clear();
  }
  // The root's call starts with the path empty; every other element with children is
  // entered from its parent's loop, which first extends or empties the path.
  if (depth_ > 0) {
    if (keepTags_) {
      tagPath_.append(separator_);
      AppendName(tagPath_, name, position);
    } else {
      tagPath_.clear();
    }
  }
  if (tagPath_.empty()) AppendName(tagPath_, name, position);
  ++depth_;
}

void ConvertToCSV::EndParent() {
  if (positions_) {
    // Without tags the path is the step of the element entered last, and stays.
    if (keepTags_) tagPath_.resize(pathMarks_.back());
    pathMarks_.pop_back();
    levels_[static_cast<std::size_t>(depth_)].Clear();
  } else {
    TrimTagPath();
  }
  --depth_;
}

// The exit trim: split the path at every separator (scanning left to right) and keep
// all parts but the last, joined again. A path without a separator stays as it is.
void ConvertToCSV::TrimTagPath() {
  if (separator_.empty()) return;
  if (csv_) {
    TrimQuotedTagPath();
    return;
  }
  if (!separatorOverlaps_) {
    const std::size_t at = separator_.size() == 1 ? tagPath_.rfind(separator_[0]) : tagPath_.rfind(separator_);
    if (at != std::string::npos) tagPath_.resize(at);
    return;
  }
  std::size_t last = std::string::npos;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = tagPath_.find(separator_, from);
    if (at == std::string::npos) break;
    last = at;
    from = at + separator_.size();
  }
  if (last != std::string::npos) tagPath_.resize(last);
}

// With --csv the path is a record of fields, names that hold the separator quoted; the
// trim splits it where a reader would, at the separators outside quotes, and so takes
// off exactly the name the element added.
void ConvertToCSV::TrimQuotedTagPath() {
  std::size_t last = std::string::npos;
  bool quoted = false;
  for (std::size_t i = 0; i < tagPath_.size(); ++i) {
    if (tagPath_[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && tagPath_.compare(i, separator_.size(), separator_) == 0) {
      last = i;
      i += separator_.size() - 1;
    }
  }
  if (last != std::string::npos) tagPath_.resize(last);
}

void ConvertToCSV::BeginLeaf(QualifiedName name) { LeafLine(name, 0); }

void ConvertToCSV::BeginEmptyElement(QualifiedName name) {
  LeafLine(name, positions_ && depth_ > 0 ? CountChild(name) : 0);
}

void ConvertToCSV::LeafLine(QualifiedName name, unsigned long position) {
  // A root without children has no parent loop to report it.
  if (depth_ == 0) {
    skippingLeaf_ = true;
    return;
  }
  if (!keepData_) return;
  out_.append(linePrefix_);
  out_.append(tagPath_);
  out_.append(separator_);
  AppendName(out_, name, position);
  out_.append(separator_);
  OpenField();
}

void ConvertToCSV::LeafData(std::string_view value) {
  if (skippingLeaf_ || !keepData_) return;
  const std::size_t from = out_.size();
  out_.append(value);
  CheckField(from);
  MaybeFlush();
}

void ConvertToCSV::EndLeaf() {
  if (skippingLeaf_) {
    skippingLeaf_ = false;
    return;
  }
  if (!keepData_) return;
  CloseField(false);
  out_.append(kLineEnd);
  MaybeFlush();
}

void ConvertToCSV::BeginText() {
  pendingCr_ = 0;
  if (keepTags_ || keepData_) out_.append(linePrefix_);
  if (keepTags_) {
    out_.append(tagPath_);
    out_.append(separator_);
  }
  if (keepData_) OpenField();
}

void ConvertToCSV::TextData(std::string_view text) {
  if (!keepData_) return;
  const std::size_t from = out_.size();
  AppendWithoutCr(text);
  CheckField(from);
  MaybeFlush();
}

// Appends text with every "&#13;" left out, also one split between two pieces. The
// sequence has its only '&' in front, so a partial match that fails never hides the
// start of another one.
void ConvertToCSV::AppendWithoutCr(std::string_view text) {
  if (pendingCr_ > 0) {
    const std::size_t need = kLiteralCr.size() - pendingCr_;
    const std::size_t have = text.size() < need ? text.size() : need;
    if (text.substr(0, have) == kLiteralCr.substr(pendingCr_, have)) {
      if (have < need) {
        pendingCr_ += have;
        return;
      }
      text.remove_prefix(need);
    } else {
      out_.append(kLiteralCr.substr(0, pendingCr_));
    }
    pendingCr_ = 0;
  }
  while (!text.empty()) {
    const void* found = std::memchr(text.data(), '&', text.size());
    if (found == nullptr) {
      out_.append(text);
      return;
    }
    const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    out_.append(text.data(), at);
    text.remove_prefix(at);
    if (text.size() >= kLiteralCr.size()) {
      if (text.substr(0, kLiteralCr.size()) == kLiteralCr) {
        text.remove_prefix(kLiteralCr.size());
      } else {
        out_.push_back('&');
        text.remove_prefix(1);
      }
    } else if (kLiteralCr.substr(0, text.size()) == text) {
      pendingCr_ = text.size();
      return;
    } else {
      out_.push_back('&');
      text.remove_prefix(1);
    }
  }
}

void ConvertToCSV::EndText() {
  if (keepData_) {
    const std::size_t from = out_.size();
    if (pendingCr_ > 0) out_.append(kLiteralCr.substr(0, pendingCr_));
    pendingCr_ = 0;
    CheckField(from);
    CloseField(!keepTags_ && linePrefix_.empty());
    out_.append(kLineEnd);
  }
  // A line that ends in the separator (tags kept, data not) loses it; an empty
  // separator always matches, so the line end comes twice then.
  const std::size_t n = separator_.size();
  const bool endsWithSeparator =
      n == 1 ? !out_.empty() && out_.back() == separator_[0]
             : out_.size() >= n && std::memcmp(out_.data() + out_.size() - n, separator_.data(), n) == 0;
  if (endsWithSeparator) {
    out_.resize(out_.size() - n);
    out_.append(kLineEnd);
  }
  MaybeFlush();
}

void ConvertToCSV::MaybeFlush() {
  if (out_.size() >= kFlushSize) Flush(false);
}

void ConvertToCSV::Flush(bool all) {
  std::size_t cut = out_.size();
  if (!all) {
    if (cut <= separator_.size()) return;
    cut -= separator_.size();
    // A data field that may still get its opening quote stays.
    if (fieldStart_ != kNoField && !fieldQuoted_ && fieldStart_ < cut) cut = fieldStart_;
    // Never split a character: the sink encodes what it gets.
    while (cut > 0 && IsContinuationByte(out_[cut])) --cut;
    if (cut == 0) return;
  }
  sink_.Write(std::string_view(out_.data(), cut));
  out_.erase(0, cut);
  if (fieldStart_ != kNoField) fieldStart_ = fieldStart_ > cut ? fieldStart_ - cut : 0;
}

void ConvertToCSV::Finish() { Flush(true); }

}  // namespace tessaline
