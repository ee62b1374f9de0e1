// The walk's lines, byte for byte, and a differential check of the event-driven walk
// against a literal recursive walk over generated trees.
#include "conversion/flatten_walk.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "conversion/convert_file.h"
#include "support/file_contents.h"
#include "support/library_example.h"
#include "support/temp_tree.h"

namespace tessaline {
namespace {

FlattenOptions Options(bool keepTags, bool keepData, std::string separator = ",", bool attributes = false,
                       bool csv = false) {
  FlattenOptions options;
  options.KeepTags = keepTags;
  options.KeepData = keepData;
  options.Separator = std::move(separator);
  options.Attributes = attributes;
  options.Csv = csv;
  return options;
}

FlattenOptions WithAttributes(bool keepTags, bool keepData, std::string separator = ",") {
  return Options(keepTags, keepData, std::move(separator), true);
}

FlattenOptions AsCsv(bool keepTags, bool keepData, std::string separator = ",", bool attributes = false) {
  return Options(keepTags, keepData, std::move(separator), attributes, true);
}

FlattenOptions Positioned(FlattenOptions options) {
  options.Positions = true;
  return options;
}

FlattenOptions NamedLines(FlattenOptions options, std::string fileName) {
  options.WithFileName = true;
  options.FileName = std::move(fileName);
  return options;
}

std::string Flatten(std::string_view document, const FlattenOptions& options, std::size_t chunk = 1 << 20) {
  std::string text;
  const ConvertResult result = ConvertBuffer(document, options, text, chunk);
  EXPECT_TRUE(result.Ok()) << result.Reason << " at " << result.Line << ":" << result.Column;
  return text;
}

constexpr std::string_view kLibrary = testing::kLibraryExample;

struct WalkCase {
  const char* Label;
  std::string Document;
  FlattenOptions Options;
  std::string Expected;
};

void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.Label; }

class WalkLines : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalkLines, MatchByteForByte) {
  const WalkCase& c = GetParam();
  EXPECT_EQ(Flatten(c.Document, c.Options), c.Expected);
  EXPECT_EQ(Flatten(c.Document, c.Options, 1), c.Expected) << "fed one byte at a time";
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
    {"TenDeep",
     "<a1><a2><a3><a4><a5><a6><a7><a8><a9><a10>deep</a10></a9></a8></a7></a6></a5></a4></a3></a2></a1>",
     Options(true, false), "a1,a2,a3,a4,a5,a6,a7,a8,a9,a10\r\n"},
    // With tags off a leaf carries the element with children entered last, here the
    // previous sibling's child.
    {"LeafAfterSiblingWithChildren", "<r><s><t>x</t></s><leaf/></r>", Options(false, true), "x\r\nt,leaf,\r\n"},
    {"ProcessingInstructionAndCdata", "<r><?go fast now?><![CDATA[<raw>]]></r>", Options(true, true),
     "r,go,fast now\r\nr,#cdata-section,<raw>\r\n"},
    {"PrefixedNames", "<n:r xmlns:n=\"urn:x\"><n:a>1</n:a></n:r>", Options(true, true), "n:r,n:a,1\r\n"},
    {"NonAsciiText", "<r><z>Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC</z></r>", Options(true, true),
     "r,z,Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC\r\n"},

    // Attributes, as if each were a first child element "@NAME" holding one text node.
    {"AttributesLibraryBoth", std::string(kLibrary), WithAttributes(true, true),
     "library,book,@id,7\r\nlibrary,book,title,Dune\r\nlibrary,book,note,\r\nlibrary,#comment,end\r\n"},
    {"AttributesLibraryTagsOnly", std::string(kLibrary), WithAttributes(true, false),
     "library,book,@id\r\nlibrary,book,title\r\n"},
    // With tags off "@id" is the element with children entered last until title.
    {"AttributesLibraryDataOnly", std::string(kLibrary), WithAttributes(false, true),
     "7\r\nDune\r\ntitle,note,\r\ntitle,#comment,end\r\n"},
    {"AttributesLibraryNeither", std::string(kLibrary), WithAttributes(false, false), ""},
    // An element with only attributes is no leaf any more: its attributes are its lines.
    {"ElementWithOnlyAttributes", "<r><item id=\"7\" price=\"9.50\"/><e/></r>", WithAttributes(true, true),
     "r,item,@id,7\r\nr,item,@price,9.50\r\nr,e,\r\n"},
    {"ElementWithOnlyAttributesDataOnly", "<r><item id=\"7\"/><e/></r>", WithAttributes(false, true),
     "7\r\n@id,e,\r\n"},
    {"RootWithOnlyAttributes", "<r a=\"1\"/>", WithAttributes(true, true), "r,@a,1\r\n"},
    {"AttributesBeforeContentInWrittenOrder", "<p b=\"2\" a=\"1\">Hello<q c=\"3\">w</q></p>",
     WithAttributes(true, true), "p,@b,2\r\np,@a,1\r\np,Hello\r\np,q,@c,3\r\np,q,w\r\n"},
    {"QualifiedAttributeNamesWithoutNamespaceDeclarations",
     "<r xmlns=\"urn:d\" xmlns:x=\"urn:x\" xml:lang=\"en\" x:type=\"t\"/>", WithAttributes(true, true),
     "r,@xml:lang,en\r\nr,@x:type,t\r\n"},
    // An empty value is still a text node: the line ends in the separator, or is empty.
    {"EmptyAndBlankValues", "<r a=\"\" b=\"  \"/>", WithAttributes(true, true), "r,@a,\r\nr,@b,  \r\n"},
    {"EmptyValueTagsOnly", "<r a=\"\"/>", WithAttributes(true, false), "r,@a\r\n"},
    {"EmptyValueDataOnly", "<r a=\"\"/>", WithAttributes(false, true), "\r\n"},
    {"NormalizedValues", "<r a=\"x\ny\tz\" b=\"x&#10;y&#13;z\" c=\"&amp;&lt;&quot;&#38;\"/>",
     WithAttributes(true, true), "r,@a,x y z\r\nr,@b,x\ny\rz\r\nr,@c,&<\"&\r\n"},
    // The value is a text node's: the walk deletes a literal "&#13;" from it.
    {"LiteralCrIsDeletedFromValues", "<r a=\"x&amp;#13;y\"/>", WithAttributes(true, true), "r,@a,xy\r\n"},
    {"DefaultsFromTheDocumentTypeAreLeftOut",
     "<!DOCTYPE r [<!ATTLIST r d CDATA 'dflt' xmlns:q CDATA 'urn:q'><!ATTLIST e f CDATA 'g'>]>"
     "<r a=\"1\"><e/></r>",
     WithAttributes(true, true), "r,@a,1\r\nr,e,\r\n"},
    {"EntitiesInValuesExpandNormalized",
     "<!DOCTYPE r [<!ENTITY ws \"a&#9;b&#10;c\"><!ENTITY amp2 \"&#38;#38;\"><!ENTITY lt2 \"&#38;#60;\">"
     "<!ENTITY nest \"[&ws;|&amp2;]\">]><r a=\"&ws;\" b=\"&nest;&lt2;\">&ws;</r>",
     WithAttributes(true, true), "r,@a,a b c\r\nr,@b,[a b c|&]<\r\nr,a\tb\nc\r\n"},
    {"AttributesOfElementsFromAnEntity", "<!DOCTYPE r [<!ENTITY e \"<b k='v'/>\">]><r>&e;&e;</r>",
     WithAttributes(true, true), "r,b,@k,v\r\nr,b,@k,v\r\n"},
    {"AttributesWithEmptySeparator", "<r a=\"1\"><b c=\"2\">x</b></r>", WithAttributes(true, true, ""),
     "r@a1\r\n\r\nr@ab@c2\r\n\r\nr@ab@cx\r\n\r\n"},
    {"AttributesIgnoredWithoutTheOption", "<r a=\"1\"><b c=\"2\"/></r>", Options(true, true), "r,b,\r\n"},

    // RFC 4180 fields.
    {"CsvQuotesDataThatNeedsIt", "<r><a>x,y</a><b>say \"hi\"</b><c>one\ntwo</c><d>cr&#13;</d><e>plain</e></r>",
     AsCsv(true, true),
     "r,a,\"x,y\"\r\nr,b,\"say \"\"hi\"\"\"\r\nr,c,\"one\ntwo\"\r\nr,d,\"cr\r\"\r\nr,e,plain\r\n"},
    {"CsvQuotesLeafValues", "<r><!--a;b--><![CDATA[\"]]><?pi x?></r>", AsCsv(true, true, ";"),
     "r;#comment;\"a;b\"\r\nr;#cdata-section;\"\"\"\"\r\nr;pi;x\r\n"},
    // A name that holds the separator is one quoted field, and the exit trim takes it
    // off whole, so the path stays a stack of names.
    {"CsvNamesHoldingTheSeparator", "<r><a-b><c>1</c></a-b><d>2</d></r>", AsCsv(true, true, "-"),
     "r-\"a-b\"-c-1\r\nr-d-2\r\n"},
    {"CsvNamesHoldingTheSeparatorTagsOff", "<r><a-b><c>1</c></a-b><x.y/></r>", AsCsv(false, true, "."),
     "1\r\nc.\"x.y\".\r\n"},
    {"CsvTagsOnly", "<r><a-b>1</a-b></r>", AsCsv(true, false, "-"), "r-\"a-b\"\r\n"},
    {"CsvEmptyOnlyFieldIsQuoted", "<r a=\"\">&amp;#13;</r>", AsCsv(false, true, ",", true), "\"\"\r\n\"\"\r\n"},
    {"CsvEmptyFieldAfterThePath", "<r a=\"\"/>", AsCsv(true, true, ",", true), "r,@a,\r\n"},
    {"CsvAttributes", "<r p:k=\"a:b\" xmlns:p=\"u\" q='\"'/>", AsCsv(true, true, ":", true),
     "r:\"@p:k\":\"a:b\"\r\nr:@q:\"\"\"\"\r\n"},
    {"CsvTabSeparator", "<r><a>x\ty</a><b>x,y</b></r>", AsCsv(true, true, "\t"),
     "r\ta\t\"x\ty\"\r\nr\tb\tx,y\r\n"},
    {"CsvSeparatorOfSeveralBytes", "<r><a>5\xE2\x82\xAC</a><b>\xE2\x82\xAB</b></r>",
     AsCsv(true, true, "\xE2\x82\xAC"),
     "r\xE2\x82\xAC"
     "a\xE2\x82\xAC\"5\xE2\x82\xAC\"\r\nr\xE2\x82\xAC"
     "b\xE2\x82\xAC\xE2\x82\xAB\r\n"},
    // --positions: every element step, leaves included, counted among its same-named
    // siblings; comments, CDATA sections, instructions and attributes are neither.
    {"PositionsLibrary", std::string(kLibrary), Positioned(Options(true, true)),
     "library[1],book[1],title[1],Dune\r\nlibrary[1],book[1],note[1],\r\nlibrary[1],#comment,end\r\n"},
    {"PositionsRepeatedSiblings", "<r><b>1</b><c/><b><?b x?><b/><!--c--><b>2</b></b><b/></r>",
     Positioned(Options(true, true)),
     "r[1],b[1],1\r\nr[1],c[1],\r\nr[1],b[2],b,x\r\nr[1],b[2],b[1],\r\nr[1],b[2],#comment,c\r\n"
     "r[1],b[2],b[2],2\r\nr[1],b[3],\r\n"},
    // Cousins in another order than the element before them, repeats among them.
    {"PositionsCousinsInAnotherOrder",
     "<r><a><x>1</x><y>2</y><x>3</x></a><a><y>4</y><x>5</x><y>6</y></a><a><x>7</x><x>8</x><y>9</y><z>0</z></a>"
     "<a><x>1</x><z>2</z><y>3</y></a></r>",
     Positioned(Options(true, true)),
     "r[1],a[1],x[1],1\r\nr[1],a[1],y[1],2\r\nr[1],a[1],x[2],3\r\nr[1],a[2],y[1],4\r\nr[1],a[2],x[1],5\r\n"
     "r[1],a[2],y[2],6\r\nr[1],a[3],x[1],7\r\nr[1],a[3],x[2],8\r\nr[1],a[3],y[1],9\r\nr[1],a[3],z[1],0\r\n"
     "r[1],a[4],x[1],1\r\nr[1],a[4],z[1],2\r\nr[1],a[4],y[1],3\r\n"},
    {"PositionsCountQualifiedNames", "<r xmlns:p=\"u\" xmlns:q=\"u\"><p:a/><q:a/><p:a/><a/></r>",
     Positioned(Options(true, true)), "r[1],p:a[1],\r\nr[1],q:a[1],\r\nr[1],p:a[2],\r\nr[1],a[1],\r\n"},
    {"PositionsAttributesUnindexed", "<r><e id=\"1\"/><e id=\"2\">x</e></r>",
     Positioned(WithAttributes(true, true)), "r[1],e[1],@id,1\r\nr[1],e[2],@id,2\r\nr[1],e[2],x\r\n"},
    // Leaving takes off the step whole, also where the separator occurs in the index.
    {"PositionsSeparatorInTheIndex", "<r><a><b>1</b></a><a><b>2</b></a></r>",
     Positioned(Options(true, true, "1")), "r[1]1a[1]1b[1]11\r\nr[1]1a[2]1b[1]12\r\n"},
    // Without tags the path is the step of the element entered last, as without positions.
    {"PositionsNoTags", "<r><a><b>1</b></a><a/></r>", Positioned(Options(false, true)), "1\r\nb[1],a[2],\r\n"},
    {"PositionsCsvIndexInTheField", "<r><a-b>1</a-b><a-b>2</a-b></r>", Positioned(AsCsv(true, true, "[")),
     "\"r[1]\"[\"a-b[1]\"[1\r\n\"r[1]\"[\"a-b[2]\"[2\r\n"},
    // -H: the name field first on every line there is; quoted under --csv as any field.
    {"FileNameLibrary", std::string(kLibrary), NamedLines(Options(true, true), "in/a.xml"),
     "in/a.xml,library,book,title,Dune\r\nin/a.xml,library,book,note,\r\nin/a.xml,library,#comment,end\r\n"},
    {"FileNameTagsOnly", std::string(kLibrary), NamedLines(Options(true, false), "-"),
     "-,library,book,title\r\n"},
    {"FileNameDataOnly", "<r><a></a>x</r>", NamedLines(Options(false, true), "-"), "-,r,a,\r\n-,x\r\n"},
    {"FileNameNeither", std::string(kLibrary), NamedLines(Options(false, false), "a.xml"), ""},
    {"FileNameCsvQuoted", "<r>x</r>", NamedLines(AsCsv(true, true), "say \"a,b\".xml"),
     "\"say \"\"a,b\"\".xml\",r,x\r\n"},
    {"FileNameCsvEmptyDataIsNoOnlyField", "<r a=\"\"/>", NamedLines(AsCsv(false, true, ",", true), "a.xml"),
     "a.xml,\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, WalkLines, ::testing::ValuesIn(kWalkCases),
                         [](const ::testing::TestParamInfo<WalkCase>& info) { return info.param.Label; });

// ---- A literal recursive walk over a generated tree ----

struct Node {
  enum Kind { Element, Text, Comment, Cdata, Pi } Kind = Element;
  std::string Name;   // element name or processing-instruction target
  std::string Value;  // text, comment, CDATA or instruction content
  std::vector<Node> Children;
  std::vector<std::pair<std::string, std::string>> Attributes;  // name and value, as written
};

// The tree with every attribute turned into a first child element "@NAME" that holds
// one text node, its value.
Node AsIfAttributesWereChildren(const Node& node) {
  Node out = node;
  out.Attributes.clear();
  out.Children.clear();
  for (const auto& [name, value] : node.Attributes) {
    Node element;
    element.Name = "@" + name;
    Node text;
    text.Kind = Node::Text;
    text.Value = value;
    element.Children.push_back(text);
    out.Children.push_back(element);
  }
  for (const Node& child : node.Children) out.Children.push_back(AsIfAttributesWereChildren(child));
  return out;
}

// RFC 4180 fields as --csv writes them: quoted when they hold the separator, a quote,
// CR or LF, or are longer than 256 KiB; an empty field alone on its line as "".
struct CsvFields {
  bool On = false;
  std::string Separator;

  std::string Field(const std::string& text) const {
    if (!On) return text;
    if (text.find_first_of("\"\r\n") == std::string::npos && text.find(Separator) == std::string::npos &&
        text.size() <= 256 * 1024) {
      return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
      quoted += c;
      if (c == '"') quoted += '"';
    }
    return quoted + "\"";
  }
  std::string OnlyField(const std::string& text) const { return On && text.empty() ? "\"\"" : Field(text); }
};

std::string NameOf(const Node& node) {
  switch (node.Kind) {
    case Node::Text: return "#text";
    case Node::Comment: return "#comment";
    case Node::Cdata: return "#cdata-section";
    default: return node.Name;
  }
}

// Split as the original runtime does it: an empty string gives no parts, an empty
// delimiter one part. As a CSV record, separators inside quotes don't split.
std::vector<std::string> Split(const std::string& text, const std::string& separator, bool csv) {
  if (text.empty()) return {};
  if (separator.empty()) return {text};
  std::vector<std::string> parts;
  std::string part;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size();) {
    if (csv && text[i] == '"') quoted = !quoted;
    if (!quoted && text.compare(i, separator.size(), separator) == 0) {
      parts.push_back(part);
      part.clear();
      i += separator.size();
    } else {
      part += text[i++];
    }
  }
  parts.push_back(part);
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

// --positions and -H: each element's step with its index, and the field before every line.
struct LineChoices {
  bool Positions = false;
  std::string LinePrefix;  // the file name field and the separator; empty: none
};

// An element child's step: with positions, "name[N]", N counting the element siblings
// before it with the same name, and itself. Attribute elements "@NAME" and the other
// leaves have no index.
std::string Step(const Node& parent, std::size_t index, const LineChoices& choices) {
  const Node& child = parent.Children[index];
  const std::string name = NameOf(child);
  if (!choices.Positions || child.Kind != Node::Element || name.front() == '@') return name;
  int position = 0;
  for (std::size_t k = 0; k <= index; ++k) {
    if (parent.Children[k].Kind == Node::Element && parent.Children[k].Name == name) ++position;
  }
  return name + "[" + std::to_string(position) + "]";
}

void ReferenceWalk(const Node* node, std::string& outText, const std::string& separator, std::string& tagPath,
                   bool keepTags, bool keepData, const CsvFields& csv, const LineChoices& choices = {},
                   const std::string& ownStep = {}) {
  if (node == nullptr) return;
  if (tagPath.empty()) tagPath = csv.Field(ownStep.empty() ? NameOf(*node) : ownStep);
  const std::string& prefix = choices.LinePrefix;
  const std::size_t n = node->Children.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Node& child = node->Children[i];
    const std::string name = NameOf(child);
    const std::string step = Step(*node, i, choices);
    if (name == "#text") {
      if (keepTags || keepData) outText += prefix;
      if (keepTags) outText += tagPath + separator;
      if (keepData) {
        const std::string value = ReplaceAll(child.Value, "&#13;");
        outText += (keepTags || !prefix.empty() ? csv.Field(value) : csv.OnlyField(value)) + "\r\n";
      }
      if (EndsWith(outText, separator)) {
        outText.erase(outText.size() - separator.size());
        outText += "\r\n";
      }
    }
    if (!child.Children.empty()) {
      const std::string before = tagPath;
      if (keepTags) {
        tagPath += separator + csv.Field(step);
      } else {
        tagPath = "";
      }
      ReferenceWalk(&child, outText, separator, tagPath, keepTags, keepData, csv, choices, step);
      // With positions, leaving takes off exactly the step; without tags the path stays.
      if (choices.Positions && keepTags) tagPath = before;
    } else if (name != "#text" && keepData) {
      outText += prefix + tagPath + separator + csv.Field(step) + separator + csv.Field(child.Value) + "\r\n";
    }
  }
  if (choices.Positions) return;
  const std::vector<std::string> parts = Split(tagPath, separator, csv.On);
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
    xml += std::string(kDoctype) + "\n";
    if (Chance(3)) xml += "<!-- before the root --><?outside data?>\n";
    root = Node{};
    root.Name = Pick(kNames);
    xml += "<" + root.Name + " xmlns:p=\"urn:p\"" + Attributes(root) + " xmlns:q=\"urn:q\">";
    xml += Content(root, 1, false);
    xml += "</" + root.Name + ">";
    if (Chance(3)) xml += "\n<!-- after --><?after?>\n";
    return xml;
  }

  // A root with subtrees until the document has at least minBytes.
  std::string GenerateLarge(Node& root, std::size_t minBytes) {
    maxChildren_ = 6;
    maxDepth_ = 6;
    root = Node{};
    root.Name = "root";
    std::string xml = std::string(kDoctype) + "<root xmlns:p=\"urn:p\" xmlns:q=\"urn:q\">";
    while (xml.size() < minBytes) {
      xml += Content(root, 1, false);
      // Keeps the text of one round apart from the next.
      Node cut;
      cut.Kind = Node::Comment;
      cut.Value = "cut";
      root.Children.push_back(cut);
      xml += "<!--cut-->";
    }
    return xml + "</root>";
  }

 private:
  struct Piece {
    std::string Xml;
    std::string Value;
  };
  // Entities for text and attribute values, and attribute defaults that never show.
  static constexpr std::string_view kDoctype =
      "<!DOCTYPE root [<!ENTITY ent \"expanded &amp; more\"><!ENTITY ws \"a&#9;b&#10;c &ent;\">"
      "<!ATTLIST item dflt CDATA 'from the DTD' xmlns:d CDATA 'urn:d'><!ATTLIST a-b id CDATA '0'>]>";
  static inline const std::vector<std::string> kAttributeNames = {
      "id", "a-b", "x.y", "p:k", "q:k", "xml:lang", "ab", "\xC3\xA9t\xC3\xA9", "a", "p:q.r"};
  // As written between double quotes, and the value the tree has.
  static inline const std::vector<Piece> kAttributeValues = {
      {"1", "1"},
      {"", ""},
      {"  ", "  "},
      {"a,b", "a,b"},
      {"say &quot;hi&quot; it's", "say \"hi\" it's"},
      {"line&#13;&#10;break", "line\r\nbreak"},
      {"raw\r\nnew\tline\n", "raw new line "},
      {"&ent;", "expanded & more"},
      {"&ws;", "a b c expanded & more"},
      {"x&amp;#13;y", "x&#13;y"},
      {"a-b", "a-b"},
      {"--", "--"},
      {"&lt;&gt;&amp;&#38;", "<>&&"},
      {"\xE2\x82\xAC &#x20AC;", "\xE2\x82\xAC \xE2\x82\xAC"},
      {"p:", "p:"},
      {"ab", "ab"},
      {"a;b&#34;", "a;b\""},
  };
  static inline const std::vector<std::string> kNames = {
      "a", "b", "a-b", "b-a", "x.y", "p:q", "q:a-b", "ab", "item", "c--d", "a_b", "\xC3\xA9t\xC3\xA9"};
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
      {"&ws;", "a\tb\nc expanded & more"},
      {"&#32;", " "},
      {"ab", "ab"},
  };
  static inline const std::vector<std::string> kComments = {"end", " spaced ", "", "a-b", "&#13;", "<x>"};
  static inline const std::vector<std::string> kCdata = {"x<y>&z", "", "]]", " ", "a]b", "&#13;", "\n"};
  static inline const std::vector<std::string> kTargets = {"pi", "go-now", "x.y", "ab"};
  static inline const std::vector<std::string> kPiData = {"", "data", "a b  ", "&amp;"};
  static inline const std::vector<std::string> kBlanks = {" ", "\n  ", "\t", "\r\n", "  \n\t"};

  // Up to three attributes of different names, recorded in node in the order written.
  std::string Attributes(Node& node) {
    std::string xml;
    std::vector<std::string> names = kAttributeNames;
    const int count = Chance(2) ? 0 : 1 + Below(3);
    for (int i = 0; i < count; ++i) {
      const std::size_t k = static_cast<std::size_t>(Below(static_cast<int>(names.size())));
      const Piece& value = Pick(kAttributeValues);
      xml += " " + names[k] + "=\"" + value.Xml + "\"";
      node.Attributes.emplace_back(names[k], value.Value);
      names.erase(names.begin() + static_cast<std::ptrdiff_t>(k));
    }
    return xml;
  }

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
        if (!preserve && piece.Value.find_first_not_of(" \t\r\n") == std::string::npos) piece = {"ab", "ab"};
        if (lastWasText) {
          node.Children.back().Value += piece.Value;
        } else {
          Node text;
          text.Kind = Node::Text;
          text.Value = piece.Value;
          node.Children.push_back(text);
        }
        xml += piece.Xml;
        lastWasText = true;
        continue;
      }
      lastWasText = false;
      Node child;
      if (kind == 3) {
        child.Kind = Node::Comment;
        child.Value = Pick(kComments);
        xml += "<!--" + child.Value + "-->";
      } else if (kind == 4) {
        child.Kind = Node::Cdata;
        child.Value = Pick(kCdata);
        if (Chance(8)) child.Value = std::string(static_cast<std::size_t>(300 + Below(700)), 'c');
        xml += "<![CDATA[" + child.Value + "]]>";
      } else if (kind == 5) {
        child.Kind = Node::Pi;
        child.Name = Pick(kTargets);
        child.Value = Pick(kPiData);
        xml += "<?" + child.Name + (child.Value.empty() && Chance(2) ? "" : " ") + child.Value + "?>";
      } else {
        child.Name = Pick(kNames);
        std::string attributes = Attributes(child);
        bool childPreserve = preserve;
        if (Chance(6)) {
          childPreserve = !preserve;
          attributes += childPreserve ? " xml:space=\"preserve\"" : " xml:space='default'";
          child.Attributes.emplace_back("xml:space", childPreserve ? "preserve" : "default");
        }
        const std::string inner = Content(child, depth + 1, childPreserve);
        if (inner.empty() && Chance(2)) {
          xml += "<" + child.Name + attributes + "/>";
        } else {
          xml += "<" + child.Name + attributes + ">" + inner + "</" + child.Name + ">";
        }
      }
      node.Children.push_back(std::move(child));
    }
    if (!lastWasText && !preserve && count > 0 && Chance(2)) xml += Pick(kBlanks);
    return xml;
  }

  std::mt19937 random_;
  int maxChildren_ = 5;
  int maxDepth_ = 6;
};

const std::vector<std::string> kSeparators = {",",  ", ", "\t",           "",   "-",  ".", "--", "a", ":",
                                              "p:", "ab", "\xE2\x82\xAC", "\n", "b-a"};

std::string Reference(const Node& root, const FlattenOptions& options) {
  std::string outText;
  std::string tagPath;
  const Node tree = options.Attributes ? AsIfAttributesWereChildren(root) : root;
  const CsvFields csv{options.Csv, options.Separator};
  LineChoices choices;
  choices.Positions = options.Positions;
  if (options.WithFileName) choices.LinePrefix = csv.Field(options.FileName) + options.Separator;
  ReferenceWalk(&tree, outText, options.Separator, tagPath, options.KeepTags, options.KeepData, csv, choices,
                options.Positions ? tree.Name + "[1]" : "");
  return outText;
}

// Every combination of the four choices: keep tags, keep data, attributes, CSV.
FlattenOptions Combination(int combination, const std::string& separator, const std::string& csvSeparator) {
  const bool csv = (combination & 8) != 0;
  return Options((combination & 1) != 0, (combination & 2) != 0, csv ? csvSeparator : separator,
                 (combination & 4) != 0, csv);
}

std::string Describe(const FlattenOptions& options) {
  return "separator [" + options.Separator + "], tags " + std::to_string(options.KeepTags) + ", data " +
         std::to_string(options.KeepData) + ", attributes " + std::to_string(options.Attributes) + ", csv " +
         std::to_string(options.Csv);
}

// Separators of one character, as --csv takes them.
const std::vector<std::string> kCsvSeparators = {",", ";", "\t", "-", ".", ":", "a", "@", "\xE2\x82\xAC", " "};

TEST(WalkDifferential, MatchesTheRecursiveWalkOnGeneratedDocuments) {
  std::mt19937 chooser(20240611);
  for (unsigned seed = 1; seed <= 1500; ++seed) {
    DocumentGenerator generator(seed);
    Node root;
    const std::string xml = generator.Generate(root);
    const std::string& separator = kSeparators[chooser() % kSeparators.size()];
    const std::string& csvSeparator = kCsvSeparators[chooser() % kCsvSeparators.size()];
    for (int combination = 0; combination < 16; ++combination) {
      const FlattenOptions options = Combination(combination, separator, csvSeparator);
      const std::string expected = Reference(root, options);
      std::string actual;
      const ConvertResult result = ConvertBuffer(xml, options, actual);
      ASSERT_TRUE(result.Ok()) << result.Reason << " " << result.Line << ":" << result.Column << "\n" << xml;
      ASSERT_EQ(actual, expected) << "seed " << seed << ", " << Describe(options) << "\n" << xml;
      if (seed % 10 == 0) {
        ConvertBuffer(xml, options, actual, 1 + seed % 7);
        ASSERT_EQ(actual, expected) << "in small pieces, seed " << seed << ", " << Describe(options) << "\n"
                                    << xml;
      }
      // Walked on the second thread, as a big file is, for one combination a seed.
      if (static_cast<unsigned>(combination) == seed % 16) {
        ConvertBuffer(xml, options, actual, 1 + seed % 64, 0);
        ASSERT_EQ(actual, expected) << "on the second thread, seed " << seed << ", " << Describe(options) << "\n"
                                    << xml;
      }
    }
  }
}

// --positions and -H with every other choice, on documents with many repeated siblings,
// in small pieces and down both walk paths: in memory, and recorded into event blocks
// for the walk on the second thread.
TEST(WalkDifferential, PositionsAndFileNamesMatchTheRecursiveWalk) {
  std::mt19937 chooser(20261213);
  // Separators found in indexes too, and names a CSV field must quote.
  std::vector<std::string> separators = kSeparators;
  separators.insert(separators.end(), {"[", "]", "1", "]["});
  std::vector<std::string> csvSeparators = kCsvSeparators;
  csvSeparators.insert(csvSeparators.end(), {"[", "]", "1"});
  const std::vector<std::string> fileNames = {"data.xml", "-", "in dir/a,b.xml", "say \"x\".xml",
                                              "\xC3\xA9t\xC3\xA9[1].xml"};
  std::size_t repeated = 0;
  for (unsigned seed = 1; seed <= 250; ++seed) {
    DocumentGenerator generator(90000 + seed);
    Node root;
    const std::string xml = generator.Generate(root, 9, 4);
    const std::string& separator = separators[chooser() % separators.size()];
    const std::string& csvSeparator = csvSeparators[chooser() % csvSeparators.size()];
    for (int combination = 0; combination < 64; ++combination) {
      FlattenOptions options = Combination(combination & 15, separator, csvSeparator);
      options.Positions = (combination & 16) != 0;
      options.WithFileName = (combination & 32) != 0;
      options.FileName = fileNames[seed % fileNames.size()];
      const std::string expected = Reference(root, options);
      if (options.Positions && expected.find("[2]") != std::string::npos) ++repeated;
      const std::string context = "seed " + std::to_string(seed) + ", " + Describe(options) + ", positions " +
                                  std::to_string(options.Positions) + ", file name " +
                                  std::to_string(options.WithFileName) + "\n" + xml;
      std::string actual;
      const ConvertResult result = ConvertBuffer(xml, options, actual, 1 + seed % 13);
      ASSERT_TRUE(result.Ok()) << result.Reason << " " << result.Line << ":" << result.Column << "\n" << xml;
      ASSERT_EQ(actual, expected) << context;
      // Half the combinations of each seed, the other half with the next one.
      if (static_cast<unsigned>(combination) % 2 == seed % 2) {
        ConvertBuffer(xml, options, actual, 1 + seed % 64, 0);
        ASSERT_EQ(actual, expected) << "on the second thread, " << context;
      }
    }
  }
  EXPECT_GT(repeated, 500u) << "too few documents with repeated siblings to show anything";
}

// Big documents: the walk hands its text over in pieces and must hold back whatever
// a later step may still take back.
TEST(WalkDifferential, MatchesTheRecursiveWalkOnLargeDocuments) {
  for (const std::string separator : {",", "", "--", "ab", "\xE2\x82\xAC", "a-b"}) {
    DocumentGenerator generator(7 + static_cast<unsigned>(separator.size()));
    Node root;
    const std::string xml = generator.GenerateLarge(root, separator.empty() ? 40000 : 800000);
    // CSV without attributes adds nothing here that CSV with them doesn't.
    for (const int combination : {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15}) {
      const FlattenOptions options = Combination(combination, separator, separator.size() == 1 ? separator : "-");
      const std::string expected = Reference(root, options);
      std::string actual;
      const ConvertResult result = ConvertBuffer(xml, options, actual, 4093);
      ASSERT_TRUE(result.Ok()) << result.Reason << " " << result.Line << ":" << result.Column;
      if (combination == 3) {
        ASSERT_GT(expected.size(), 500000u) << "separator [" << separator << "]";
      }
      ASSERT_EQ(actual.size(), expected.size()) << Describe(options);
      ASSERT_TRUE(actual == expected) << Describe(options);
    }
  }
}

// Files above the size that is parsed and walked on two threads, their events passed
// between them in blocks, give what the recursive walk gives.
TEST(WalkDifferential, MatchesTheRecursiveWalkThroughTheBigFilePath) {
  testing::TempTree folder;
  const std::string output = folder.Path("big.txt");
  // Separators that occur in no name, so that the tag path stays short.
  for (const std::string separator : {",", "\xE2\x82\xAC"}) {
    DocumentGenerator generator(11 + static_cast<unsigned>(separator.size()));
    Node root;
    const std::string xml = generator.GenerateLarge(root, 1500000);
    const std::string input = folder.File("big.xml", xml);
    // Events cross in blocks alike whatever the options; the walk holds text back
    // differently with and without tags, data and quoting.
    for (const int combination : {0, 3, 6, 7, 13, 15}) {
      const FlattenOptions options = Combination(combination, separator, separator);
      const ConvertResult result = ConvertFile(
          {.InputPath = input, .OutputPath = output, .Flatten = options, .Encoding = OutputEncoding::Utf8});
      ASSERT_TRUE(result.Ok()) << result.Reason << " " << result.Line << ":" << result.Column;
      ASSERT_TRUE(testing::ReadFile(output) == Reference(root, options)) << Describe(options);
    }
  }
}

// A data field longer than 256 KiB is quoted whatever it holds, so that it streams on
// instead of waiting in memory for a character that needs quotes; a shorter one waits
// and gets its opening quote when such a character comes, in whatever piece.
TEST(CsvFields, LongFieldsStream) {
  const std::string limit(256 * 1024, 'x');
  EXPECT_EQ(Flatten("<r>" + limit + "</r>", AsCsv(true, true)), "r," + limit + "\r\n");
  EXPECT_EQ(Flatten("<r>" + limit + "y\"</r>", AsCsv(true, true), 4093), "r,\"" + limit + "y\"\"\"\r\n");
  const std::string early(200000, 'e');
  EXPECT_EQ(Flatten("<r><!--" + early + "\"" + limit + "--></r>", AsCsv(false, true), 4093),
            "r,#comment,\"" + early + "\"\"" + limit + "\"\r\n");
  EXPECT_EQ(Flatten("<r>" + early + "&#10;</r>", AsCsv(false, true), 4093), "\"" + early + "\n\"\r\n");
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
