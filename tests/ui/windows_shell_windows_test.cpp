// The shell's side on Windows: the desktop folder, and the Open dialog's name buffer
// read back into full paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/path_helpers.h"
#include "ui/windows_shell.h"

namespace tessaline {
namespace {

TEST(DesktopFolderPath, IsAnExistingFolderInTheWindowsForm) {
  const std::string desktop = DesktopFolderPath();
  ASSERT_FALSE(desktop.empty());
  EXPECT_TRUE(FolderExists(desktop)) << desktop;
  EXPECT_EQ(desktop.find('/'), std::string::npos) << desktop;
  EXPECT_EQ(desktop.substr(1, 2), ":\\") << desktop;
  EXPECT_NE(desktop.back(), '\\') << desktop;
}

TEST(OpenDialogPaths, OnePathOrAFolderAndItsNames) {
  using namespace std::string_literals;
  const struct {
    std::wstring buffer;
    std::vector<std::string> paths;
  } cases[] = {
      {L"D:\\data\\a.xml\0\0"s, {"D:\\data\\a.xml"}},
      // a single path comes back as the dialog gave it, doubled backslash and all
      {L"D:\\data\\\\a.xml\0\0"s, {"D:\\data\\\\a.xml"}},
      {L"D:\\data\0a.xml\0b.xml\0\0"s, {"D:\\data\\a.xml", "D:\\data\\b.xml"}},
      {L"C:\\\0a.xml\0b.xml\0\0"s, {"C:\\a.xml", "C:\\b.xml"}},
      {L"\\\\server\\share\0a.xml\0b.xml\0\0"s, {"\\\\server\\share\\a.xml", "\\\\server\\share\\b.xml"}},
      {L"D:\\Z\u00f6\u65e5\0\u00e9.xml\0\0"s, {"D:\\Z\xC3\xB6\xE6\x97\xA5\\\xC3\xA9.xml"}},
      // the dialog's order, not sorted
      {L"D:\\d\0b.xml\0a.xml\0\0"s, {"D:\\d\\b.xml", "D:\\d\\a.xml"}},
      {L"\0\0"s, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OpenDialogPaths(c.buffer), c.paths) << c.paths.size();
  }
}

}  // namespace
}  // namespace tessaline
