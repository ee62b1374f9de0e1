// The flattening walk ConvertToCSV, driven by the reader's events instead of a
// recursive descent over a finished tree: one line per text node or leaf.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "conversion/flatten_options.h"
#include "conversion/xml_events.h"

namespace tessaline {

// Receives the walk's text (UTF-8) piece by piece, in order.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void Write(std::string_view utf8) = 0;
};

// Collects the text in a string.
class StringSink final : public TextSink {
 public:
  explicit StringSink(std::string& text) : text_(text) {}
  void Write(std::string_view utf8) override { text_.append(utf8); }

 private:
  std::string& text_;
};

class ConvertToCSV final : public XmlEventHandler {
 public:
  ConvertToCSV(const FlattenOptions& options, TextSink& sink);

  // Hands the text still held back to the sink; call once the document has ended.
  void Finish();

  void StartParent(QualifiedName name) override;
  void EndParent() override;
  void BeginLeaf(QualifiedName name) override;
  void BeginEmptyElement(QualifiedName name) override;
  void LeafData(std::string_view value) override;
  void EndLeaf() override;
  void BeginText() override;
  void TextData(std::string_view text) override;
  void EndText() override;

 private:
  // position: the step's index (--positions), 0 for none.
  void AppendName(std::string& to, QualifiedName name, unsigned long position = 0);
  void LeafLine(QualifiedName name, unsigned long position);
  unsigned long CountChild(QualifiedName name);
  void AppendWithoutCr(std::string_view text);
  void TrimTagPath();
  void TrimQuotedTagPath();
  bool NeedsQuotes(std::string_view field) const;
  void OpenField();
  void CheckField(std::size_t from);
  void QuoteField();
  void DoubleQuotes(std::size_t from);
  void CloseField(bool onlyField);
  void MaybeFlush();
  void Flush(bool all);

  bool keepTags_;
  bool keepData_;
  std::string separator_;
  // A separator that can't overlap itself ("," or ", ", not "--"): its last match from
  // the left is simply its last occurrence.
  bool separatorOverlaps_ = false;
  TextSink& sink_;

  // RFC 4180 fields: names are quoted as they join the path or a line, data as it
  // streams. csvSpecials_: the bytes that make a field quoted (a quote, CR, LF, and the
  // separator when it is one byte; a longer one is looked for whole).
  bool csv_;
  std::string csvSpecials_;
  // The data field being written: where it starts in out_ (nothing before it there is
  // handed on while it may still need its opening quote), and whether it is quoted.
  static constexpr std::size_t kNoField = static_cast<std::size_t>(-1);
  std::size_t fieldStart_ = kNoField;
  bool fieldQuoted_ = false;

  std::string tagPath_;  // shared by every level, as in the recursive walk
  int depth_ = 0;        // open elements with children
  bool skippingLeaf_ = false;

  // The field every line starts with and its separator (-H); empty: none.
  std::string linePrefix_;

  // --positions: for each open element (levels_[depth], the root's siblings at 0), how
  // many children of each name it has had so far. A few names are looked through in
  // turn, more go to a map; a level is emptied when its element closes, and its
  // strings keep their room for the next element at that depth.
  struct SiblingNames {
    std::vector<std::pair<std::string, unsigned long>> Few;
    std::size_t Used = 0;
    // Siblings mostly come in the order their cousins came: Few[Used, Stale) still
    // holds the names of the last element at this depth, all different, and while
    // every name so far matched the one left in its slot (InOrder), a name that matches
    // the next slot is new without looking through the others.
    std::size_t Stale = 0;
    bool InOrder = true;
    std::unordered_map<std::string, unsigned long> Many;
    void Clear();
  };
  bool positions_;
  std::vector<SiblingNames> levels_;
  std::string nameKey_;  // scratch for a map look-up
  // Where the tag path ended before each open element's step: leaving takes off exactly
  // the step, index and all, whatever separators the name or the index hold.
  std::vector<std::size_t> pathMarks_;

  // The end of the text made so far. The step after each text node may take back a
  // trailing separator, so at least that much is always held back from the sink.
  std::string out_;

  // The start of a possible "&#13;" at the end of the last piece of a text node.
  std::size_t pendingCr_ = 0;
};

}  // namespace tessaline
