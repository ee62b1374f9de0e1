// The walk's lines, byte for byte, and a differential check of the event-driven walk
// against a literal recursive walk over generated trees.
#include "conversion/flatten_walk.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "conversion/convert_file.h"
#include "support/library_example.h"

namespace tessaline {
namespace {

FlattenOptions Options(bool keepTags, bool keepData, std::string separator = ",") {
  return {keepTags, keepData, std::move(separator)};
}

std::string Flatten(std::string_view document, const FlattenOptions& options, std::size_t chunk = 1 << 20) {
  std::string text;
  const ConvertResult result = ConvertBuffer(document, options, text, chunk);
  EXPECT_TRUE(result.Ok()) << result.reason << " at " << result.line << ":" << result.column;
  return text;
}

constexpr std::string_view kLibrary = testing::kLibraryExample;

struct WalkCase {
  const char* label;
  std::string document;
  FlattenOptions options;
  std::string expected;
};

void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.label; }

class WalkLines : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalkLines, MatchByteForByte) {
  const WalkCase& c = GetParam();
  EXPECT_EQ(Flatten(c.document, c.options), c.expected);
  EXPECT_EQ(Flatten(c.document, c.options, 1), c.expected) << "fed one byte at a time";
}

const WalkCase kWalkCases[] = {
    {"LibraryBoth", std::string(kLibrary), Options(true, true),
     "library,book,title,Dune\r\nlibrary,book,note,\r\nlibrary,#comment,end\r\n"},
    {"LibraryTagsOnly", std::string(kLibrary), Options(true, false), "library,book,title\r\n"},
    {"LibraryDataOnly", std::string(kLibrary), Options(false, true),
     "Dune\r\ntitle,note,\r\ntitle,#comment,end\r\n"},
    {"LibraryNeither", std::string(kLibrary), Options(false, false), ""},
    {"LibraryCommaSpace", std::string(kLibrary), Options(true, true, ", "),
     "library, book, title, Dune\r\nlibrary, book, note, \r\nlibrary, #comment, end\r\n"},
    {"LibraryTab", std::string(kLibrary), Options(true, true, "\t"),
     "library\tbook\ttitle\tDune\r\nlibrary\tbook\tnote\t\r\nlibrary\t#comment\tend\r\n"},
    {"LibraryMultiCharSeparator", std::string(kLibrary), Options(true, true, " -> "),
     "library -> book -> title -> Dune\r\nlibrary -> book -> note -> \r\nlibrary -> #comment -> end\r\n"},
    {"RootWithoutChildren", "<r a=\"1\"/>", Options(true, true), ""},
    {"RootWithEmptyContent", "<r>  \n </r>", Options(true, true), ""},
    {"RootWithOnlyText", "<r>hi</r>", Options(true, true), "r,hi\r\n"},
    {"MixedContent", "<p>Hello<b>world</b>!</p>", Options(true, true), "p,Hello\r\np,b,world\r\np,!\r\n"},
    // The path only grows with an empty separator, and every text line gets a second
    // line end.
    {"EmptySeparator", "<a><b>x</b><c>y</c></a>", Options(true, true, ""), "abx\r\n\r\nabcy\r\n\r\n"},
    {"EmptySeparatorNoBoxes", "<a><b>x</b><c>y</c>z</a>", Options(false, false, ""), "\r\n\r\n\r\n"},
    // The exit trim splits inside "a-b" and leaves "a" behind.
    {"SeparatorInsideNames", "<r><a-b><c>1</c></a-b><d>2</d></r>", Options(true, true, "-"),
     "r-a-b-c-1\r\nr-a-d-2\r\n"},
    {"LiteralCrIsDeleted", "<r>a&amp;#13;b&amp;#13;</r>", Options(true, true), "r,ab\r\n"},
    {"CrReferenceIsKept", "<r>a&#13;b</r>", Options(true, true), "r,a\rb\r\n"},
    {"LiteralCrKeptInLeafValues", "<r><!--x&#13;y--><![CDATA[&#13;]]></r>", Options(true, true),
     "r,#comment,x&#13;y\r\nr,#cdata-section,&#13;\r\n"},
    {"LineBreakInsideText", "<r>one\ntwo</r>", Options(true, true), "r,one\ntwo\r\n"},
    {"TenDeep", "<a1><a2><a3><a4><a5><a6><a7><a8><a9><a10>deep</a10></a9></a8></a7></a6></a5></a4></a3></a2></a1>",
     Options(true, false), "a1,a2,a3,a4,a5,a6,a7,a8,a9,a10\r\n"},
    // With tags off a leaf carries the element with children entered last, here the
    // previous sibling's child.
    {"LeafAfterSiblingWithChildren", "<r><s><t>x</t></s><leaf/></r>", Options(false, true),
     "x\r\nt,leaf,\r\n"},
    {"ProcessingInstructionAndCdata", "<r><?go fast now?><![CDATA[<raw>]]></r>", Options(true, true),
     "r,go,fast now\r\nr,#cdata-section,<raw>\r\n"},
    {"PrefixedNames", "<n:r xmlns:n=\"urn:x\"><n:a>1</n:a></n:r>", Options(true, true), "n:r,n:a,1\r\n"},
    {"NonAsciiText", "<r><z>Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC</z></r>", Options(true, true),
     "r,z,Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, WalkLines, ::testing::ValuesIn(kWalkCases),
                         [](const ::testing::TestParamInfo<WalkCase>& info) { return info.param.label; });

// ---- A literal recursive walk over a generated tree ----

struct Node {
  enum Kind { Element, Text, Comment, Cdata, Pi } kind = Element;
  std::string name;   // element name or processing-instruction target
  std::string value;  // text, comment, CDATA or instruction content
  std::vector<Node> children;
};

std::string NameOf(const Node& node) {
  switch (node.kind) {
    case Node::Text: return "#text";
    case Node::Comment: return "#comment";
    case Node::Cdata: return "#cdata-section";
    default: return node.name;
  }
}

// Split as the original runtime does it: an empty string gives no parts, an empty
// delimiter one part.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  if (text.empty()) return {};
  if (separator.empty()) return {text};
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(separator, from);
    if (at == std::string::npos) break;
    parts.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  parts.push_back(text.substr(from));
  return parts;
}

std::string ReplaceAll(const std::string& text, const std::string& what) {
  std::string out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(what, from);
    if (at == std::string::npos) break;
    out += text.substr(from, at - from);
    from = at + what.size();
  }
  return out + text.substr(from);
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void ReferenceWalk(const Node* node, std::string& outText, const std::string& separator,
                   std::string& tagPath, bool keepTags, bool keepData) {
  if (node == nullptr) return;
  if (tagPath.empty()) tagPath = NameOf(*node);
  const std::size_t n = node->children.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Node& child = node->children[i];
    const std::string name = NameOf(child);
    if (name == "#text") {
      if (keepTags) outText += tagPath + separator;
      if (keepData) outText += ReplaceAll(child.value, "&#13;") + "\r\n";
      if (EndsWith(outText, separator)) {
        outText.erase(outText.size() - separator.size());
        outText += "\r\n";
      }
    }
    if (!child.children.empty()) {
      if (keepTags) {
        tagPath += separator + name;
      } else {
        tagPath = "";
      }
      ReferenceWalk(&child, outText, separator, tagPath, keepTags, keepData);
    } else if (name != "#text" && keepData) {
      outText += tagPath + separator + name + separator + child.value + "\r\n";
    }
  }
  const std::vector<std::string> parts = Split(tagPath, separator);
  std::string t;
  for (std::size_t k = 0; k + 1 < parts.size(); ++k) t += parts[k] + separator;
  if (t.empty()) return;
  if (EndsWith(t, separator)) t.erase(t.size() - separator.size());
  tagPath = t;
}

// Generates a document and the tree that it must turn into.
class DocumentGenerator {
 public:
  explicit DocumentGenerator(unsigned seed) : random_(seed) {}

  std::string Generate(Node& root, int maxChildren = 5, int maxDepth = 6) {
    maxChildren_ = maxChildren;
    maxDepth_ = maxDepth;
    std::string xml;
    if (Chance(2)) xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml += "<!DOCTYPE root [<!ENTITY ent \"expanded &amp; more\">]>\n";
    if (Chance(3)) xml += "<!-- before the root --><?outside data?>\n";
    root = Node{};
    root.name = Pick(kNames);
    xml += "<" + root.name + " xmlns:p=\"urn:p\" xmlns:q=\"urn:q\">";
    xml += Content(root, 1, false);
    xml += "</" + root.name + ">";
    if (Chance(3)) xml += "\n<!-- after --><?after?>\n";
    return xml;
  }

  // A root with subtrees until the document has at least minBytes.
  std::string GenerateLarge(Node& root, std::size_t minBytes) {
    maxChildren_ = 6;
    maxDepth_ = 6;
    root = Node{};
    root.name = "root";
    std::string xml = "<!DOCTYPE root [<!ENTITY ent \"expanded &amp; more\">]>"
                      "<root xmlns:p=\"urn:p\" xmlns:q=\"urn:q\">";
    while (xml.size() < minBytes) {
      xml += Content(root, 1, false);
      // Keeps the text of one round apart from the next.
      Node cut;
      cut.kind = Node::Comment;
      cut.value = "cut";
      root.children.push_back(cut);
      xml += "<!--cut-->";
    }
    return xml + "</root>";
  }

 private:
  static inline const std::vector<std::string> kNames = {"a", "b", "a-b", "b-a", "x.y", "p:q", "q:a-b",
                                                          "ab", "item", "c--d", "a_b", "\xC3\xA9t\xC3\xA9"};
  struct Piece {
    std::string xml;
    std::string value;
  };
  static inline const std::vector<Piece> kTexts = {
      {"Dune", "Dune"},
      {" lead and trail ", " lead and trail "},
      {"a&amp;b", "a&b"},
      {"x&amp;#13;y", "x&#13;y"},
      {"&amp;#13;", "&#13;"},
      {"&amp;#1&amp;#13;3;", "&#1&#13;3;"},
      {"cr&#13;lf&#10;", "cr\rlf\n"},
      {"two\nlines", "two\nlines"},
      {"&lt;tag&gt;", "<tag>"},
      {"a-b", "a-b"},
      {",", ","},
      {"--", "--"},
      {"&ent;", "expanded & more"},
      {"\xE2\x82\xAC 5 \xC3\xBC", "\xE2\x82\xAC 5 \xC3\xBC"},
      {"&#x9;tab", "\ttab"},
      {"&#32;", " "},
      {"ab", "ab"},
  };
  static inline const std::vector<std::string> kComments = {"end", " spaced ", "", "a-b", "&#13;", "<x>"};
  static inline const std::vector<std::string> kCdata = {"x<y>&z", "", "]]", " ", "a]b", "&#13;", "\n"};
  static inline const std::vector<std::string> kTargets = {"pi", "go-now", "x.y", "ab"};
  static inline const std::vector<std::string> kPiData = {"", "data", "a b  ", "&amp;"};
  static inline const std::vector<std::string> kBlanks = {" ", "\n  ", "\t", "\r\n", "  \n\t"};

  bool Chance(int oneIn) { return std::uniform_int_distribution<int>(0, oneIn - 1)(random_) == 0; }
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
  }

  // Fills node.children and returns the serialized content.
  std::string Content(Node& node, int depth, bool preserve) {
    const int count = depth >= maxDepth_ ? (Chance(2) ? 1 : 0) : Below(maxChildren_ + 1);
    std::string xml;
    bool lastWasText = false;
    for (int i = 0; i < count; ++i) {
      const int kind = depth >= maxDepth_ ? 0 : Below(10);
      // White space between markup is no node, except where xml:space keeps it.
      if (!lastWasText && !preserve && kind > 2 && Chance(2)) xml += Pick(kBlanks);
      if (kind <= 2) {
        Piece piece = Pick(kTexts);
        if (preserve && Chance(3)) {
          // The parser turns a CR LF pair into one LF.
          const std::string blank = Pick(kBlanks);
          piece = {blank, blank == "\r\n" ? "\n" : blank};
        }
        // A text of white space only would be no node here.
        if (!preserve && piece.value.find_first_not_of(" \t\r\n") == std::string::npos) piece = {"ab", "ab"};
        if (lastWasText) {
          node.children.back().value += piece.value;
        } else {
          Node text;
          text.kind = Node::Text;
          text.value = piece.value;
          node.children.push_back(text);
        }
        xml += piece.xml;
        lastWasText = true;
        continue;
      }
      lastWasText = false;
      Node child;
      if (kind == 3) {
        child.kind = Node::Comment;
        child.value = Pick(kComments);
        xml += "<!--" + child.value + "-->";
      } else if (kind == 4) {
        child.kind = Node::Cdata;
        child.value = Pick(kCdata);
        if (Chance(8)) child.value = std::string(static_cast<std::size_t>(300 + Below(700)), 'c');
        xml += "<![CDATA[" + child.value + "]]>";
      } else if (kind == 5) {
        child.kind = Node::Pi;
        child.name = Pick(kTargets);
        child.value = Pick(kPiData);
        xml += "<?" + child.name + (child.value.empty() && Chance(2) ? "" : " ") + child.value + "?>";
      } else {
        child.name = Pick(kNames);
        std::string attributes = Chance(4) ? " id=\"1\" p:k='v'" : "";
        bool childPreserve = preserve;
        if (Chance(6)) {
          childPreserve = !preserve;
          attributes += childPreserve ? " xml:space=\"preserve\"" : " xml:space='default'";
        }
        const std::string inner = Content(child, depth + 1, childPreserve);
        if (inner.empty() && Chance(2)) {
          xml += "<" + child.name + attributes + "/>";
        } else {
          xml += "<" + child.name + attributes + ">" + inner + "</" + child.name + ">";
        }
      }
      node.children.push_back(std::move(child));
    }
    if (!lastWasText && !preserve && count > 0 && Chance(2)) xml += Pick(kBlanks);
    return xml;
  }

  std::mt19937 random_;
  int maxChildren_ = 5;
  int maxDepth_ = 6;
};

const std::vector<std::string> kSeparators = {",", ", ", "\t", "", "-", ".", "--", "a", ":", "p:", "ab",
                                              "\xE2\x82\xAC", "\n", "b-a"};

std::string Reference(const Node& root, const FlattenOptions& options) {
  std::string outText;
  std::string tagPath;
  ReferenceWalk(&root, outText, options.Separator, tagPath, options.KeepTags, options.KeepData);
  return outText;
}

TEST(WalkDifferential, MatchesTheRecursiveWalkOnGeneratedDocuments) {
  std::mt19937 chooser(20240611);
  for (unsigned seed = 1; seed <= 1500; ++seed) {
    DocumentGenerator generator(seed);
    Node root;
    const std::string xml = generator.Generate(root);
    const std::string& separator = kSeparators[chooser() % kSeparators.size()];
    for (int combination = 0; combination < 4; ++combination) {
      const FlattenOptions options = Options((combination & 1) != 0, (combination & 2) != 0, separator);
      const std::string expected = Reference(root, options);
      std::string actual;
      const ConvertResult result = ConvertBuffer(xml, options, actual);
      ASSERT_TRUE(result.Ok()) << result.reason << " " << result.line << ":" << result.column << "\n" << xml;
      ASSERT_EQ(actual, expected) << "seed " << seed << ", separator [" << separator << "], tags "
                                  << options.KeepTags << ", data " << options.KeepData << "\n"
                                  << xml;
      if (seed % 10 == 0) {
        ConvertBuffer(xml, options, actual, 1 + seed % 7);
        ASSERT_EQ(actual, expected) << "in small pieces, seed " << seed << "\n" << xml;
      }
      // Walked on the second thread, as a big file is, for one combination a seed.
      if (static_cast<unsigned>(combination) == seed % 4) {
        ConvertBuffer(xml, options, actual, 1 + seed % 64, 0);
        ASSERT_EQ(actual, expected) << "on the second thread, seed " << seed << "\n" << xml;
      }
    }
  }
}

// Big documents: the walk hands its text over in pieces and must hold back whatever
// a later step may still take back.
TEST(WalkDifferential, MatchesTheRecursiveWalkOnLargeDocuments) {
  for (const std::string separator : {",", "", "--", "ab", "\xE2\x82\xAC", "a-b"}) {
    DocumentGenerator generator(7 + static_cast<unsigned>(separator.size()));
    Node root;
    const std::string xml = generator.GenerateLarge(root, separator.empty() ? 40000 : 800000);
    for (int combination = 0; combination < 4; ++combination) {
      const FlattenOptions options = Options((combination & 1) != 0, (combination & 2) != 0, separator);
      const std::string expected = Reference(root, options);
      std::string actual;
      const ConvertResult result = ConvertBuffer(xml, options, actual, 4093);
      ASSERT_TRUE(result.Ok()) << result.reason << " " << result.line << ":" << result.column;
      if (combination == 3) {
        ASSERT_GT(expected.size(), 500000u) << "separator [" << separator << "]";
      }
      ASSERT_EQ(actual.size(), expected.size()) << "separator [" << separator << "]";
      ASSERT_TRUE(actual == expected) << "separator [" << separator << "], combination " << combination;
    }
  }
}

// A text node far bigger than what the reader holds at once, with "&#13;" cut at
// every possible place between pieces.
TEST(WalkDifferential, LongTextNodesStreamWithTheSameResult) {
  std::string value;
  std::string xml = "<r><t>";
  std::string expected = "r,t,";
  for (int i = 0; i < 40000; ++i) {
    xml += "v&amp;#13;" + std::to_string(i) + "&amp;#1";
    expected += "v" + std::to_string(i) + "&#1";
  }
  xml += "</t></r>";
  expected += "\r\n";
  EXPECT_EQ(Flatten(xml, Options(true, true)), expected);
  EXPECT_EQ(Flatten(xml, Options(true, true), 3), expected);
  EXPECT_EQ(Flatten(xml, Options(true, true), 7), expected);
}

}  // namespace
}  // namespace tessaline
