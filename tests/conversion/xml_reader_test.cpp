// The tree shape the reader reports, its errors and its refusals.
#include "conversion/xml_reader.h"

#include <gtest/gtest.h>
#include <libxml/xmlversion.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "conversion/convert_file.h"
#include "support/file_contents.h"
#include "support/temp_tree.h"

namespace tessaline {
namespace {

// Writes the events as a compact log: [name ... ] for elements with children,
// name=value; for leaves, "text" for text nodes.
class EventLog final : public XmlEventHandler {
 public:
  std::string Log;
  void StartParent(QualifiedName name) override { Log += "[" + Name(name) + " "; }
  void EndParent() override { Log += "] "; }
  void BeginLeaf(QualifiedName name) override { Log += Name(name) + "="; }
  void LeafData(std::string_view value) override { Log += value; }
  void EndLeaf() override { Log += "; "; }
  void BeginText() override { Log += "\""; }
  void TextData(std::string_view text) override { Log += text; }
  void EndText() override { Log += "\" "; }

 private:
  static std::string Name(QualifiedName name) {
    return name.Prefix.empty() ? std::string(name.Local)
                               : std::string(name.Prefix) + ":" + std::string(name.Local);
  }
};

struct ReadOutcome {
  bool Ok = false;
  std::string Log;
  ParseError Error;
};

ReadOutcome Read(std::string_view document, std::size_t chunk = 1 << 20, bool attributes = false) {
  EventLog events;
  XmlReader reader(events, attributes);
  bool ok = true;
  for (std::size_t at = 0; ok && at < document.size(); at += chunk) {
    ok = reader.Feed(document.data() + at, std::min(chunk, document.size() - at));
  }
  if (ok) ok = reader.Finish();
  return {ok, events.Log, reader.Error()};
}

struct ShapeCase {
  const char* Label;
  std::string Document;
  std::string Events;
};

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.Label; }

class TreeShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(TreeShape, EventsAreTheTree) {
  const ShapeCase& c = GetParam();
  for (const std::size_t chunk : {std::size_t{1} << 20, std::size_t{1}, std::size_t{5}}) {
    const ReadOutcome outcome = Read(c.Document, chunk);
    ASSERT_TRUE(outcome.Ok) << outcome.Error.Reason << " " << outcome.Error.Line << ":" << outcome.Error.Column;
    EXPECT_EQ(outcome.Log, c.Events) << "pieces of " << chunk << " bytes";
  }
}

const ShapeCase kShapeCases[] = {
    {"EmptyRootIsALeaf", "<r/>", "r=; "},
    {"OpenCloseRootIsALeaf", "<r a='1'></r>", "r=; "},
    {"BlankTextIsNoNode", "<r>\n  <a/>\t\r\n<b></b>  </r>", "[r a=; b=; ] "},
    {"BlankAfterReferencesIsNoNode", "<r>&#32;&#10;<a/>&#9;</r>", "[r a=; ] "},
    {"TextKeepsItsBlanks", "<r>  two words \n</r>", "[r \"  two words \n\" ] "},
    {"ReferencesJoinOneText", "<r>a&amp;b&lt;&#x41;&#66;c</r>", "[r \"a&b<ABc\" ] "},
    {"CrLfBecomesLf", "<r>a\r\nb\rc</r>", "[r \"a\nb\nc\" ] "},
    {"CommentSplitsText", "<r>a<!--c-->b</r>", "[r \"a\" #comment=c; \"b\" ] "},
    {"CdataIsANodeOfItsOwn", "<r>a<![CDATA[<x>]]>b</r>", "[r \"a\" #cdata-section=<x>; \"b\" ] "},
    {"AdjacentCdataSectionsStayTwo", "<r><![CDATA[a]]><![CDATA[]]><![CDATA[b]]></r>",
     "[r #cdata-section=a; #cdata-section=; #cdata-section=b; ] "},
    {"BlankCdataIsKept", "<r> <![CDATA[ ]]> </r>", "[r #cdata-section= ; ] "},
    {"LongCdataArrivesWhole",
     "<r><![CDATA[" + std::string(700, 'x') + "]]><![CDATA[" + std::string(301, 'y') + "]]></r>",
     "[r #cdata-section=" + std::string(700, 'x') + "; #cdata-section=" + std::string(301, 'y') + "; ] "},
    {"ProcessingInstructions", "<r><?t  data here?><?e?></r>", "[r t=data here; e=; ] "},
    {"NothingOutsideTheRoot",
     "<?xml version='1.0'?>\n<!--before--><?p x?>\n<!DOCTYPE r>\n<r>x</r>\n<!--after--><?q y?>\n", "[r \"x\" ] "},
    {"PrefixedNames", "<a:r xmlns:a='urn:a' xmlns='urn:d'><a:b>1</a:b><c/></a:r>", "[a:r [a:b \"1\" ] c=; ] "},
    {"AttributesAreNoChildren", "<r k='v'><a k='v'/></r>", "[r a=; ] "},
    {"PreserveKeepsBlankText", "<r xml:space='preserve'> <a> </a></r>", "[r \" \" [a \" \" ] ] "},
    {"DefaultEndsPreserve", "<r xml:space='preserve'><a xml:space='default'> <b> </b></a> </r>",
     "[r [a b=; ] \" \" ] "},
    {"PreserveFromTheDocumentType", "<!DOCTYPE r [<!ATTLIST r xml:space (default|preserve) 'preserve'>]><r> </r>",
     "[r \" \" ] "},
    {"InternalEntitiesExpand", "<!DOCTYPE r [<!ENTITY e 'x<b>in</b>y'><!ENTITY s ' '>]><r>1&e;2<c>&s;</c></r>",
     "[r \"1x\" [b \"in\" ] \"y2\" c=; ] "},
    {"CdataInsideAnEntity", "<!DOCTYPE r [<!ENTITY e '<![CDATA[a]]><![CDATA[b]]>'>]><r>&e;&e;</r>",
     "[r #cdata-section=a; #cdata-section=b; #cdata-section=a; #cdata-section=b; ] "},
    {"ExternalDtdNotNeeded", "<!DOCTYPE r SYSTEM 'does-not-exist.dtd'><r>x</r>", "[r \"x\" ] "},
    {"CdataLineEndsBecomeLf", "<r><![CDATA[a\r\nb\rc\r\n\r\r\n]]>\r\n</r>",
     "[r #cdata-section=a\nb\nc\n\n\n; ] "},
    // Well-formed documents that break only validity constraints, which a
    // non-validating reader doesn't check.
    {"RedeclaredElementAndIdDefault",
     "<!DOCTYPE r [<!ELEMENT r ANY><!ELEMENT r ANY><!ATTLIST r id ID 'x' id2 ID #IMPLIED>]><r>t</r>",
     "[r \"t\" ] "},
    {"SystemIdThatIsNoUri",
     "<!DOCTYPE r [<!NOTATION gif SYSTEM 'g'><!ENTITY e SYSTEM 'd:\\pics\\a.gif' NDATA gif>]><r a='e'/>", "r=; "},
    {"RepeatedEnumerationToken",
     "<?xml version='1.0' standalone='yes'?><!DOCTYPE r [<!ATTLIST r a (one|one) 'one'>]><r/>", "r=; "},
    // After a parameter entity reference an undeclared entity breaks only validity.
    // Every declaration was read, so it is declared nowhere: it stands for nothing.
    {"UndeclaredEntityAfterInternalParameterEntity",
     "<!DOCTYPE r [<!ENTITY % p '<!ENTITY q \"z\">'>%p;]><r>a&m;b&q;<c>&m;</c></r>", "[r \"abz\" c=; ] "},
};

INSTANTIATE_TEST_SUITE_P(Cases, TreeShape, ::testing::ValuesIn(kShapeCases),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.Label; });

// Attributes, when asked for, as first child elements "@NAME" holding one text node.
class AttributeShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(AttributeShape, AttributesAreFirstChildren) {
  const ShapeCase& c = GetParam();
  for (const std::size_t chunk : {std::size_t{1} << 20, std::size_t{1}, std::size_t{5}}) {
    const ReadOutcome outcome = Read(c.Document, chunk, true);
    ASSERT_TRUE(outcome.Ok) << outcome.Error.Reason << " " << outcome.Error.Line << ":" << outcome.Error.Column;
    EXPECT_EQ(outcome.Log, c.Events) << "pieces of " << chunk << " bytes";
  }
}

const ShapeCase kAttributeCases[] = {
    {"InWrittenOrderBeforeTheContent", "<r b='2' a='1'>t<e/></r>", "[r [@b \"2\" ] [@a \"1\" ] \"t\" e=; ] "},
    {"AnElementWithAttributesHasChildren", "<r><e k='v'/></r>", "[r [e [@k \"v\" ] ] ] "},
    {"QualifiedNamesAsWrittenNoDeclarations",
     "<r xmlns='urn:d' xmlns:x='urn:x' x:t='1' xml:lang='en' xml:space='preserve'/>",
     "[r [@x:t \"1\" ] [@xml:lang \"en\" ] [@xml:space \"preserve\" ] ] "},
    {"EmptyAndBlankValuesAreTextNodes", "<r a='' b=' \t'/>", "[r [@a \"\" ] [@b \"  \" ] ] "},
    {"Normalized", "<r a='x\r\ny\tz' b='&#13;&#10;&#9;' c='&amp;&#38;&lt;&quot;&apos;'/>",
     "[r [@a \"x y z\" ] [@b \"\r\n\t\" ] [@c \"&&<\"'\" ] ] "},
    {"NoDefaultsFromTheDocumentType",
     "<!DOCTYPE r [<!ATTLIST r d CDATA 'dflt' a CDATA 'x' xmlns:q CDATA 'urn:q'>]><r a='1'/>",
     "[r [@a \"1\" ] ] "},
    {"EntityReplacementTextNormalized",
     "<!DOCTYPE r [<!ENTITY ws 'a&#9;b&#10;c'><!ENTITY ref '&#38;#60;&#38;amp;'><!ENTITY in '(&ws;&ref;)'>]>"
     "<r a='&ws;' b='&in;&in;' c='&ref;'/>",
     "[r [@a \"a b c\" ] [@b \"(a b c<&)(a b c<&)\" ] [@c \"<&\" ] ] "},
    {"FromAnEntitysContent", "<!DOCTYPE r [<!ENTITY e \"<b k='&#38;amp;'/>\">]><r>&e;</r>",
     "[r [b [@k \"&\" ] ] ] "},
    {"LiteralCrSequenceStays", "<r a='x&amp;#13;y'/>", "[r [@a \"x&#13;y\" ] ] "},
    // A line end written in an entity's literal is one character; written as two
    // character references, two.
    {"LineEndInAnEntity", "<!DOCTYPE r [<!ENTITY f \"\r\n\"><!ENTITY e \"&#13;&#10;\">]><r a='x&f;y' b='x&e;y'/>",
     "[r [@a \"x y\" ] [@b \"x  y\" ] ] "},
};

INSTANTIATE_TEST_SUITE_P(Cases, AttributeShape, ::testing::ValuesIn(kAttributeCases),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.Label; });

// An attribute value that entities blow up is refused as content that does is.
TEST(AttributeShape, ExpansionIsBounded) {
  std::string xml = "<!DOCTYPE r [<!ENTITY big \"" + std::string(1 << 20, 'q') + "\">]><r>";
  for (int i = 0; i < 30; ++i) xml += "<e a='&big;&big;&big;&big;'/>";
  xml += "</r>";
  const ReadOutcome outcome = Read(xml, 1 << 20, true);
  EXPECT_FALSE(outcome.Ok);
  EXPECT_EQ(outcome.Error.Reason, "Detected an entity reference loop or an excessive entity expansion");
  // Without attributes the reader expands nothing, but libxml2's own guard, reworked in
  // 2.11, counts what references in attribute values would add even when it leaves them
  // in place, and refuses the document with more than five times its size.
  const ReadOutcome plain = Read(xml, 1 << 20, false);
  if (LIBXML_VERSION < 21100) {
    EXPECT_TRUE(plain.Ok) << "without attributes nothing is expanded";
  } else {
    EXPECT_EQ(plain.Error.Reason, "Detected an entity reference loop or an excessive entity expansion");
  }
}

struct MalformedCase {
  const char* Label;
  std::string Document;
  // The start of the reason where it is our own; empty where it is the library's
  // wording, which is not ours to pin.
  std::string Reason;
  long Line;
  long Column;
};

void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.Label; }

class Malformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(Malformed, ReasonLineAndColumn) {
  const MalformedCase& c = GetParam();
  const ReadOutcome outcome = Read(c.Document);
  ASSERT_FALSE(outcome.Ok);
  EXPECT_FALSE(outcome.Error.Reason.empty());
  EXPECT_EQ(outcome.Error.Reason.substr(0, c.Reason.size()), c.Reason) << outcome.Error.Reason;
  EXPECT_EQ(outcome.Error.Line, c.Line);
  EXPECT_EQ(outcome.Error.Column, c.Column);
  EXPECT_EQ(outcome.Error.Reason.find('\n'), std::string::npos);
  // Whatever the pieces, the same first error.
  for (std::size_t chunk = 1; chunk <= 9; ++chunk) {
    const ReadOutcome pieces = Read(c.Document, chunk);
    ASSERT_FALSE(pieces.Ok);
    EXPECT_EQ(pieces.Error.Reason, outcome.Error.Reason) << "pieces of " << chunk << " bytes";
  }
}

const MalformedCase kMalformedCases[] = {
    {"MismatchedTags", "<r>\n<a></b>\n</r>", "", 2, 8},
    {"UndefinedEntity", "<r>\n  &nope;</r>", "", 2, 9},
    {"InvalidUtf8", "<r>\n<a>\xC3\x28</a></r>",
     "Input is not proper UTF-8 and declares no other encoding (bytes 0xC3 0x28", 2, 4},
    {"Truncated", "<r>\n  <a>text</a>\n  <b>", "Premature end of data: element 'b' is not closed", 3, 6},
    {"TruncatedInAttribute", "<r><a href='x", "", 1, 14},
    // The parser leaves a single last byte after markup unread, but reads two.
    // Placed after the last markup before the bytes.
    {"UndecodableInDeclaredEncoding",
     "<?xml version='1.0' encoding='EUC-JP'?>\n<r>\n<a>before</a>\n\x8e\xff\n<b/></r>",
     "Input is not proper EUC-JP: bytes that encoding can't decode", 3, 14},
    {"EndsInsideCdata", "<r>\n<a><![CDATA[x", "Premature end of data: element 'a' is not closed", 2, 13},
    {"OpenBeforeOneLastByte", "<r>\n<a>x</a>\n", "Premature end of data: element 'r' is not closed", 2, 9},
    {"OpenBeforeTwoLastBytes", "<r>\n<a>x</a>\n\n", "Premature end of data: element 'r' is not closed", 4, 1},
    {"Empty", "", "Document is empty", 1, 1},
    {"OnlyBlanks", " \n ", "Document is empty", 2, 2},
    {"OnlyProlog", "<?xml version='1.0'?>\n<!-- x -->", "Premature end of data: the root element is missing", 2,
     11},
    {"TwoRoots", "<a/>\n<b/>", "", 2, 1},
    {"TextAfterRoot", "<a/>\ntext", "", 2, 1},
    {"UndeclaredPrefix", "<r>\n <p:a/></r>", "", 2, 6},
    {"UndeclaredAttributePrefix", "<r p:x='1'/>", "", 1, 11},
    {"BadCharacterReference", "<r>&#0;</r>", "", 1, 8},
    // An entity that the document doesn't declare where declarations were left
    // unread: it may be declared there, and leaving it out would lose its text.
    {"UndefinedEntityBesideExternalSubset", "<!DOCTYPE r SYSTEM 'x.dtd'>\n<r>&m;</r>",
     "Entity 'm' not defined in the document; its external declarations are not loaded", 2, 7},
    {"UndefinedEntityAfterExternalParameterEntity", "<!DOCTYPE r [<!ENTITY % p SYSTEM 'x.dtd'> %p;]>\n<r>&m;</r>",
     "", 2, 7},
    // standalone='yes' makes an undeclared entity a well-formedness error again.
    {"UndefinedEntityInStandaloneDocument",
     "<?xml version='1.0' standalone='yes'?><!DOCTYPE r [<!ENTITY % p ''>%p;]>\n<r>&m;</r>", "", 2, 7},
};

INSTANTIATE_TEST_SUITE_P(Cases, Malformed, ::testing::ValuesIn(kMalformedCases),
                         [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.Label; });

// Malformed documents that libxml2's release series judge at other places or in other
// words (2.9 against 2.12 and later): the reader gives each the same first error on
// whichever release it is built with. The default build runs these against the
// system's 2.9, make test-libxml2-latest against 2.15. A reason is the whole reason
// where it is the reader's own wording, or the one wording it gives a fault that the
// series word otherwise; empty where it is the library's own (places only).
class SameOnEverySeries : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(SameOnEverySeries, ReasonLineAndColumn) {
  const MalformedCase& c = GetParam();
  const ReadOutcome whole = Read(c.Document);
  ASSERT_FALSE(whole.Ok) << "read without an error";
  ASSERT_FALSE(whole.Error.Reason.empty());
  if (!c.Reason.empty()) {
    EXPECT_EQ(whole.Error.Reason, c.Reason) << "libxml2 " LIBXML_DOTTED_VERSION;
  }
  EXPECT_EQ(whole.Error.Line, c.Line);
  EXPECT_EQ(whole.Error.Column, c.Column);
  // Whatever the pieces, the same first error.
  for (std::size_t chunk = 1; chunk <= 7; ++chunk) {
    const ReadOutcome pieces = Read(c.Document, chunk);
    EXPECT_EQ(pieces.Error.Reason, whole.Error.Reason) << "pieces of " << chunk << " bytes";
    EXPECT_EQ(pieces.Error.Line, c.Line) << "pieces of " << chunk << " bytes";
    EXPECT_EQ(pieces.Error.Column, c.Column) << "pieces of " << chunk << " bytes";
  }
}

const std::string kSubsetNotClosed = "Premature end of data: the document type declaration is not closed";

const MalformedCase kSeriesCases[] = {
    // An internal subset whose end the parser never finds (a quote left open, no "]>"):
    // 2.9 waits for it to the end, later series read it then and find a fault inside.
    // Told at its "[".
    {"SubsetWithOpenQuote", "<?xml version='1.0'?>\n<!DOCTYPE r [\n<!ENTITY e \"a'>\n]>\n<r/>", kSubsetNotClosed,
     2, 13},
    {"SubsetNeverEnds", "<!DOCTYPE doc [\n<doc></doc>\n", kSubsetNotClosed, 1, 15},
    {"SubsetOnALineOfItsOwn", "<!DOCTYPE doc\n[\n<!ELEMENT doc EMPTY>\n<!ENTITY % e1 'a\">\n]>\n<doc/>",
     kSubsetNotClosed, 2, 1},
    {"SubsetEndWithReference", "<!DOCTYPE doc [\n<!ELEMENT doc ANY>\n] %e; >\n<doc/>", kSubsetNotClosed, 1, 15},
    // Markup in content that is no element: 2.9's "internal error" at its "<"; later
    // series take it for a start tag and stand after the "<".
    {"NotationInContent", "<r>\n<!NOTATION n SYSTEM 'x'>\n</r>", "StartTag: invalid element name", 2, 1},
    {"CdataWithSpace", "<doc><![ CDATA[a]]></doc>", "StartTag: invalid element name", 1, 6},
    // Outside the root element it is a start tag on every series, placed after the "<".
    {"DeclarationAsDocument", "<!ELEMENT r ANY>\n", "StartTag: invalid element name", 1, 2},
    // A declaration that is none: 2.9's "internal error"; later series two on.
    {"DeclarationInWrongCase", "<!DOCTYPE r [\n<!Element r ANY>\n]>\n<r/>",
     "Content error in the internal subset", 2, 1},
    {"UnknownDeclaration", "<!DOCTYPE r [\n<!FOO r>\n]>\n<r/>", "Content error in the internal subset", 2, 1},
    // Characters XML never allows: U+FFFE and U+FFFF worded as 2.9's decoder words them
    // (later series word them by the markup around them, or not at all: "Unregistered
    // error message"); in CDATA, which 2.9 calls bad UTF-8, and at the end of the
    // document, which 2.9 calls a missing start tag, named too.
    {"FfffInText", "<r>a\xEF\xBF\xBF</r>", "Char 0xFFFF out of allowed range", 1, 5},
    {"FffeInComment", "<r><!--\xEF\xBF\xBE--></r>", "Char 0xFFFE out of allowed range", 1, 8},
    {"FfffFirstInCdata", "<r><![CDATA[\xEF\xBF\xBF]]></r>", "Char 0xFFFF out of allowed range", 1, 13},
    // Further into a section: placed where the section's text starts, as 2.9 does.
    {"FfffLaterInCdata", "<r><![CDATA[x\xEF\xBF\xBF]]></r>", "Char 0xFFFF out of allowed range", 1, 13},
    {"NulOnTheCdatasSecondLine", std::string("<r><![CDATA[ab\r\ncd\0]]></r>", 26),
     "Char 0x0 out of allowed range", 1, 13},
    {"NulOnALaterLineOfTheSection", std::string("<r>\n  <![CDATA[\nab\ncd\0]]></r>", 29),
     "Char 0x0 out of allowed range", 2, 12},
    {"FfffInDoctype", "<!DOCTYPE \xEF\xBF\xBF>\n<r/>", "Char 0xFFFF out of allowed range", 1, 11},
    {"FfffInInstruction", "<r><?pi \xEF\xBF\xBF?></r>", "Char 0xFFFF out of allowed range", 1, 9},
    {"FfffInAttribute", "<r a='\xEF\xBF\xBF'/>", "Char 0xFFFF out of allowed range", 1, 7},
    {"NulInText", std::string("<r>\na\0b</r>", 10), "Char 0x0 out of allowed range", 2, 2},
    // C0 controls worded by the markup and the value, as 2.9 and later series word them.
    {"ControlInText", "<r>\x01</r>", "PCDATA invalid Char value 1", 1, 4},
    {"ControlInComment", "<r><!--\x0C--></r>", "xmlParseComment: invalid xmlChar value 12", 1, 8},
    // A document of one byte that is no markup: 2.9 waits for a second byte and at the
    // end calls the root element missing; later series expect a start tag.
    {"OnlyText", "x", "Premature end of data: the root element is missing or incomplete", 1, 1},
    {"OnlyTextInUtf16", std::string("\xFF\xFEY\0", 4),
     "Premature end of data: the root element is missing or incomplete", 1, 1},
    {"BlanksThenText", "  text\n", "Start tag expected, '<' not found", 1, 3},
    // Faults in an entity value found once the literal is read, and a declaration that
    // goes on after it: 2.9 places them after the closing quote; from 2.13 the parser
    // stands at that quote and counts the literal's line one column short.
    {"AmpersandInEntityValue", "<!DOCTYPE doc [\n<!ENTITY % foo \"&\">\n]>\n<doc/>", "", 2, 19},
    {"ReferenceInEntityValue", "<!DOCTYPE doc [\n<!ENTITY % e \"\">\n<!ENTITY foo \"%e;\">\n]>\n<doc/>", "", 3,
     19},
    {"BadCharacterInEntityValue", "<!DOCTYPE doc [\n<!ENTITY e \"a&#1;\">\n]>\n<doc/>", "", 2, 19},
    {"BadCharacterOnTheValuesSecondLine", "<!DOCTYPE doc [\n<!ENTITY e 'a\nb&#1;'>\n]>\n<doc/>", "", 3, 7},
    // A character an entity value may not hold, written as itself: 2.9 places it at the
    // character and words it as a missing quote (C0 controls) or by its value; later
    // series stand at the closing quote.
    {"FfffInEntityValue", "<!DOCTYPE doc [\n<!ENTITY e \"ab\xEF\xBF\xBF\">\n]>\n<doc/>",
     "Char 0xFFFF out of allowed range", 2, 15},
    {"ControlOnTheValuesSecondLine",
     "<!DOCTYPE doc [\n<!ENTITY e \"a\nb\x12"
     "c\">\n]>\n<doc/>",
     "EntityValue: \" or ' expected", 3, 2},
    {"EntityDeclarationGoesOn", "<!DOCTYPE doc [\n<!ENTITY e \"whatever\" -- c -->\n]>\n<doc/>", "", 2, 23},
    {"ExternalEntityDeclarationGoesOn", "<!DOCTYPE doc [<!ENTITY e SYSTEM \"x\" junk>]>\n<doc/>", "", 1, 38},
    // An entity declared nowhere after an external parameter entity that is left
    // unread: a well-formedness error for 2.9 ("PEReference: %q; not found"), a
    // validity error for later series, which the reader words as possibly declared in
    // the unread declarations. Places only.
    {"UndeclaredParameterEntity", "<!DOCTYPE r [\n<!ENTITY % p SYSTEM 'x.dtd'>\n%p;\n%q;\n]>\n<r/>", "", 4, 4},
    {"UndeclaredGeneralEntity", "<!DOCTYPE r [\n<!ENTITY % p SYSTEM 'x.dtd'>\n%p;\n]>\n<r>&m;</r>", "", 5, 7},
};

INSTANTIATE_TEST_SUITE_P(Cases, SameOnEverySeries, ::testing::ValuesIn(kSeriesCases),
                         [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.Label; });

// A CDATA section long enough that the parser hands it over in several pieces, with
// CR LF, a lone CR and a CR before a LF falling on every place around the pieces'
// ends: whatever the chunks, on either walk path, every line end is one LF.
TEST(CdataLineEnds, EveryChunkingOnBothPaths) {
  std::string section;
  std::string expected;
  const char* units[] = {"\r\n", "\r", "\r\r\n", "x"};
  for (int i = 0; section.size() < 2000; ++i) {
    const std::string unit = units[i % 4];
    section += std::string(static_cast<std::size_t>(i % 7), 'c') + unit;
    expected += std::string(static_cast<std::size_t>(i % 7), 'c') + (unit == "x"        ? "x"
                                                                     : unit == "\r\r\n" ? "\n\n"
                                                                                        : "\n");
  }
  section += "\r";
  expected += "\n";
  const std::string document = "<r><![CDATA[" + section + "]]>t\r\nu</r>";
  const std::string result = "r,#cdata-section," + expected + "\r\nr,t\nu\r\n";
  for (const std::size_t walkThreadAbove : {kPieceSize, std::size_t{0}}) {
    for (std::size_t chunk = 1; chunk <= 24; ++chunk) {
      std::string text;
      const ConvertResult converted = ConvertBuffer(document, {true, true, ","}, text, chunk, walkThreadAbove);
      ASSERT_TRUE(converted.Ok()) << converted.Reason;
      ASSERT_TRUE(text == result) << "pieces of " << chunk << " bytes, second thread " << (walkThreadAbove == 0);
    }
    for (const std::size_t chunk :
         {std::size_t{299}, std::size_t{300}, std::size_t{301}, std::size_t{302}, kPieceSize}) {
      std::string text;
      ASSERT_TRUE(ConvertBuffer(document, {true, true, ","}, text, chunk, walkThreadAbove).Ok());
      EXPECT_TRUE(text == result) << "pieces of " << chunk << " bytes";
    }
  }
}

// From a file, read in pieces, as a Windows-made file has it.
TEST(CdataLineEnds, FromAFileInPieces) {
  testing::TempTree tree;
  const std::string path = tree.File("windows.xml", "<doc>\r\n<![CDATA[a\r\nb\r\n]]>x\r\ny\r\n</doc>\r\n");
  for (const std::size_t piece : {kPieceSize, std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
    std::string text;
    ASSERT_TRUE(ConvertFileToText({.InputPath = path,
                                   .Flatten = {true, true, ","},
                                   .Encoding = OutputEncoding::Utf8,
                                   .PieceSize = piece},
                                  text)
                    .Ok());
    EXPECT_EQ(text, "doc,#cdata-section,a\nb\n\r\ndoc,x\ny\n\r\n") << "pieces of " << piece << " bytes";
  }
}

std::string Nested(int depth) {
  std::string xml;
  for (int i = 0; i < depth; ++i) xml += "<e>";
  xml += "x";
  for (int i = 0; i < depth; ++i) xml += "</e>";
  return xml;
}

TEST(NestingLimit, TwoHundredFiftySixLevelsAreRead) {
  const ReadOutcome outcome = Read(Nested(kMaxElementDepth));
  ASSERT_TRUE(outcome.Ok) << outcome.Error.Reason;
  EXPECT_NE(outcome.Log.find("\"x\""), std::string::npos);
}

TEST(NestingLimit, DeeperIsRefused) {
  for (const int depth : {kMaxElementDepth + 1, 100000}) {
    const ReadOutcome outcome = Read(Nested(depth));
    ASSERT_FALSE(outcome.Ok) << depth;
    EXPECT_EQ(outcome.Error.Reason.rfind("Excessive depth in document", 0), 0u) << outcome.Error.Reason;
    EXPECT_EQ(outcome.Error.Line, 1);
    EXPECT_EQ(outcome.Error.Column, 3 * (kMaxElementDepth + 1));
  }
}

TEST(NestingLimit, ElementsFromEntitiesCount) {
  const std::string document = "<!DOCTYPE r [<!ENTITY e '<i><i/></i>'>]>" + Nested(kMaxElementDepth - 1);
  std::string inner = document;
  inner.replace(inner.find('x'), 1, "&e;");
  const ReadOutcome outcome = Read(inner);
  ASSERT_FALSE(outcome.Ok);
  EXPECT_EQ(outcome.Error.Reason.rfind("Excessive depth in document", 0), 0u) << outcome.Error.Reason;
}

std::string Laughs() {
  std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n";
  std::string previous = "lol";
  for (int level = 1; level <= 9; ++level) {
    const std::string name = "lol" + std::to_string(level);
    xml += " <!ENTITY " + name + " \"";
    for (int k = 0; k < 10; ++k) xml += "&" + previous + ";";
    xml += "\">\n";
    previous = name;
  }
  return xml + "]>\n<lolz>&lol9;</lolz>\n";
}

TEST(EntityExpansion, BillionLaughsIsRefused) {
  const ReadOutcome outcome = Read(Laughs());
  ASSERT_FALSE(outcome.Ok);
  EXPECT_EQ(outcome.Error.Reason, "Detected an entity reference loop or an excessive entity expansion");
  // The place is the reference in the document, not a place inside an entity.
  EXPECT_EQ(outcome.Error.Line, 14);
}

TEST(EntityExpansion, QuadraticBlowupIsRefused) {
  const std::string big(100000, 'a');
  std::string xml = "<!DOCTYPE r [<!ENTITY a \"" + big + "\">]><r>";
  for (int i = 0; i < 50000; ++i) xml += "&a;";
  xml += "</r>";
  std::string text;
  const ConvertResult result = ConvertBuffer(xml, {true, true, ","}, text);
  EXPECT_FALSE(result.Ok());
  EXPECT_TRUE(text.empty());
}

TEST(EntityExpansion, RecursiveEntityIsRefused) {
  const ReadOutcome outcome = Read("<!DOCTYPE r [<!ENTITY a '&b;'><!ENTITY b '&a;'>]><r>&a;</r>");
  ASSERT_FALSE(outcome.Ok);
  EXPECT_NE(outcome.Error.Reason.find("loop"), std::string::npos) << outcome.Error.Reason;
}

// An entity or DTD that points at a real file with a marker: nothing of the file
// reaches the output or the message.
class ExternalContent : public ::testing::Test {
 protected:
  void ExpectNoMarker(const std::string& document) {
    for (const bool keepTags : {true, false}) {
      std::string text;
      const ConvertResult result = ConvertBuffer(document, {keepTags, true, ","}, text);
      EXPECT_EQ(text.find("SECRET-MARKER"), std::string::npos) << document;
      EXPECT_EQ(result.Reason.find("SECRET-MARKER"), std::string::npos) << document;
      EXPECT_FALSE(result.Ok()) << document << "\n" << text;
    }
  }

  testing::TempTree tree_;
  std::string secret_ = tree_.File("secret.txt", "SECRET-MARKER-5150");
  std::string dtd_ = tree_.File("secret.dtd", "<!ENTITY m \"SECRET-MARKER-5150\"><!ENTITY % pe \"\">");
};

TEST_F(ExternalContent, GeneralEntityIsNeverRead) {
  ExpectNoMarker("<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + secret_ + "\">]><r>&e;</r>");
  ExpectNoMarker("<!DOCTYPE r [<!ENTITY e SYSTEM \"" + secret_ + "\">]><r><a>&e;</a></r>");
  const ReadOutcome outcome =
      Read("<!DOCTYPE r [<!ENTITY e SYSTEM \"" + testing::AsUriReference(secret_) + "\">]>\n<r>&e;</r>");
  EXPECT_EQ(outcome.Error.Reason, "Entity 'e' is external; external entities are not loaded");
  EXPECT_EQ(outcome.Error.Line, 2);
}

TEST_F(ExternalContent, ExternalDtdIsNeverRead) {
  ExpectNoMarker("<!DOCTYPE r SYSTEM \"file://" + dtd_ + "\"><r>&m;</r>");
  ExpectNoMarker("<!DOCTYPE r PUBLIC \"-//X//Y\" \"" + dtd_ + "\"><r>&m;</r>");
}

TEST_F(ExternalContent, ExternalParameterEntityIsNeverRead) {
  ExpectNoMarker("<!DOCTYPE r [<!ENTITY % p SYSTEM \"file://" + dtd_ + "\"> %p;]><r>&m;</r>");
  ExpectNoMarker("<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + dtd_ + "\"> %p; <!ENTITY t '&m;'>]><r>&t;</r>");
}

std::string Fixture(const std::string& name) {
  return testing::ReadFile(std::string(TESSALINE_FIXTURES) + "/conversion/" + name);
}

struct EncodingCase {
  const char* File;
};

void PrintTo(const EncodingCase& c, std::ostream* out) { *out << c.File; }

class DeclaredEncodings : public ::testing::TestWithParam<EncodingCase> {};

// Each fixture holds <doc><t>Café €5 “q”</t></doc> in its encoding (ISO-8859-1, which
// has neither the euro nor the quotes: Café £5).
TEST_P(DeclaredEncodings, DecodeToTheSameText) {
  const std::string document = Fixture(GetParam().File);
  ASSERT_FALSE(document.empty());
  std::string whole;
  std::string bytewise;
  const ConvertResult result = ConvertBuffer(document, {true, true, ","}, whole);
  ASSERT_TRUE(result.Ok()) << result.Reason;
  ASSERT_TRUE(ConvertBuffer(document, {true, true, ","}, bytewise, 1).Ok());
  EXPECT_EQ(bytewise, whole);
  const std::string expected = std::string(GetParam().File).find("8859") != std::string::npos
                                   ? "doc,t,Caf\xC3\xA9 \xC2\xA3"
                                     "5\r\n"
                                   : "doc,t,Caf\xC3\xA9 \xE2\x82\xAC"
                                     "5 \xE2\x80\x9Cq\xE2\x80\x9D\r\n";
  EXPECT_EQ(whole, expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DeclaredEncodings,
                         ::testing::Values(EncodingCase{"windows-1252.xml"}, EncodingCase{"iso-8859-1.xml"},
                                           EncodingCase{"utf-16le-bom.xml"}, EncodingCase{"utf-16be-bom.xml"},
                                           EncodingCase{"utf-8-bom.xml"}),
                         [](const ::testing::TestParamInfo<EncodingCase>& info) {
                           std::string name = info.param.File;
                           name = name.substr(0, name.find('.'));
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace tessaline
