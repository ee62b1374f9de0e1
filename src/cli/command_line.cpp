/*
 * Reads tessaline-convert's arguments into a CommandLine. ParseCommandLine first rewrites argv
 * with SplitEmptyValues, then binds the options through DeclareOptions, partly straight into the
 * CommandLine and partly into a TypedOptions. Once CLI11 has parsed, --help and --version are
 * answered. Only after that does CompleteCommandLine check the typed values and convert them.
 * Because of this order, a CLI11 parse error is reported even when --help is present, but --help
 * and --version both skip the later checks. Run is set only when every step passes; any error goes
 * to err and gives exit status 2.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>
#include <thread>

#include "conversion/convert_file.h"
#include "platform/path_helpers.h"
#include "platform/utf8.h"

#ifndef TESSALINE_VERSION
// Builds that don't define the version print "unknown" for --version.
#define TESSALINE_VERSION "unknown"
#endif

namespace tessaline {
namespace {

constexpr const char* kProgram = "tessaline-convert";

// Returns the exit status, so a caller can write the message and set ExitCode in one statement.
int UsageError(std::ostream& err, const std::string& message) {
  err << UsageErrorText(message);
  return kExitUsage;
}

// CLI11 takes "--name=" with nothing after the "=" as a missing value and eats the
// next argument; an empty value is meant ("--separator=" for no separator).
std::vector<std::string> SplitEmptyValues(int argc, const char* const* argv) {
  std::vector<std::string> args;
  bool optionsEnded = false;
  // Starts at 1 to skip the program name.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // After "--", every argument is a PATH, so "--x=" stays as typed.
    if (arg == "--") optionsEnded = true;
    // "--separator=" becomes "--separator" followed by an empty argument. "--a=b=" is left whole
    // because its first '=' is not the last one, and "--=" fails the length test.
    if (!optionsEnded && arg.size() > 3 && arg.starts_with("--") && arg.ends_with("=") &&
        arg.find('=') == arg.size() - 1) {
      args.emplace_back(arg.substr(0, arg.size() - 1));
      args.emplace_back();
    } else {
      args.emplace_back(arg);
    }
  }
  std::reverse(args.begin(), args.end());  // CLI11 takes them last first
  return args;
}

// hardware_concurrency() may return 0 when the count is unknown; max keeps at least one job.
unsigned DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

}  // namespace

// For "no PATH given" this gives "tessaline-convert: no PATH given", a line end, then "Try
// 'tessaline-convert --help' for more information.".
std::string UsageErrorText(const std::string& message) {
  return std::string(kProgram) + ": " + message + "\nTry '" + kProgram + " --help' for more information.\n";
}

std::string UsageText() {
  return "Usage: tessaline-convert [OPTIONS] PATH...\n"
         "Converts XML files into flat text files: one line per text node, with its element\n"
         "path and its data. A folder PATH converts the files of its whole tree.\n"
         "The PATH - reads one document from standard input; its result goes to standard\n"
         "output (- twice, or with --files-from -, is a usage error). gzip, bzip2, xz\n"
         "and zstd input is decompressed as it is read.\n"
         "\n"
         "  -o, --output DIR        write every result into DIR (default: beside each source)\n"
         "  -s, --separator TEXT    between path parts and data; default \",\"; \"\\t\" means TAB and\n"
         "                          \"\\\\\" a backslash; may be empty\n"
         "      --no-tags           leave the tag path out (\"Keep <tags>\" unticked)\n"
         "      --no-data           leave the data out (\"Keep data (between tags)\" unticked)\n"
         "  -e, --encoding NAME     windows-1252 or utf-8 (default: the system's code page,\n"
         "                          which is windows-1252 on Linux)\n"
         "      --ext EXT           for a folder PATH: its tree's files \"*.EXT\", with the folder\n"
         "                          scan's rules (default: every file, as a dropped folder)\n"
         "      --stdout            write results to standard output, in input order, instead of files\n"
         "  -j, --jobs N            files converted at once (default: the number of processors)\n"
         "      --files-from FILE   more PATHs, one per line (\"-\" for standard input)\n"
         "  -0, --null              --files-from entries end with NUL instead of a line end\n"
         "      --attributes        attributes as lines too, as if each were a child \"@NAME\"\n"
         "                          holding its value as text, before the element's content\n"
         "      --csv               quote fields as RFC 4180 (one-character separator)\n"
         "  -H, --with-filename     with --stdout: each line starts with its input's path\n"
         "      --positions         each element in the tag path with its position among its\n"
         "                          same-named siblings, as in XPath: library[1],book[2]\n"
         "      --sync              flush the results' file systems to disk before exiting\n"
         "                          (off by default, as for cp: the system writes them soon)\n"
         "  -q, --quiet             no progress display\n"
         "  -h, --help / --version\n"
         "\n"
         "--attributes: the name as written (@id, @xml:lang); namespace declarations and\n"
         "defaults from a document type are left out; the value is the parser's, normalized.\n"
         "An element with attributes has children then: <note id=\"1\"/> gives the line\n"
         "PATH,note,@id,1 instead of PATH,note, and its attributes shape the tag path as\n"
         "elements do.\n"
         "--ext: a compressed file of that extension is taken too (a.xml.gz, .bz2, .xz,\n"
         ".zst). A compression suffix is dropped before naming: data.xml.gz gives data.txt.\n"
         "--csv: a path part or data that holds the separator, a double quote, CR or LF is\n"
         "written in double quotes, inner quotes doubled; so is data longer than 256 KiB. A\n"
         "line whose only field is empty reads \"\". Lines still end in CR LF.\n"
         "-H: the path as given (or as the folder scan found it), then the separator; under\n"
         "--csv a field of its own.\n"
         "--positions: every element step gets [N], N counting from 1 the siblings before it\n"
         "with the same qualified name and itself: <a><b/><c/><b>x</b></a> gives a[1],b[2],x.\n"
         "@NAME, #comment, #cdata-section and processing instruction steps get none. Leaving\n"
         "an element takes off exactly its step, even if the separator occurs in it.\n"
         "\n"
         "Exit status: 0 every file converted, 1 at least one failed, 2 usage error\n"
         "(no PATH, an unknown option or value, an output folder that does not exist,\n"
         "--csv with a separator that is not one character, -H without --stdout).\n";
}

std::string DecodeSeparator(std::string_view typed) {
  std::string separator;
  separator.reserve(typed.size());
  for (std::size_t i = 0; i < typed.size(); ++i) {
    // The bound check keeps a trailing lone backslash as written.
    if (typed[i] == '\\' && i + 1 < typed.size()) {
      // An escape pair is consumed whole. So "\\t" gives a backslash and then 't', not a TAB, and
      // "\n" stays as two characters.
      if (typed[i + 1] == 't') {
        separator.push_back('\t');
        ++i;
        continue;
      }
      if (typed[i + 1] == '\\') {
        separator.push_back('\\');
        ++i;
        continue;
      }
    }
    separator.push_back(typed[i]);
  }
  return separator;
}

namespace {

// The options as typed, before they are checked and made into a CommandLine.
struct TypedOptions {
  // Kept as typed here; DecodeSeparator runs later, in CompleteCommandLine.
  std::string Separator = ",";
  std::string Encoding;  // empty: the system's code page
  std::string Extension;
  bool NoTags = false;
  bool NoData = false;
  bool Attributes = false;
  bool Csv = false;
  bool WithFileName = false;
  bool Positions = false;
  bool Help = false;
  bool Version = false;
  // 0 can only mean -j was not given, because the range check rejects a typed 0; it becomes
  // DefaultJobs().
  unsigned Jobs = 0;
  // These pointers let CompleteCommandLine tell a given option from an absent one through count(),
  // even when the value given is empty.
  const CLI::Option* Output = nullptr;
  const CLI::Option* Ext = nullptr;
};

// CLI11 reads the arguments; the help text is our own, so its own flag is off.
void DeclareOptions(CLI::App& app, CommandLine& cl, TypedOptions& typed) {
  // Called with no arguments, this removes CLI11's own help flag, so -h and --help set typed.Help
  // and UsageText is printed instead.
  app.set_help_flag();
  // "/x" is a path, never an option (CLI11 takes it for one on Windows otherwise).
  app.allow_windows_style_options(false);
  app.add_flag("-h,--help", typed.Help);
  app.add_flag("--version", typed.Version);
  // The value is bound directly into cl.OutputFolder; the option is kept so --stdout can exclude
  // it and its count can be checked.
  auto* output = app.add_option("-o,--output", cl.OutputFolder);
  typed.Output = output;
  app.add_option("-s,--separator", typed.Separator);
  app.add_flag("--no-tags", typed.NoTags);
  app.add_flag("--no-data", typed.NoData);
  // With ignore_case, IsMember also replaces the typed name with the listed spelling, so "UTF-8"
  // matches the lowercase comparisons later.
  app.add_option("-e,--encoding", typed.Encoding)
      ->transform(CLI::IsMember({"windows-1252", "utf-8"}, CLI::ignore_case));
  typed.Ext = app.add_option("--ext", typed.Extension);
  // Giving both --stdout and -o is a CLI11 parse error.
  app.add_flag("--stdout", cl.ToStdout)->excludes(output);
  app.add_option("-j,--jobs", typed.Jobs)->check(CLI::Range(1u, 1024u));
  auto* filesFrom = app.add_option("--files-from", cl.FilesFrom);
  // -0 without --files-from is a CLI11 parse error.
  app.add_flag("-0,--null", cl.FilesFromNull)->needs(filesFrom);
  app.add_flag("--attributes", typed.Attributes);
  app.add_flag("--csv", typed.Csv);
  app.add_flag("-H,--with-filename", typed.WithFileName);
  app.add_flag("--positions", typed.Positions);
  app.add_flag("-q,--quiet", cl.Quiet);
  app.add_flag("--sync", cl.Sync);
  // The positional PATH takes every remaining argument, in order.
  app.add_option("PATH", cl.Paths);
}

// Completes cl from the typed options. Empty, or what makes them a usage error.
std::string CompleteCommandLine(CommandLine& cl, const TypedOptions& typed) {
  // --files-from alone counts as giving PATHs.
  if (cl.Paths.empty() && cl.FilesFrom.empty()) return "no PATH given";
  // Standard input holds one document, and is read once.
  const auto standardInputs = std::count(cl.Paths.begin(), cl.Paths.end(), kStandardInputPath);
  if (standardInputs > 1) return "standard input (-) can be given only once";
  if (standardInputs > 0 && cl.FilesFrom == kStandardInputPath)
    return "--files-from - and the PATH - can't both read standard input";
  // The folder is normalized before the existence check, and the normalized form is what gets
  // stored.
  cl.OutputFolder = WithNativeSeparators(cl.OutputFolder);
  // The check runs only when -o was given; an empty OutputFolder means each result goes beside its
  // source.
  if (typed.Output->count() > 0 && !FolderExists(cl.OutputFolder)) {
    return "output folder does not exist: " + cl.OutputFolder;
  }
  if (typed.Ext->count() > 0) {
    // "--ext=" reaches here as an empty value through SplitEmptyValues.
    if (typed.Extension.empty()) return "--ext needs an extension";
    // "--ext xml" gives the pattern "*.xml".
    cl.Pattern = "*." + typed.Extension;
  }

  cl.Flatten.KeepTags = !typed.NoTags;
  cl.Flatten.KeepData = !typed.NoData;
  cl.Flatten.Separator = DecodeSeparator(typed.Separator);
  cl.Flatten.Attributes = typed.Attributes;
  cl.Flatten.Csv = typed.Csv;
  cl.Flatten.Positions = typed.Positions;
  cl.Flatten.WithFileName = typed.WithFileName;
  // This is checked after the flatten options are filled. When several errors apply, the first
  // check in this order picks the message.
  if (typed.WithFileName && !cl.ToStdout) return "--with-filename needs --stdout";
  // The decoded separator is tested, so a typed "\t" counts as one character.
  if (typed.Csv && !IsCsvSeparator(cl.Flatten.Separator)) {
    return "--csv needs a separator of one character other than a double quote, CR or LF";
  }
  // An empty Encoding, meaning -e was not given, selects SystemCodePage.
  cl.Encoding = typed.Encoding == "utf-8"          ? OutputEncoding::Utf8
                : typed.Encoding == "windows-1252" ? OutputEncoding::Windows1252
                                                   : OutputEncoding::SystemCodePage;
  cl.Jobs = typed.Jobs > 0 ? typed.Jobs : DefaultJobs();
  // An empty string tells ParseCommandLine that every check passed.
  return {};
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  ParsedCommandLine parsed;
  TypedOptions typed;
  CLI::App app{"", kProgram};
  DeclareOptions(app, parsed.CommandLine, typed);
  try {
    // The rewritten list comes back reversed, which is the order app.parse takes a vector in.
    std::vector<std::string> args = SplitEmptyValues(argc, argv);
    app.parse(args);
  } catch (const CLI::ParseError& e) {
    // ExitCode becomes 2 and Run stays false.
    parsed.ExitCode = UsageError(err, e.what());
    return parsed;
  }

  // Help is checked before version, and both return with Run false and exit status 0.
  if (typed.Help) {
    out << UsageText();
    return parsed;
  }
  if (typed.Version) {
    out << kProgram << " " << TESSALINE_VERSION << "\n";
    return parsed;
  }
  // Only reached when neither --help nor --version was given.
  const std::string error = CompleteCommandLine(parsed.CommandLine, typed);
  if (!error.empty()) {
    parsed.ExitCode = UsageError(err, error);
    return parsed;
  }
  parsed.Run = true;
  return parsed;
}

}  // namespace tessaline
