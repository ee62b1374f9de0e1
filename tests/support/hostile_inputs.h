// Hostile and broken inputs, each with the outcome it must have: a correct result or
// a clear refusal. Shared by the engine's tests and the command-line tool's, which
// run every case in a child process with a deadline.
#pragma once

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_contents.h"
#include "support/temp_tree.h"

namespace tessaline::testing {

// Markers inside the files that hostile documents point at; neither may show up in a
// result or a message.
inline constexpr const char* kSecretMarker = "SECRET-MARKER-4f1d9";
inline constexpr const char* kDtdMarker = "DTD-MARKER-77c20";

// Writes head, count times unit, then tail, without holding it all in memory.
inline void WriteRepeated(const std::string& path, const std::string& head, const std::string& unit, long count,
                          const std::string& tail) {
  std::ofstream out(path, std::ios::binary);
  out << head;
  std::string block;
  const long perBlock = unit.size() >= (1 << 16) ? 1 : static_cast<long>((1 << 16) / unit.size());
  for (long i = 0; i < perBlock; ++i) block += unit;
  long left = count;
  for (; left >= perBlock; left -= perBlock) out.write(block.data(), static_cast<std::streamsize>(block.size()));
  for (; left > 0; --left) out << unit;
  out << tail;
}

// The folder a case works in: in/ for inputs, out/ for results, and the files that
// hostile documents point at.
struct HostileFolder {
  const TempTree& Tree;
  std::string SecretFile;
  std::string SecretDtd;

  explicit HostileFolder(const TempTree& t) : Tree(t) {
    Tree.Folder("in");
    Tree.Folder("out");
    SecretFile = Tree.File("secret/secret.txt", std::string(kSecretMarker) + "\n");
    SecretDtd = Tree.File("secret/remote.dtd",
                          "<!ENTITY fromdtd \"" + std::string(kDtdMarker) + "\">\n<!ELEMENT r ANY>\n");
  }
  std::string In(const std::string& name) const { return Tree.Path("in/" + name); }
  std::string Out() const { return Tree.Path("out"); }

  // A fixture from tests/fixtures/hostile with the placeholders @SECRET@ and
  // @SECRET_DTD@ replaced by the real paths.
  std::string Fixture(const std::string& name) const {
    std::string content = ReadFile(std::string(TESSALINE_FIXTURES) + "/hostile/" + name);
    for (const auto& [placeholder, value] :
         {std::pair<std::string, std::string>{"@SECRET_DTD@", AsUriReference(SecretDtd)},
          {"@SECRET@", AsUriReference(SecretFile)}}) {
      for (std::size_t at; (at = content.find(placeholder)) != std::string::npos;)
        content.replace(at, placeholder.size(), value);
    }
    const std::string path = In(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
};

enum class Expect { Converted, Refused };

// What opening "file/inner" says: Windows finds no such path.
#ifdef _WIN32
inline constexpr const char* kThroughAFile = "No such file or directory";
#else
inline constexpr const char* kThroughAFile = "Not a directory";
#endif

struct HostileCase {
  const char* Name;
  std::function<std::string(const HostileFolder&)> Make;  // makes the input, gives its path
  tessaline::testing::Expect Expect;
  // A refusal's reason starts with this: our own wording only, empty where the reason
  // is the parser's own.
  std::string Reason;
  // For a converted case: checks the result's bytes; "" when right, else what's wrong.
  std::function<std::string(const std::string& resultPath)> Check = {};
};

inline void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.Name; }

inline std::function<std::string(const HostileFolder&)> FromFixture(const char* name) {
  return [name](const HostileFolder& folder) { return folder.Fixture(name); };
}

inline std::function<std::string(const std::string&)> ResultIs(std::string expected) {
  return [expected](const std::string& path) {
    const std::string got = ReadFile(path);
    return got == expected ? std::string() : "result holds \"" + got.substr(0, 200) + "\"";
  };
}

// A result made of head, count times unit and tail, checked without a copy of it.
inline std::function<std::string(const std::string&)> ResultIsRepeated(std::string head, std::string unit,
                                                                       long count, std::string tail) {
  return [=](const std::string& path) -> std::string {
    const std::string got = ReadFile(path);
    const std::size_t size = head.size() + unit.size() * static_cast<std::size_t>(count) + tail.size();
    if (got.size() != size)
      return "result has " + std::to_string(got.size()) + " bytes, not " + std::to_string(size);
    if (got.compare(0, head.size(), head) != 0) return "result starts wrong";
    for (std::size_t at = head.size(); at + tail.size() < got.size(); at += unit.size()) {
      if (got.compare(at, unit.size(), unit) != 0) return "result differs at byte " + std::to_string(at);
    }
    if (got.compare(got.size() - tail.size(), tail.size(), tail) != 0) return "result ends wrong";
    return {};
  };
}

inline const std::vector<HostileCase>& HostileCases() {
  static const std::vector<HostileCase> cases = {
      {"EmptyFile", FromFixture("empty.xml"), Expect::Refused, "Document is empty"},
      {"BinaryFile", FromFixture("binary.xml"), Expect::Refused, "Start tag expected, '<' not found"},
      {"NulByte", FromFixture("nul_byte.xml"), Expect::Refused, ""},
      {"InvalidUtf8AtTheStart", FromFixture("utf8_bad_start.xml"), Expect::Refused,
       "Start tag expected, '<' not found"},
      {"InvalidUtf8InTheMiddle", FromFixture("utf8_bad_middle.xml"), Expect::Refused,
       "Input is not proper UTF-8 and declares no other encoding (bytes 0xC3 0x28"},
      {"InvalidUtf8AtTheEnd", FromFixture("utf8_bad_end.xml"), Expect::Refused, ""},
      {"FileEndsInsideACharacter", FromFixture("utf8_cut_inside.xml"), Expect::Refused,
       "Premature end of data: element 'b' is not closed"},
      {"TruncatedDocument", FromFixture("truncated.xml"), Expect::Refused,
       "Premature end of data: element 'title' is not closed"},
      {"UndecodableInItsDeclaredEncoding", FromFixture("undecodable_declared_encoding.xml"), Expect::Refused,
       "Input is not proper EUC-JP"},
      {"Utf16LoneSurrogate", FromFixture("utf16_lone_surrogate.xml"), Expect::Refused,
       "Input holds bytes that its encoding can't decode"},
      {"BillionLaughs", FromFixture("billion_laughs.xml"), Expect::Refused,
       "Detected an entity reference loop or an excessive entity expansion"},
      {"BillionLaughsInAnAttribute", FromFixture("billion_laughs_attribute.xml"), Expect::Refused,
       "Detected an entity reference loop or an excessive entity expansion"},
      // One entity of 1 MB referenced a million times, after the guard has tripped too:
      // the references left in the piece must not be expanded any more.
      {"QuadraticBlowup",
       [](const HostileFolder& f) {
         const std::string path = f.In("quadratic.xml");
         WriteRepeated(path, "<!DOCTYPE r [<!ENTITY big \"" + std::string(1 << 20, 'q') + "\">]>\n<r>", "&big;",
                       1000000, "</r>\n");
         return path;
       },
       Expect::Refused, "Detected an entity reference loop or an excessive entity expansion"},
      {"ExternalEntity", FromFixture("external_entity.xml"), Expect::Refused,
       "Entity 'secret' is external; external entities are not loaded"},
      {"ExternalEntityInAnAttribute", FromFixture("external_entity_in_attribute.xml"), Expect::Refused,
       "Entity 'secret' is external; external entities are not loaded"},
      {"ExternalParameterEntity", FromFixture("external_parameter_entity.xml"), Expect::Refused, ""},
      {"ExternalDtd", FromFixture("external_dtd.xml"), Expect::Refused,
       "Entity 'fromdtd' not defined in the document; its external declarations are not loaded"},
      {"ExternalDtdNotNeeded", FromFixture("external_dtd_unused.xml"), Expect::Converted, "",
       ResultIs("r,a,plain\r\n")},
      {"Nesting100000Deep",
       [](const HostileFolder& f) {
         const std::string path = f.In("deep.xml");
         std::string xml;
         for (int i = 0; i < 100000; ++i) xml += "<d>";
         for (int i = 0; i < 100000; ++i) xml += "</d>";
         std::ofstream(path, std::ios::binary) << xml;
         return path;
       },
       Expect::Refused, "Excessive depth in document: elements nest more than 256 levels deep"},
      {"TextNodeOf50MB",
       [](const HostileFolder& f) {
         const std::string path = f.In("text.xml");
         WriteRepeated(path, "<r><t>", "0123456789abcdef", 50L << 16, "</t></r>\n");
         return path;
       },
       Expect::Converted, "", ResultIsRepeated("r,t,", "0123456789abcdef", 50L << 16, "\r\n")},
      {"AttributeValueOf20MB",
       [](const HostileFolder& f) {
         const std::string path = f.In("attribute.xml");
         WriteRepeated(path, "<r a=\"", "vvvvvvvvvvvvvvvv", 20L << 16, "\">x</r>\n");
         return path;
       },
       Expect::Refused, "Excessive size: one value, comment, CDATA section or declaration is longer than"},
      {"NameOf100000Characters",
       [](const HostileFolder& f) {
         const std::string path = f.In("name.xml");
         const std::string name(100000, 'n');
         std::ofstream(path, std::ios::binary) << "<r><" << name << ">x</" << name << "></r>\n";
         return path;
       },
       Expect::Refused, "Name too long"},
      {"MillionEmptyElements",
       [](const HostileFolder& f) {
         const std::string path = f.In("million.xml");
         WriteRepeated(path, "<r>\n", "<e/>", 1000000, "\n</r>\n");
         return path;
       },
       Expect::Converted, "", ResultIsRepeated("", "r,e,\r\n", 1000000, "")},
#ifndef _WIN32
      // Windows has no FIFO; its devices ("NUL") are names in every folder, results too.
      {"Fifo", [](const HostileFolder& f) { return f.Tree.Fifo("in/pipe.xml"); }, Expect::Refused,
       "Not a regular file"},
      {"DevZero", [](const HostileFolder&) { return std::string("/dev/zero"); }, Expect::Refused,
       "Not a regular file"},
      {"DevNull", [](const HostileFolder&) { return std::string("/dev/null"); }, Expect::Refused,
       "Not a regular file"},
#endif
      {"Folder", [](const HostileFolder& f) { return f.Tree.Folder("in/folder.xml"); }, Expect::Refused,
       "Is a directory"},
      {"VanishedAfterListing",
       [](const HostileFolder& f) {
         const std::string path = f.Tree.File("in/gone.xml", "<r>x</r>");
         std::filesystem::remove(path);
         return path;
       },
       Expect::Refused, "No such file or directory"},
      // Permission bits don't stop root; a path through a regular file stops everyone.
      {"PathThroughARegularFile",
       [](const HostileFolder& f) {
         return f.Tree.File("in/plain.xml", "<r>x</r>") + PathSeparator() + "inner.xml";
       },
       Expect::Refused, kThroughAFile},
  };
  return cases;
}

#ifndef _WIN32
// The size of the largest regular file that process pid holds open in folder, named
// or not: a result in the making (0 when there is none).
inline std::uintmax_t OpenFileBytes(pid_t pid, const std::string& folder) {
  std::error_code ignored;
  const std::string prefix = std::filesystem::canonical(folder, ignored).string() + "/";
  std::uintmax_t largest = 0;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : std::filesystem::directory_iterator(fds, ignored)) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (error || target.rfind(prefix, 0) != 0) continue;
    struct stat info {};
    if (::stat(entry.path().c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      largest = std::max(largest, static_cast<std::uintmax_t>(info.st_size));
    }
  }
  return largest;
}
#endif

}  // namespace tessaline::testing
