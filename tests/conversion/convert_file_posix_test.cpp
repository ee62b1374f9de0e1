// Converting real files: what is written, and what a failure leaves behind.
#include "conversion/convert_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "conversion/result_naming.h"
#include "platform/windows1252.h"
#include "support/folder_test.h"

namespace tessaline {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

// Both flags on with a comma separator; results such as "r,a,x" show names and text joined by it.
const FlattenOptions kBoth{true, true, ","};

// FolderTest provides folder_, a scratch folder, and Names(), its entries, used to prove that no
// temporary file is left behind.
class ConvertFileTest : public testing::FolderTest {};

// xml, written to input, converts to output (UTF-8) exactly as it does in memory.
void ExpectFileMatchesMemory(const std::string& xml, const fs::path& input, const fs::path& output,
                             const FlattenOptions& options) {
  // ConvertBuffer is the in-memory reference, and it gives UTF-8.
  std::string utf8;
  ASSERT_TRUE(ConvertBuffer(xml, options, utf8).Ok());
  // UTF-8 output is asked for, so the file's bytes can be compared with the reference directly.
  ASSERT_TRUE(ConvertFile({.InputPath = input.string(),
                           .OutputPath = output.string(),
                           .Flatten = options,
                           .Encoding = OutputEncoding::Utf8})
                  .Ok());
  // EXPECT_TRUE on == is used instead of EXPECT_EQ so a mismatch does not print megabytes of both
  // strings.
  EXPECT_TRUE(ReadFile(output) == utf8);
}

TEST_F(ConvertFileTest, WritesTheResultInWindows1252) {
  const fs::path input = folder_ / "data.xml";
  // The title holds two non-ASCII characters in UTF-8, which the default output must re-encode.
  WriteFile(input,
            "<library>\n  <book id=\"7\">\n    <title>Caf\xC3\xA9 \xE2\x82\xAC</title>\n    <note/>\n"
            "  </book>\n  <!--end-->\n</library>\n");
  // SaveBesideSource gives the same folder with .xml replaced by .txt, as the check below
  // confirms.
  const std::string output = ResultPath(input.string(), SaveMode::SaveBesideSource, "");
  const ConvertResult result = ConvertFile({.InputPath = input.string(), .OutputPath = output, .Flatten = kBoth});
  ASSERT_TRUE(result.Ok()) << result.Reason;
  EXPECT_EQ(output, (folder_ / "data.txt").string());
  // No Encoding was given, so the file is in Windows-1252: é and € have become single bytes. Every
  // line ends in CRLF. The empty note element yields a line ending in the separator. The comment
  // uses #comment as its name, and blank text between elements yields no line.
  EXPECT_EQ(ReadFile(output),
            "library,book,title,Caf\xE9 \x80\r\nlibrary,book,note,\r\nlibrary,#comment,end\r\n");
  std::string text;
  // Converting to text in memory with Windows-1252 gives the same bytes as the file.
  ASSERT_TRUE(ConvertFileToText(
                  {.InputPath = input.string(), .Flatten = kBoth, .Encoding = OutputEncoding::Windows1252}, text)
                  .Ok());
  EXPECT_EQ(text, ReadFile(output));
  // A second conversion over the existing result, now in UTF-8, replaces it whole.
  ASSERT_TRUE(
      ConvertFile(
          {.InputPath = input.string(), .OutputPath = output, .Flatten = kBoth, .Encoding = OutputEncoding::Utf8})
          .Ok());
  EXPECT_EQ(ReadFile(output),
            "library,book,title,Caf\xC3\xA9 \xE2\x82\xAC\r\nlibrary,book,note,\r\nlibrary,#comment,end\r\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"data.txt", "data.xml"}));
}

// One parameter row for a file that must fail: the input, the status, the expected reason prefix,
// and where in the input the failure is placed.
struct BadFileCase {
  const char* Label;
  std::string Document;
  ConvertStatus Status;
  std::string Reason;  // the start of it
  // Line and Column are 0 for write failures, which have no input position.
  long Line;
  long Column;
};

// Lets gtest print the case by its label instead of its struct bytes.
void PrintTo(const BadFileCase& c, std::ostream* out) { *out << c.Label; }

class BadFile : public ConvertFileTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFile, NoResultAndTheOldOneKept) {
  const BadFileCase& c = GetParam();
  const fs::path input = folder_ / "in.xml";
  const fs::path output = folder_ / "in.txt";
  WriteFile(input, c.Document);
  // An earlier result exists, so the test can show that a failure leaves it untouched.
  WriteFile(output, "old result");
  const ConvertResult result =
      ConvertFile({.InputPath = input.string(), .OutputPath = output.string(), .Flatten = kBoth});
  EXPECT_EQ(result.Status, c.Status);
  // Our own wording is pinned; the parser's own is only there.
  EXPECT_FALSE(result.Reason.empty());
  // Compares only a prefix; an empty expected Reason matches any wording.
  EXPECT_EQ(result.Reason.substr(0, c.Reason.size()), c.Reason) << result.Reason;
  EXPECT_EQ(result.Line, c.Line);
  EXPECT_EQ(result.Column, c.Column);
  EXPECT_EQ(ReadFile(output), "old result");
  EXPECT_EQ(Names(), (std::vector<std::string>{"in.txt", "in.xml"}));
  // Run again with no earlier result: a failure must then leave no file at all.
  fs::remove(output);
  ConvertFile({.InputPath = input.string(), .OutputPath = output.string(), .Flatten = kBoth});
  EXPECT_FALSE(fs::exists(output));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadFile,
    ::testing::Values(BadFileCase{"MismatchedTags", "<r>\n<a></b>\n</r>", ConvertStatus::ParseFailed, "", 2, 8},
                      BadFileCase{"UndefinedEntity", "<r>&nope;</r>", ConvertStatus::ParseFailed, "", 1, 10},
                      BadFileCase{"InvalidUtf8Text", "<r>\n<a>x\xFF</a></r>", ConvertStatus::ParseFailed,
                                  "Input is not proper UTF-8", 2, 5},
                      BadFileCase{"Truncated", "<r>\n  <a>text</a>\n  <b>", ConvertStatus::ParseFailed,
                                  "Premature end of data: element 'b' is not closed", 3, 6},
                      BadFileCase{"TwoRoots", "<a/>\n<b/>", ConvertStatus::ParseFailed, "", 2, 1},
                      BadFileCase{"TextAfterRoot", "<a/>\nx", ConvertStatus::ParseFailed, "", 2, 1},
                      BadFileCase{"UndeclaredPrefix", "<r><p:a/></r>", ConvertStatus::ParseFailed, "", 1, 8},
                      BadFileCase{"Unencodable", "<r>\n<a>x</a>\n<b>\xE4\xB8\xAD</b>\n</r>",
                                  ConvertStatus::WriteFailed, "line 2 of the result holds the character U+4E2D",
                                  0, 0}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return info.param.Label; });

// Files of more than one piece are walked and written on a second thread; a failure
// found there, or late in the parse, must fail the file just the same.
constexpr int kPaddingLines = 250000;

// Each padding line is 9 bytes, so 250000 of them make about 2.25 MB. That is enough for several
// pieces and the second thread. The tail then starts on input line kPaddingLines + 2, after "<r>"
// and the padding.
std::string Padded(std::string_view tail) {
  std::string xml = "<r>\n";
  for (int i = 0; i < kPaddingLines; ++i) xml += "<a>x</a>\n";
  return xml.append(tail);
}

// The same failures, placed after the padding: "<b>text" leaves column 8 just past its 7
// characters, and the unencodable character lands on result line kPaddingLines + 1, after one
// result line per padding line.
INSTANTIATE_TEST_SUITE_P(
    BigFiles, BadFile,
    ::testing::Values(BadFileCase{"MismatchedTags", Padded("<a></b>\n</r>"), ConvertStatus::ParseFailed, "",
                                  kPaddingLines + 2, 8},
                      BadFileCase{"Truncated", Padded("<b>text"), ConvertStatus::ParseFailed,
                                  "Premature end of data: element 'b' is not closed", kPaddingLines + 2, 8},
                      BadFileCase{"Unencodable", Padded("<b>\xE4\xB8\xAD</b>\n</r>"), ConvertStatus::WriteFailed,
                                  "line " + std::to_string(kPaddingLines + 1) +
                                      " of the result holds the character U+4E2D",
                                  0, 0}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return info.param.Label; });

// A result that outgrows the file size limit: the write fails on the walk's thread.
TEST_F(ConvertFileTest, WriteErrorOfABigFileFailsIt) {
  const fs::path input = folder_ / "in.xml";
  const fs::path output = folder_ / "in.txt";
  WriteFile(input, Padded("</r>"));
  WriteFile(output, "old result");
  // The current limits are kept so they can be put back after the conversion.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit limit = saved;
  // The result of Padded("</r>") is 250000 lines of "r,a,x\r\n", about 1.75 MB, so this 256 KiB
  // soft limit is crossed well into the run.
  limit.rlim_cur = 256 * 1024;
  // Over the limit, write() fails with EFBIG instead of the process being stopped.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  const ConvertResult result =
      ConvertFile({.InputPath = input.string(), .OutputPath = output.string(), .Flatten = kBoth});
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(result.Status, ConvertStatus::WriteFailed);
  // The reason is exactly the system text for EFBIG, with nothing added.
  EXPECT_EQ(result.Reason, std::strerror(EFBIG));
  EXPECT_EQ(ReadFile(output), "old result");
  EXPECT_EQ(Names(), (std::vector<std::string>{"in.txt", "in.xml"}));
}

// A cancelled conversion writes nothing, small (one thread) or big (two threads).
TEST_F(ConvertFileTest, CancelledConversionWritesNothing) {
  // A tiny document handled on one thread and the padded one handled on two.
  for (const std::string& document : {std::string("<r>x</r>"), Padded("</r>")}) {
    const fs::path input = folder_ / "in.xml";
    const fs::path output = folder_ / "in.txt";
    WriteFile(input, document);
    WriteFile(output, "old");
    // The flag is already set before the call, so cancellation must be honoured even when it comes
    // before any work.
    const std::atomic<bool> cancel{true};
    const ConvertResult result = ConvertFile({.InputPath = input.string(),
                                              .OutputPath = output.string(),
                                              .Flatten = kBoth,
                                              .Encoding = OutputEncoding::Windows1252,
                                              .Cancel = &cancel});
    EXPECT_EQ(result.Status, ConvertStatus::Cancelled) << document.size() << " bytes";
    EXPECT_EQ(ReadFile(output), "old");
    EXPECT_EQ(Names(), (std::vector<std::string>{"in.txt", "in.xml"}));
  }
}

// A caller that allows only so much input: a file of that size converts; one byte more
// stops the conversion with nothing written, the old result kept and no temporary file.
TEST_F(ConvertFileTest, InputLimitStopsALongerFileAndWritesNothing) {
  // Fifteen bytes, so the limits tried below are 15, 14 and 1.
  const std::string document = "<r><a>x</a></r>";
  const fs::path input = folder_ / "in.xml";
  const fs::path output = folder_ / "in.txt";
  WriteFile(input, document);
  for (const std::size_t shortBy : {std::size_t{0}, std::size_t{1}, std::size_t{14}}) {
    WriteFile(output, "old");
    const ConvertResult result = ConvertFile({.InputPath = input.string(),
                                              .OutputPath = output.string(),
                                              .Flatten = kBoth,
                                              .Encoding = OutputEncoding::Windows1252,
                                              .PieceSize = kPieceSize,
                                              .InputLimit = document.size() - shortBy});
    // A limit equal to the file size is not exceeded.
    if (shortBy == 0) {
      EXPECT_TRUE(result.Ok()) << result.Reason;
      EXPECT_EQ(ReadFile(output), "r,a,x\r\n");
    } else {
      EXPECT_EQ(result.Status, ConvertStatus::OverLimit) << shortBy;
      EXPECT_EQ(ReadFile(output), "old");
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"in.txt", "in.xml"}));
  }
}

// Inputs that cannot be read all fail as ParseFailed with the system's wording and no position.
TEST_F(ConvertFileTest, UnreadableInputsFailWithTheReason) {
  const fs::path output = folder_ / "out.txt";
  const fs::path fifo = folder_ / "pipe.xml";
  // A FIFO with no writer would block an ordinary open for reading.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A folder whose name looks like an XML file.
  fs::create_directories(folder_ / "folder.xml");
  const struct {
    fs::path Input;
    const char* Reason;
  } cases[] = {{folder_ / "missing.xml", "No such file or directory"},
               {folder_ / "folder.xml", "Is a directory"},
               {fifo, "Not a regular file"},  // must not wait for a writer
               {"/dev/zero", "Not a regular file"},
               {folder_ / "missing.xml" / "x.xml", "No such file or directory"}};
  for (const auto& c : cases) {
    const ConvertResult result =
        ConvertFile({.InputPath = c.Input.string(), .OutputPath = output.string(), .Flatten = kBoth});
    EXPECT_EQ(result.Status, ConvertStatus::ParseFailed) << c.Input;
    EXPECT_EQ(result.Reason, c.Reason) << c.Input;
    // No position is given, because nothing was parsed.
    EXPECT_EQ(result.Line, 0);
    EXPECT_EQ(result.Column, 0);
    // ConvertFileToText gives the same reason, so the check on the input does not depend on there
    // being an output path.
    std::string text;
    EXPECT_EQ(ConvertFileToText(
                  {.InputPath = c.Input.string(), .Flatten = kBoth, .Encoding = OutputEncoding::Utf8}, text)
                  .Reason,
              c.Reason);
  }
  // None of these failures creates the result file.
  EXPECT_FALSE(fs::exists(output));
}

TEST_F(ConvertFileTest, UnwritableResultIsAWriteFailure) {
  const fs::path input = folder_ / "in.xml";
  WriteFile(input, "<r>x</r>");
  WriteFile(folder_ / "plain", "file");
  // A path under a regular file, which the system refuses with ENOTDIR.
  const std::string output = (folder_ / "plain" / "in.txt").string();
  const ConvertResult result = ConvertFile({.InputPath = input.string(), .OutputPath = output, .Flatten = kBoth});
  EXPECT_EQ(result.Status, ConvertStatus::WriteFailed);
  EXPECT_EQ(result.Reason, "Not a directory");
  // A malformed input is reported as such, whatever happens to its result.
  WriteFile(input, "<r>x</s>");
  // ParseFailed, not WriteFailed, is returned here.
  EXPECT_EQ(ConvertFile({.InputPath = input.string(), .OutputPath = output, .Flatten = kBoth}).Status,
            ConvertStatus::ParseFailed);
}

// Small, and big enough that the result is handed to the disk while the input is
// still being read.
TEST_F(ConvertFileTest, ResultReplacingItsOwnInput) {
  const fs::path input = folder_ / "notes.txt";
  // For an input already named .txt, the result path beside it is the input itself.
  const std::string output = ResultPath(input.string(), SaveMode::SaveBesideSource, "");
  ASSERT_EQ(output, input.string());
  // 1 row, and 400000 rows of 8 bytes (3.2 MB), so in the big case writing starts while the input
  // is still being read.
  for (const int rows : {1, 400000}) {
    std::string xml = "<r>";
    for (int i = 0; i < rows; ++i) xml += "<a>1</a>";
    WriteFile(input, xml + "</r>");
    const ConvertResult result =
        ConvertFile({.InputPath = input.string(), .OutputPath = output, .Flatten = kBoth});
    ASSERT_TRUE(result.Ok()) << result.Reason;
    std::string expected;
    for (int i = 0; i < rows; ++i) expected += "r,a,1\r\n";
    // The input file now holds exactly the result rows: writing the result did not spoil the input
    // being read.
    EXPECT_TRUE(ReadFile(input) == expected) << rows;
    // Only the one file remains, with no temporary file left beside it.
    EXPECT_EQ(Names(), std::vector<std::string>{"notes.txt"});
  }
}

// Several megabytes, so that input, walk and writer all work in pieces; the file must
// hold exactly what the walk gives in memory.
TEST_F(ConvertFileTest, LargeFileMatchesTheTextInMemory) {
  // 60000 records with multibyte characters in names and prices make the file several megabytes.
  std::string xml = "<?xml version=\"1.0\"?>\n<records>\n";
  for (int i = 0; i < 60000; ++i) {
    xml += "  <record n=\"" + std::to_string(i) + "\"><name>N\xC3\xA4me " + std::to_string(i) +
           "</name><price>\xE2\x82\xAC" + std::to_string(i % 97) + "</price><empty/></record>\n";
  }
  xml += "</records>\n";
  const fs::path input = folder_ / "big.xml";
  const fs::path output = folder_ / "big.txt";
  WriteFile(input, xml);
  for (const FlattenOptions& options :
       {kBoth, FlattenOptions{true, false, "\xE2\x80\x94"}, FlattenOptions{false, true, "--"}}) {
    std::string utf8;
    ASSERT_TRUE(ConvertBuffer(xml, options, utf8).Ok());
    std::string expected;
    // The default output is Windows-1252, so the expected file is the reference re-encoded; this
    // also proves every character used is encodable.
    ASSERT_TRUE(Utf8ToWindows1252(utf8, expected));
    const ConvertResult result =
        ConvertFile({.InputPath = input.string(), .OutputPath = output.string(), .Flatten = options});
    ASSERT_TRUE(result.Ok()) << result.Reason;
    // Over 1 MiB of result, so the writer works in pieces too.
    EXPECT_GT(expected.size(), 1u << 20);
    EXPECT_TRUE(ReadFile(output) == expected);
    // A second pass in UTF-8 must match the reference byte for byte.
    ASSERT_TRUE(ConvertFile({.InputPath = input.string(),
                             .OutputPath = output.string(),
                             .Flatten = options,
                             .Encoding = OutputEncoding::Utf8})
                    .Ok());
    EXPECT_TRUE(ReadFile(output) == utf8);
  }
}

// A big file's element and attribute names go to the walk as numbers once seen: names
// that share a local part, names from an entity's text and more names than are
// numbered must all come out as the walk in memory gives them.
TEST_F(ConvertFileTest, LargeFileKeepsEveryElementName) {
  // The entity's text brings in a prefixed attribute and its own elements at each use. Its
  // &#38;amp; becomes &amp; in the entity text and & once expanded.
  std::string xml =
      "<!DOCTYPE r [<!ENTITY e \"<n p:a='1' a='&#38;amp;'>from the entity</n><m b=''/>\">]>\n"
      "<r xmlns:p=\"urn:p\" xmlns:q=\"urn:q\">\n";
  // Per record, p:n, q:n and n share the local part n. The x and y names cycle through 6000 and
  // 5000 distinct values.
  for (int i = 0; i < 30000; ++i) {
    const std::string k = std::to_string(i);
    xml += "<p:n>" + k + "</p:n><q:n q:a=\"" + k + "\" a='x'>" + k + "</q:n><n>" + k + "</n><q:m>&e;</q:m><x" +
           std::to_string(i % 6000) + " y" + std::to_string(i % 5000) + "=\"" + k + "\"> " + k + " </x" +
           std::to_string(i % 6000) + ">\n";
  }
  xml += "</r>\n";
  const fs::path input = folder_ / "names.xml";
  const fs::path output = folder_ / "names.txt";
  WriteFile(input, xml);
  // Over 1 MiB, so the file is walked on the second thread.
  ASSERT_GT(xml.size(), 1u << 20);
  // A second pass with Attributes set, so attribute names are checked as well as element names.
  FlattenOptions withAttributes = kBoth;
  withAttributes.Attributes = true;
  for (const FlattenOptions& options : {kBoth, withAttributes}) {
    // Marks which of the two passes a failure belongs to.
    SCOPED_TRACE(::testing::Message() << "attributes " << options.Attributes);
    ExpectFileMatchesMemory(xml, input, output, options);
  }
}

// Every kind of content crosses to the walk's thread in a big file as it does in
// memory: CDATA sections (one longer than an event block), comments, processing
// instructions, blanks kept by xml:space, references, and text in many pieces.
TEST_F(ConvertFileTest, LargeFileKeepsEveryKindOfContent) {
  std::string xml = "<?xml version=\"1.0\"?>\n<r>\n";
  // One CDATA section of 300000 bytes, which must come out whole.
  xml += "<big><![CDATA[" + std::string(300000, 'c') + "]]></big>\n";
  for (int i = 0; i < 10000; ++i) {
    const std::string k = std::to_string(i);
    // Each record holds a comment, a processing instruction, whitespace kept by xml:space, entity
    // and character references, a CDATA piece inside text, and mixed content.
    xml += "<rec id=\"" + k + "\">\n  <!-- note " + k + " -->\n  <?pi data " + k +
           "?>\n  <kept xml:space=\"preserve\">   </kept>\n  <t>a &amp; b &#233; " + k +
           " <![CDATA[<raw>]]> tail</t>\n  <mixed>x<i>y</i>z</mixed>\n  <e/>\n</rec>\n";
  }
  xml += "</r>\n";
  // Over 2 MiB, so all this content crosses to the second thread in many pieces.
  ASSERT_GT(xml.size(), 2u << 20);
  const fs::path input = folder_ / "content.xml";
  const fs::path output = folder_ / "content.txt";
  WriteFile(input, xml);
  // Both flags with commas, then data only with a tab separator.
  for (const FlattenOptions& options : {kBoth, FlattenOptions{false, true, "\t"}}) {
    ExpectFileMatchesMemory(xml, input, output, options);
  }
}

}  // namespace
}  // namespace tessaline
