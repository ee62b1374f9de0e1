// Standard input and compressed input through the real tessaline-convert.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <zlib.h>

#include "cli/run_convert.h"
#include "support/child_process.h"
#include "support/compress.h"

namespace tessaline::testing {
namespace {

struct StdinCase {
  const char* Name;
  std::vector<std::string> Args;
  std::string Input;  // standard input
  int ExitCode;
  std::string Out;                   // standard output
  std::string Err;                   // standard error
  std::vector<std::string> Written;  // result files that exist afterwards
};

void PrintTo(const StdinCase& c, std::ostream* out) { *out << c.Name; }

class StandardInput : public ::testing::TestWithParam<StdinCase> {};

const std::string kUsageHint = "Try 'tessaline-convert --help' for more information.\n";

TEST_P(StandardInput, Run) {
  const StdinCase& c = GetParam();
  TempFolder folder;
  WriteFile(folder.Path() / "a.xml", Record("A"));
  WriteFile(folder.Path() / "b.xml.gz", Gzip(Record("B")));
  // A folder named "-" changes nothing: the PATH "-" is standard input.
  WriteFile(folder.Path() / "-" / "x.xml", Record("folder"));
  RunSettings settings;
  settings.Folder = folder.Path();
  settings.Input = c.Input;
  const ChildRun run = RunConvert(c.Args, settings);
  EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Err;
  EXPECT_EQ(run.Out, c.Out);
  EXPECT_EQ(run.Err, c.Err);
  std::vector<std::string> written;
  for (const char* name : {"a.txt", "b.txt", "-.txt"}) {
    if (fs::exists(folder.Path() / name)) written.push_back(name);
  }
  EXPECT_EQ(written, c.Written);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StandardInput,
    ::testing::Values(
        // Its result goes to standard output, with --stdout or without.
        StdinCase{"Alone", {"-"}, Record("in"), 0, RecordLine("in"), "", {}},
        StdinCase{"Compressed", {"-"}, Gzip(Record("in")), 0, RecordLine("in"), "", {}},
        StdinCase{"BesideFiles",
                  {"a.xml", "-", "b.xml.gz"},
                  Zstd(Record("in")),
                  0,
                  RecordLine("in"),
                  "",
                  {"a.txt", "b.txt"}},
        StdinCase{"InInputOrder",
                  {"--stdout", "a.xml", "-", "b.xml.gz"},
                  Xz(Record("in")),
                  0,
                  RecordLine("A") + RecordLine("in") + RecordLine("B"),
                  "",
                  {}},
        // Errors name it "-".
        StdinCase{"Malformed",
                  {"--stdout", "-", "a.xml"},
                  "<r>\n<v></w>",
                  1,
                  RecordLine("A"),
                  "-:2:8: Opening and ending tag mismatch: v line 2 and w\n",
                  {}},
        StdinCase{
            "Truncated", {"-"}, Gzip(Record("in")).substr(0, 20), 1, "", "-: gzip: unexpected end of data\n", {}},
        // It holds one document, read once.
        StdinCase{"Twice",
                  {"-", "a.xml", "-"},
                  Record("in"),
                  2,
                  "",
                  "tessaline-convert: standard input (-) can be given only once\n" + kUsageHint,
                  {}},
        StdinCase{
            "WithFilesFrom",
            {"--files-from", "-", "-"},
            "a.xml\n",
            2,
            "",
            "tessaline-convert: --files-from - and the PATH - can't both read standard input\n" + kUsageHint,
            {}}),
    [](const ::testing::TestParamInfo<StdinCase>& info) { return std::string(info.param.Name); });

// Standard input may be a file, and then it is read from where it stands.
TEST(StandardInputFile, IsReadFromAFile) {
  TempFolder folder;
  WriteFile(folder.Path() / "in.bz2", Bzip2(Record("file")));
  RunSettings settings;
  settings.Folder = folder.Path();
  settings.InputFile = folder.Path() / "in.bz2";
  const ChildRun run = RunConvert({"-q", "-"}, settings);
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, RecordLine("file"));
}

// --ext takes compressed files of that extension too, whatever the suffix's case.
TEST(ExtensionWithCompression, MatchesEverySuffix) {
  TempFolder folder;
  const fs::path tree = folder.Path() / "tree";
  WriteFile(tree / "a.xml", Record("a"));
  WriteFile(tree / "b.XML.GZ", Gzip(Record("b")));
  WriteFile(tree / "c.xml.bz2", Bzip2(Record("c")));
  WriteFile(tree / "d.xml.Xz", Xz(Record("d")));
  WriteFile(tree / "sub" / "e.xml.zst", Zstd(Record("e")));
  WriteFile(tree / "f.txt.gz", Gzip(Record("f")));
  WriteFile(tree / "g.gz", Gzip(Record("g")));
  WriteFile(tree / "h.xml.gz.bak", Gzip(Record("h")));
  const ChildRun run = RunConvert({"-q", "--ext", "xml", "--stdout", tree.string()});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, RecordLine("a") + RecordLine("b") + RecordLine("c") + RecordLine("d") + RecordLine("e"));
}

// A gzip file that inflates a thousandfold: memory stays flat while it is converted,
// measured as the child's peak resident size.
TEST(CompressedInputMemory, StaysFlatWhateverTheFileInflatesTo) {
  TempFolder folder;
  const fs::path input = folder.Path() / "big.xml";
  std::uintmax_t inflated = 0;
  {
    // Streamed into the file, a row at a time: the test itself holds no copy.
    gzFile file = gzopen(input.c_str(), "wb6");
    ASSERT_NE(file, nullptr);
    const std::string row = "<v>" + std::string(60000, 'x') + "</v>\n";
    gzputs(file, "<r>\n");
    while (inflated < (std::uintmax_t{96} << 20)) {
      gzwrite(file, row.data(), static_cast<unsigned>(row.size()));
      inflated += row.size();
    }
    gzputs(file, "</r>\n");
    gzclose(file);
  }
  ASSERT_LT(fs::file_size(input), inflated / 500);
  const ConvertCommand command({"-q", "--no-tags", "--no-data", input.string()});
  const pid_t pid = ::fork();
  if (pid == 0) command.Exec(folder.Path());
  int status = 0;
  rusage usage{};
  ASSERT_EQ(::wait4(pid, &status, 0, &usage), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(fs::exists(folder.Path() / "big.txt"));
  // ru_maxrss is in KiB.
  if (kSanitizedBuild) GTEST_SKIP() << "peak memory says little in a sanitizer build";
  EXPECT_LT(usage.ru_maxrss, 20 * 1024) << "peak resident size " << usage.ru_maxrss << " KiB";
}

}  // namespace
}  // namespace tessaline::testing
