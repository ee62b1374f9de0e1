// Malformed documents that libxml2's release series judge at other places or in other
// words (2.9 against 2.12 and later): the reader gives each the same first error on
// whichever release it is built with. The default build runs these against the
// system's 2.9, make test-libxml2-latest against 2.15.
#include <gtest/gtest.h>
#include <libxml/xmlversion.h>

#include <algorithm>
#include <string>

#include "conversion/xml_reader.h"

namespace tessaline {
namespace {

class Discard final : public XmlEventHandler {
 public:
  void StartParent(QualifiedName) override {}
  void EndParent() override {}
  void BeginLeaf(QualifiedName) override {}
  void LeafData(std::string_view) override {}
  void EndLeaf() override {}
  void BeginText() override {}
  void TextData(std::string_view) override {}
  void EndText() override {}
};

// The first error of a document fed in pieces of chunk bytes; an empty reason when
// the document is read without one.
ParseError FirstError(const std::string& document, std::size_t chunk) {
  Discard events;
  XmlReader reader(events, false);
  bool ok = true;
  for (std::size_t at = 0; ok && at < document.size(); at += chunk) {
    ok = reader.Feed(document.data() + at, std::min(chunk, document.size() - at));
  }
  if (ok) ok = reader.Finish();
  return ok ? ParseError{} : reader.Error();
}

struct SeriesCase {
  const char* label;
  std::string document;
  // The whole reason where it is the reader's own wording, or the one wording it gives
  // a fault that the series word otherwise; empty where it is the library's own
  // (places only).
  std::string reason;
  long line;
  long column;
};

void PrintTo(const SeriesCase& c, std::ostream* out) { *out << c.label; }

class SameOnEverySeries : public ::testing::TestWithParam<SeriesCase> {};

TEST_P(SameOnEverySeries, ReasonLineAndColumn) {
  const SeriesCase& c = GetParam();
  const ParseError whole = FirstError(c.document, 1 << 20);
  ASSERT_FALSE(whole.reason.empty()) << "read without an error";
  if (!c.reason.empty()) {
    EXPECT_EQ(whole.reason, c.reason) << "libxml2 " LIBXML_DOTTED_VERSION;
  }
  EXPECT_EQ(whole.line, c.line);
  EXPECT_EQ(whole.column, c.column);
  // Whatever the pieces, the same first error.
  for (std::size_t chunk = 1; chunk <= 7; ++chunk) {
    const ParseError pieces = FirstError(c.document, chunk);
    EXPECT_EQ(pieces.reason, whole.reason) << "pieces of " << chunk << " bytes";
    EXPECT_EQ(pieces.line, c.line) << "pieces of " << chunk << " bytes";
    EXPECT_EQ(pieces.column, c.column) << "pieces of " << chunk << " bytes";
  }
}

const std::string kSubsetNotClosed = "Premature end of data: the document type declaration is not closed";

const SeriesCase kSeriesCases[] = {
    // An internal subset whose end the parser never finds (a quote left open, no "]>"):
    // 2.9 waits for it to the end, later series read it then and find a fault inside.
    // Told at its "[".
    {"SubsetWithOpenQuote", "<?xml version='1.0'?>\n<!DOCTYPE r [\n<!ENTITY e \"a'>\n]>\n<r/>", kSubsetNotClosed, 2, 13},
    {"SubsetNeverEnds", "<!DOCTYPE doc [\n<doc></doc>\n", kSubsetNotClosed, 1, 15},
    {"SubsetOnALineOfItsOwn", "<!DOCTYPE doc\n[\n<!ELEMENT doc EMPTY>\n<!ENTITY % e1 'a\">\n]>\n<doc/>", kSubsetNotClosed, 2,
     1},
    {"SubsetEndWithReference", "<!DOCTYPE doc [\n<!ELEMENT doc ANY>\n] %e; >\n<doc/>", kSubsetNotClosed, 1, 15},
    // Markup in content that is no element: 2.9's "internal error" at its "<"; later
    // series take it for a start tag and stand after the "<".
    {"NotationInContent", "<r>\n<!NOTATION n SYSTEM 'x'>\n</r>", "StartTag: invalid element name", 2, 1},
    {"CdataWithSpace", "<doc><![ CDATA[a]]></doc>", "StartTag: invalid element name", 1, 6},
    // Outside the root element it is a start tag on every series, placed after the "<".
    {"DeclarationAsDocument", "<!ELEMENT r ANY>\n", "StartTag: invalid element name", 1, 2},
    // A declaration that is none: 2.9's "internal error"; later series two on.
    {"DeclarationInWrongCase", "<!DOCTYPE r [\n<!Element r ANY>\n]>\n<r/>", "Content error in the internal subset", 2, 1},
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
    {"NulOnTheCdatasSecondLine", std::string("<r><![CDATA[ab\r\ncd\0]]></r>", 26), "Char 0x0 out of allowed range", 1,
     13},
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
    {"ReferenceInEntityValue", "<!DOCTYPE doc [\n<!ENTITY % e \"\">\n<!ENTITY foo \"%e;\">\n]>\n<doc/>", "", 3, 19},
    {"BadCharacterInEntityValue", "<!DOCTYPE doc [\n<!ENTITY e \"a&#1;\">\n]>\n<doc/>", "", 2, 19},
    {"BadCharacterOnTheValuesSecondLine", "<!DOCTYPE doc [\n<!ENTITY e 'a\nb&#1;'>\n]>\n<doc/>", "", 3, 7},
    // A character an entity value may not hold, written as itself: 2.9 places it at the
    // character and words it as a missing quote (C0 controls) or by its value; later
    // series stand at the closing quote.
    {"FfffInEntityValue", "<!DOCTYPE doc [\n<!ENTITY e \"ab\xEF\xBF\xBF\">\n]>\n<doc/>",
     "Char 0xFFFF out of allowed range", 2, 15},
    {"ControlOnTheValuesSecondLine", "<!DOCTYPE doc [\n<!ENTITY e \"a\nb\x12" "c\">\n]>\n<doc/>",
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
                         [](const ::testing::TestParamInfo<SeriesCase>& info) { return info.param.label; });

}  // namespace
}  // namespace tessaline
