// --csv and --attributes through the real program: Python's csv module, an independent
// reader, reads every line of a result back into exactly the fields that were meant,
// whatever the separator, for names and data that hold commas, quotes, CR, LF and the
// separator itself.
#include <algorithm>
#include <chrono>
#include <sstream>

#include "cli/run_convert.h"
#include "support/child_process.h"

namespace tessaline::testing {
namespace {

using Record = std::vector<std::string>;

// One item of an order list: names with "-", "." and ":", data with every character
// that needs quotes. After the declaration and the root's start tag.
const std::string kItem =
    "  <item id=\"7\" x:note='say \"hi\", then; go' desc=\"two&#13;&#10;lines\" empty=\"\">\n"
    "    <name.full>Dune, \"the\" book</name.full>\n"
    "    <x:price>9.50;EUR|-.:</x:price>\n"
    "    <text>line one\nline two&#13;</text>\n"
    "    <tab-sep>a&#9;b</tab-sep>\n"
    "    <cost>5 \xE2\x82\xAC \xC3\xA9</cost>\n"
    "    <!-- a, \"comment\" -->\n"
    "    <![CDATA[cdata, with \"quotes\"\nand lines]]>\n"
    "    <empty-leaf/>\n"
    "  </item>\n"
    "  <gift wrap=\"no\"/>\n";

std::string Document(int items) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<order-list xmlns:x=\"urn:x\">\n";
  for (int i = 0; i < items; ++i) xml += kItem;
  return xml + "</order-list>\n";
}

const std::string kCost = "5 \xE2\x82\xAC \xC3\xA9";

// The fields each item's lines are meant to hold, whatever the separator.
const std::vector<Record> kBoth = {
    {"order-list", "item", "@id", "7"},
    {"order-list", "item", "@x:note", "say \"hi\", then; go"},
    {"order-list", "item", "@desc", "two\r\nlines"},
    {"order-list", "item", "@empty", ""},
    {"order-list", "item", "name.full", "Dune, \"the\" book"},
    {"order-list", "item", "x:price", "9.50;EUR|-.:"},
    {"order-list", "item", "text", "line one\nline two\r"},
    {"order-list", "item", "tab-sep", "a\tb"},
    {"order-list", "item", "cost", kCost},
    {"order-list", "item", "#comment", " a, \"comment\" "},
    {"order-list", "item", "#cdata-section", "cdata, with \"quotes\"\nand lines"},
    {"order-list", "item", "empty-leaf", ""},
    {"order-list", "gift", "@wrap", "no"},
};
const std::vector<Record> kTagsOnly = {
    {"order-list", "item", "@id"},    {"order-list", "item", "@x:note"},   {"order-list", "item", "@desc"},
    {"order-list", "item", "@empty"}, {"order-list", "item", "name.full"}, {"order-list", "item", "x:price"},
    {"order-list", "item", "text"},   {"order-list", "item", "tab-sep"},   {"order-list", "item", "cost"},
    {"order-list", "gift", "@wrap"},
};
// Without tags a leaf's line carries the element with children entered last.
const std::vector<Record> kDataOnly = {
    {"7"},
    {"say \"hi\", then; go"},
    {"two\r\nlines"},
    {""},
    {"Dune, \"the\" book"},
    {"9.50;EUR|-.:"},
    {"line one\nline two\r"},
    {"a\tb"},
    {kCost},
    {"cost", "#comment", " a, \"comment\" "},
    {"cost", "#cdata-section", "cdata, with \"quotes\"\nand lines"},
    {"cost", "empty-leaf", ""},
    {"no"},
};

std::vector<Record> Repeated(const std::vector<Record>& records, int times) {
  std::vector<Record> all;
  for (int i = 0; i < times; ++i) all.insert(all.end(), records.begin(), records.end());
  return all;
}

// Each record as Python's csv module reads it from path: a line per record, each field
// as "[" its UTF-8 bytes in hex "]".
std::vector<Record> ReadWithPython(const std::string& path, const std::string& separator,
                                   const std::string& encoding) {
  static const std::string script =
      "import csv, sys\n"
      "path, separator, encoding = sys.argv[1:4]\n"
      "with open(path, newline='', encoding=encoding) as f:\n"
      "    for row in csv.reader(f, delimiter=separator, strict=True):\n"
      "        print(''.join('[' + field.encode('utf-8').hex() + ']' for field in row))\n";
  const ChildOutcome outcome =
      RunProgram({"/usr/bin/env", "python3", "-c", script, path, separator, encoding}, std::chrono::seconds(120));
  EXPECT_EQ(outcome.ExitCode, 0) << "python3 (scripts/install-deps installs it): " << outcome.Err;
  std::vector<Record> records;
  std::istringstream lines(outcome.Out);
  for (std::string line; std::getline(lines, line);) {
    Record record;
    for (std::size_t at = 0; at < line.size();) {
      const std::size_t end = line.find(']', at);
      std::string field;
      for (std::size_t i = at + 1; i < end; i += 2) {
        field.push_back(static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16)));
      }
      record.push_back(field);
      at = end + 1;
    }
    records.push_back(record);
  }
  return records;
}

std::string Show(const std::vector<Record>& records) {
  std::string text;
  for (const Record& record : records) {
    for (const std::string& field : record) text += "[" + field + "]";
    text += "\n";
  }
  return text;
}

struct ReadBackCase {
  std::string Name;
  std::string Separator;  // as typed
  std::string Decoded;
  std::vector<std::string> Options;
  const std::vector<Record>* Records;
};

void PrintTo(const ReadBackCase& c, std::ostream* os) { *os << c.Name; }

class CsvReadBack : public ::testing::TestWithParam<ReadBackCase> {};

TEST_P(CsvReadBack, EveryLineGivesTheFieldsMeant) {
  const ReadBackCase& c = GetParam();
  TempFolder temp;
  WriteFile(temp / "orders.xml", Document(2));
  std::vector<std::string> args = {"--attributes", "--csv", "-s", c.Separator};
  args.insert(args.end(), c.Options.begin(), c.Options.end());
  args.push_back(temp / "orders.xml");
  const ChildRun run = RunConvert(args);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const bool utf8 = std::find(c.Options.begin(), c.Options.end(), "utf-8") != c.Options.end();
  const std::vector<Record> records = ReadWithPython(temp / "orders.txt", c.Decoded, utf8 ? "utf-8" : "cp1252");
  EXPECT_EQ(Show(records), Show(Repeated(*c.Records, 2)));
  // Every line, the last included, ends in CR LF.
  const std::string text = ReadFile(temp / "orders.txt");
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  // Standard output gets the same bytes.
  args.insert(args.begin(), "--stdout");
  const ChildRun printed = RunConvert(args);
  ASSERT_EQ(printed.ExitCode, 0) << printed.Err;
  EXPECT_EQ(printed.Out, text);
}

INSTANTIATE_TEST_SUITE_P(
    Separators, CsvReadBack,
    ::testing::Values(ReadBackCase{"Comma", ",", ",", {}, &kBoth},
                      ReadBackCase{"Semicolon", ";", ";", {}, &kBoth},
                      ReadBackCase{"Tab", "\\t", "\t", {}, &kBoth}, ReadBackCase{"Bar", "|", "|", {}, &kBoth},
                      ReadBackCase{"DashInNames", "-", "-", {}, &kBoth},
                      ReadBackCase{"DotInNames", ".", ".", {}, &kBoth},
                      ReadBackCase{"ColonInNames", ":", ":", {"-e", "utf-8"}, &kBoth},
                      ReadBackCase{"EuroSign", "\xE2\x82\xAC", "\xE2\x82\xAC", {}, &kBoth},
                      ReadBackCase{"EuroSignUtf8", "\xE2\x82\xAC", "\xE2\x82\xAC", {"-e", "utf-8"}, &kBoth},
                      ReadBackCase{"TagsOnly", "-", "-", {"--no-data"}, &kTagsOnly},
                      ReadBackCase{"DataOnly", ",", ",", {"--no-tags"}, &kDataOnly},
                      ReadBackCase{"DataOnlyColon", ":", ":", {"--no-tags"}, &kDataOnly}),
    [](const auto& info) { return info.param.Name; });

// A file big enough to be parsed and walked on two threads, converted into a file and
// to standard output: the same fields.
TEST(CsvReadBackBig, BigFileAndStandardOutput) {
  TempFolder temp;
  const int items = 3000;
  WriteFile(temp / "big.xml", Document(items));
  ASSERT_GT(fs::file_size(temp / "big.xml"), 1u << 20);
  for (const std::string separator : {",", "-"}) {
    ChildRun run = RunConvert({"--attributes", "--csv", "-s", separator, "-e", "utf-8", temp / "big.xml"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Show(ReadWithPython(temp / "big.txt", separator, "utf-8")), Show(Repeated(kBoth, items)));

    run = RunConvert({"--stdout", "--csv", "--attributes", "-s", separator, "-e", "utf-8", temp / "big.xml"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(run.Out == ReadFile(temp / "big.txt")) << "standard output differs from the file";
  }
}

}  // namespace
}  // namespace tessaline::testing
