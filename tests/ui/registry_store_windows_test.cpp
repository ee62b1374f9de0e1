// The registry store on a real registry: a scratch key under HKEY_CURRENT_USER.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "ui/registry_store.h"
#include "support/scratch_registry.h"

namespace tessaline {
namespace {

using testing::ScratchRegistryKey;

TEST(RegistryStore, TextsComeBackAsWrittenAndAbsentStaysApartFromEmpty) {
  ScratchRegistryKey scratch;
  RegistryStore store(scratch.SubKey() + "\\Quorvanta\\Tessaline");
  EXPECT_FALSE(store.Read("Other").has_value()) << "nothing is there before the first write";

  const struct {
    const char* name;
    std::string value;
  } cases[] = {
      {"Other", ""},
      {"Text1", "C:\\Users\\Zoë\\Desktop\\"},
      {"Check1", "0"},
      {"Snapshot", std::string("\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x93\x81 \x01 \x7F")},
      {"Extension", std::string(5000, 'x')},  // longer than a first guess of the size
      {"Option1", "  spaced  "},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(store.Write(c.name, c.value)) << c.name;
    // A second store over the same key sees the same values: nothing is cached.
    const auto read = RegistryStore(store.SubKey()).Read(c.name);
    ASSERT_TRUE(read.has_value()) << c.name;
    EXPECT_EQ(*read, c.value) << c.name;
    EXPECT_EQ(scratch.TypeOf("Quorvanta\\Tessaline", c.name), static_cast<DWORD>(REG_SZ)) << c.name;
  }
  EXPECT_FALSE(store.Read("Option2").has_value());
  EXPECT_FALSE(store.Read("other ").has_value());

  ASSERT_TRUE(store.Write("Check1", "1"));
  EXPECT_EQ(store.Read("Check1"), "1") << "a write replaces the value";
  EXPECT_EQ(store.Read("CHECK1"), "1") << "value names are matched as Windows matches them";
}

TEST(RegistryStore, ReadsWhatOtherProgramsWroteThere) {
  ScratchRegistryKey scratch;
  const std::string section = "Quorvanta\\Tessaline";
  RegistryStore store(scratch.SubKey() + "\\" + section);

  const wchar_t terminated[] = L"C:\\data\\";
  scratch.SetRaw(section, "Text1", REG_SZ, terminated, sizeof terminated);
  EXPECT_EQ(store.Read("Text1"), "C:\\data\\");

  const wchar_t bare[] = {L'0'};  // stored without its terminating NUL
  scratch.SetRaw(section, "Check1", REG_SZ, bare, sizeof bare);
  EXPECT_EQ(store.Read("Check1"), "0");

  scratch.SetRaw(section, "Other", REG_SZ, L"", 0);  // no bytes at all: still an empty text
  EXPECT_EQ(store.Read("Other"), "");

  const wchar_t expandable[] = L"%TEMP%\\out\\";  // taken as it is, not expanded
  scratch.SetRaw(section, "LastFolder", REG_EXPAND_SZ, expandable, sizeof expandable);
  EXPECT_EQ(store.Read("LastFolder"), "%TEMP%\\out\\");

  const DWORD number = 1;  // no text: read as absent, so the caller's default holds
  scratch.SetRaw(section, "Option4", REG_DWORD, &number, sizeof number);
  EXPECT_FALSE(store.Read("Option4").has_value());
}

TEST(RegistryStore, MissingKeyReadsAsAbsentAndIsCreatedByTheFirstWrite) {
  ScratchRegistryKey scratch;
  RegistryStore store(scratch.SubKey() + "\\VB and VBA Program Settings\\Quorvanta\\Tessaline");
  EXPECT_FALSE(store.Read("Text1").has_value());
  EXPECT_EQ(scratch.TypeOf("VB and VBA Program Settings\\Quorvanta\\Tessaline", "Text1"),
            static_cast<DWORD>(REG_NONE));
  ASSERT_TRUE(store.Write("Text1", "D:\\"));
  EXPECT_EQ(store.Read("Text1"), "D:\\");
}

TEST(RegistryStore, TheProgramsKeyIsTheOneOfTheStandardSettingsFunctions) {
  // Redirected, "the user's key" is inside the scratch key: the real one stays untouched.
  ScratchRegistryKey scratch(ScratchRegistryKey::Redirect::kCurrentUser);
  ASSERT_TRUE(RegistryStore(kTessalineRegistryKey).Write("Check1", "0"));
  EXPECT_EQ(scratch.TypeOf("Software\\VB and VBA Program Settings\\Quorvanta\\Tessaline", "Check1"),
            static_cast<DWORD>(REG_SZ));
}

TEST(RegistryStore, WriteFailsCleanlyWhereNoKeyCanBeMade) {
  ScratchRegistryKey scratch;
  // A key name longer than the registry allows (255 characters).
  RegistryStore store(scratch.SubKey() + "\\" + std::string(300, 'k'));
  EXPECT_FALSE(store.Write("Text1", "x"));
  EXPECT_FALSE(store.Read("Text1").has_value());
}

TEST(DeleteRegistryKey, RemovesTheKeyWithEverythingInItAndAcceptsAMissingOne) {
  std::string subKey;
  {
    ScratchRegistryKey scratch;
    subKey = scratch.SubKey();
    ASSERT_TRUE(RegistryStore(subKey + "\\a\\b").Write("v", "1"));
    ASSERT_TRUE(DeleteRegistryKey(subKey + "\\a"));
    EXPECT_FALSE(RegistryStore(subKey + "\\a\\b").Read("v").has_value());
    EXPECT_TRUE(DeleteRegistryKey(subKey + "\\a"));
  }
  HKEY key = nullptr;
  EXPECT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, Widen(subKey).c_str(), 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND)
      << "the scratch key is gone after the test";
}

}  // namespace
}  // namespace tessaline
