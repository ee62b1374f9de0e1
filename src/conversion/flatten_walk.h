// The flattening walk ConvertToCSV, driven by the reader's events instead of a
// recursive descent over a finished tree: one line per text node or leaf.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/conversion_options.h"
#include "conversion/xml_reader.h"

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
  void LeafData(std::string_view value) override;
  void EndLeaf() override;
  void BeginText() override;
  void TextData(std::string_view text) override;
  void EndText() override;

 private:
  void AppendName(std::string& to, QualifiedName name);
  void AppendWithoutCr(std::string_view text);
  void TrimTagPath();
  void MaybeFlush();
  void Flush(bool all);

  bool keepTags_;
  bool keepData_;
  std::string separator_;
  // A separator that can't overlap itself ("," or ", ", not "--"): its last match from
  // the left is simply its last occurrence.
  bool separatorOverlaps_ = false;
  TextSink& sink_;

  std::string tagPath_;  // shared by every level, as in the recursive walk
  int depth_ = 0;        // open elements with children
  bool skippingLeaf_ = false;

  // The end of the text made so far. The step after each text node may take back a
  // trailing separator, so at least that much is always held back from the sink.
  std::string out_;

  // The start of a possible "&#13;" at the end of the last piece of a text node.
  std::size_t pendingCr_ = 0;
};

}  // namespace tessaline
