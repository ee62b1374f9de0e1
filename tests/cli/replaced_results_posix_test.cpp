// Converting again over results that already exist, with the real tessaline-convert:
// what stands at a result's name is replaced whole, or kept when it can't be, and a
// kill at the moment of the replacement leaves one whole version under its name.
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include "cli/run_convert.h"
#include "platform/posix_file_calls.h"

namespace tessaline::testing {
namespace {

// What stands at the result's name before the run.
enum class Existing { File, ReadOnlyFile, HardLinkedFile, LinkToAFile, Folder };

struct ExistingCase {
  std::string Name;
  tessaline::testing::Existing Existing;
  bool Replaced;  // false: the run fails that file and leaves the name as it was
};

void PrintTo(const ExistingCase& c, std::ostream* os) { *os << c.Name; }

class ExistingResults : public ::testing::TestWithParam<ExistingCase> {};

TEST_P(ExistingResults, AreReplacedWholeOrKept) {
  const ExistingCase& c = GetParam();
  TempFolder temp;
  std::vector<std::string> args = {"-q", "-j", "2", "-o", temp / "out"};
  for (int i = 0; i < 40; ++i) {
    const std::string name = "f" + std::to_string(i);
    WriteFile(temp / ("in/" + name + ".xml"), Record(name));
    WriteFile(temp / ("out/" + name + ".txt"), "old " + name);
    args.push_back(temp / ("in/" + name + ".xml"));
  }
  const std::string result = temp / "out/f7.txt";
  fs::remove(result);
  WriteFile(temp / "elsewhere.txt", "elsewhere");
  switch (c.Existing) {
    case Existing::File: WriteFile(result, "old f7"); break;
    case Existing::ReadOnlyFile:
      WriteFile(result, "old f7");
      fs::permissions(result, fs::perms::owner_read);
      break;
    case Existing::HardLinkedFile:
      WriteFile(temp / "other-name.txt", "old f7");
      fs::create_hard_link(temp / "other-name.txt", result);
      break;
    case Existing::LinkToAFile: fs::create_symlink(temp / "elsewhere.txt", result); break;
    case Existing::Folder: fs::create_directories(temp / "out/f7.txt/inside"); break;
  }

  const ChildRun run = RunConvert(args);
  if (c.Replaced) {
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_FALSE(fs::is_symlink(result));
    EXPECT_EQ(ReadFile(result), RecordLine("f7"));
  } else {
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("cannot write " + result), std::string::npos) << run.Err;
    EXPECT_TRUE(fs::is_directory(temp / "out/f7.txt/inside"));
  }
  // Whatever else held the old content keeps it.
  EXPECT_EQ(ReadFile(temp / "elsewhere.txt"), "elsewhere");
  if (c.Existing == Existing::HardLinkedFile) {
    EXPECT_EQ(ReadFile(temp / "other-name.txt"), "old f7");
  }
  for (int i = 0; i < 40; ++i) {
    const std::string name = "f" + std::to_string(i);
    if (name != "f7") {
      EXPECT_EQ(ReadFile(temp / ("out/" + name + ".txt")), RecordLine(name)) << name;
    }
  }
  EXPECT_EQ(TemporaryFiles((temp.Path() / "out").string()), std::vector<std::string>{});
  EXPECT_EQ(std::distance(fs::directory_iterator(temp / "out"), fs::directory_iterator()), 40);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExistingResults,
                         ::testing::Values(ExistingCase{"File", Existing::File, true},
                                           ExistingCase{"ReadOnlyFile", Existing::ReadOnlyFile, true},
                                           ExistingCase{"HardLinkedFile", Existing::HardLinkedFile, true},
                                           ExistingCase{"LinkToAFile", Existing::LinkToAFile, true},
                                           ExistingCase{"Folder", Existing::Folder, false}),
                         [](const auto& info) { return info.param.Name; });

// The system call that gives a replaced result its name, as the build makes it: an
// exchange of names, or a plain rename over the old result.
bool IsExchange(const __ptrace_syscall_info& info) {
  return info.entry.nr == SYS_renameat2 && (info.entry.args[4] & RENAME_EXCHANGE) != 0;
}

bool IsRename(const __ptrace_syscall_info& info) {
  const auto call = info.entry.nr;
  if (call == SYS_renameat2) return (info.entry.args[4] & RENAME_EXCHANGE) == 0;
#ifdef SYS_rename
  if (call == SYS_rename) return true;
#endif
  return call == SYS_renameat;
}

// Where the run is killed: at the entry of the call, or at the entry of the next
// system call once that call succeeded.
enum class KillAt { Entry, AfterSuccess };

// Runs the program under ptrace and kills it at the given point of the first call that
// matches. False when no such call was made, or none succeeded.
bool RunKilledAt(const std::vector<std::string>& args, bool (*matches)(const __ptrace_syscall_info&), KillAt when,
                 int& status) {
  const ConvertCommand command(args);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(127);
    ::raise(SIGSTOP);
    command.Exec({});
  }
  ::waitpid(pid, &status, 0);
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  enum { Before, InCall, Done } stage = Before;
  int signal = 0;
  for (;;) {
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, signal);
    signal = 0;
    if (::waitpid(pid, &status, 0) < 0 || !WIFSTOPPED(status)) return false;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      // Signals go on to the program, but for the stops that tracing itself makes.
      if (WSTOPSIG(status) != SIGSTOP && WSTOPSIG(status) != SIGTRAP) signal = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    ::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info);
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
      if (stage == Done) break;
      if (matches(info)) {
        if (when == KillAt::Entry) break;
        stage = InCall;
      }
    } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && stage == InCall) {
      stage = info.exit.rval == 0 ? Done : Before;
    }
  }
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, &status, 0) >= 0 && !WIFSIGNALED(status) && !WIFEXITED(status)) {
  }
  return true;
}

struct KillCase {
  std::string Name;
  bool (*Call)(const __ptrace_syscall_info&);
  KillAt When;
  std::string Result;     // what the result's name holds after the kill: "old" or "new"
  std::string Temporary;  // what the one temporary file left holds; empty: none is left
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.Name; }

// The moments at which the build's way of replacing a result can be cut short.
std::vector<KillCase> KillCasesOfThisBuild() {
  if (posix::NamesExchangeable()) {
    // Between the exchange and the removal of the temporary name, which then holds
    // the old result.
    return {{"AfterTheExchange", IsExchange, KillAt::AfterSuccess, "new", "old"}};
  }
  return {{"AtTheRename", IsRename, KillAt::Entry, "old", "new"},
          {"AfterTheRename", IsRename, KillAt::AfterSuccess, "new", ""}};
}

class ReplacedResultKill : public ::testing::TestWithParam<KillCase> {};

// Whenever the run is killed, the result's name holds one whole version, and at most
// one recognisable temporary file is left beside it.
TEST_P(ReplacedResultKill, LeavesOneWholeResult) {
  const KillCase& c = GetParam();
  TempFolder temp;
  WriteFile(temp / "in/data.xml", Record("new"));
  WriteFile(temp / "out/data.txt", "old");
  int status = 0;
  if (!RunKilledAt({"-q", "-j", "1", "-o", temp / "out", temp / "in/data.xml"}, c.Call, c.When, status))
    GTEST_SKIP() << "the call was never made (ptrace refused, or a file system without an exchange of names)";
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);

  auto content = [](const std::string& which) { return which == "new" ? RecordLine("new") : which; };
  EXPECT_EQ(ReadFile(temp / "out/data.txt"), content(c.Result));
  const std::vector<std::string> left = TemporaryFiles((temp.Path() / "out").string());
  if (c.Temporary.empty()) {
    EXPECT_EQ(left, std::vector<std::string>{});
  } else {
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind(".data.txt.tessaline-", 0), 0u) << left[0];
    EXPECT_EQ(ReadFile(temp.Path() / "out" / left[0]), content(c.Temporary));
  }

  // The next run replaces the result again and adds no temporary file.
  WriteFile(temp / "in/data.xml", Record("newer"));
  const ChildRun again = RunConvert({"-q", "-o", temp / "out", temp / "in/data.xml"});
  EXPECT_EQ(again.ExitCode, 0) << again.Err;
  EXPECT_EQ(ReadFile(temp / "out/data.txt"), RecordLine("newer"));
  EXPECT_EQ(TemporaryFiles((temp.Path() / "out").string()), left);
}

INSTANTIATE_TEST_SUITE_P(Moments, ReplacedResultKill, ::testing::ValuesIn(KillCasesOfThisBuild()),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
}  // namespace tessaline::testing
