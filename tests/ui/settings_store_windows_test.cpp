// The window on Windows: its options in the registry key that earlier installations
// used, its paths with backslashes, the desktop folder from the shell. Each test's
// HKEY_CURRENT_USER is a scratch key (ui_fixture.h).
#include <windows.h>

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QUrl>

#include "ui/registry_store.h"
#include "ui/windows_shell.h"
#include "support/temp_tree.h"
#include "ui/ui_fixture.h"

namespace tessaline::testing {
namespace {

using WindowsSettingsTest = UiTest;

// Written as an earlier installation left them, before the first start.
void Preset(const std::string& name, const std::string& value) {
  ASSERT_TRUE(RegistryStore(kTessalineRegistryKey).Write(name, value));
}

TEST_F(WindowsSettingsTest, TheWindowShowsWhatTheRegistryHeldBeforeTheFirstStart) {
  TempTree tree;
  const std::string folder = tree.Folder("results") + "\\";
  Preset("Text1", folder);
  Preset("Check1", "0");
  Preset("Option4", "1");
  Preset("Option1", "False");
  Preset("Other", "");
  NewWindow();
  EXPECT_EQ(Find<QLineEdit>("Text1")->text(), Q(folder));
  EXPECT_FALSE(Find<QCheckBox>("Check1")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("Check2")->isChecked()) << "absent: its default";
  EXPECT_EQ(SelectedSeparators(), std::vector<int>{4});
  EXPECT_EQ(Find<QLineEdit>("Text2")->text(), "") << "empty is not absent";
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(WindowsSettingsTest, ChangesGoToTheRegistryKeyAsStringValues) {
  NewWindow();
  Find<QCheckBox>("Check2")->click();
  Option(3)->click();
  Find<QLineEdit>("Text2")->setText("");
  EXPECT_EQ(Stored("Check2"), "0");
  EXPECT_EQ(Stored("Option3"), "True");
  EXPECT_EQ(Stored("Option1"), "False");
  EXPECT_EQ(Stored("Other"), "");
  EXPECT_EQ(Stored("Check1"), "<absent>");
  // String values under the standard functions' own key, where they read them.
  HKEY key = nullptr;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\VB and VBA Program Settings\\Quorvanta\\Tessaline", 0,
                            KEY_QUERY_VALUE, &key),
            ERROR_SUCCESS);
  DWORD type = REG_NONE;
  EXPECT_EQ(::RegQueryValueExW(key, L"Check2", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  ::RegCloseKey(key);

  // The next start restores them.
  NewWindow();
  EXPECT_FALSE(Find<QCheckBox>("Check2")->isChecked());
  EXPECT_EQ(SelectedSeparators(), std::vector<int>{3});
}

TEST_F(WindowsSettingsTest, FirstStartOffersTheShellsDesktopFolderWithABackslash) {
  NewWindow();
  const std::string desktop = DesktopFolderPath();
  ASSERT_FALSE(desktop.empty());
  EXPECT_EQ(Find<QLineEdit>("Text1")->text(), Q(desktop + "\\"));
  EXPECT_EQ(Stored("Text1"), "<absent>");
}

TEST_F(WindowsSettingsTest, DroppedFilesAndFoldersArriveAsBackslashPaths) {
  TempTree tree;
  const std::string file = tree.File("in/a.xml", "<a/>");
  tree.File("more/b.xml", "<b/>");
  NewWindow().show();
  QApplication::processEvents();
  // Qt hands a drop's files over as URLs, with forward slashes.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QDir::fromNativeSeparators(Q(file))),
                QUrl::fromLocalFile(QDir::fromNativeSeparators(Q(tree.Path("more"))))});
  Window().ListView1_OLEDragDrop(data);
  EXPECT_EQ(Rows(*Window().ListView1()), (QStringList{Q(file), Q(tree.Path("more\\b.xml"))}));
}

bool OneColour(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != image.pixel(0, 0)) return false;
    }
  }
  return true;
}

TEST_F(WindowsSettingsTest, ScreenshotOfTheWindow) {
  Form1& window = NewWindow();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(500);  // the first paint of every control
  // What the screen shows; Qt's own rendering where the screen can't be read.
  QPixmap shot = window.screen()->grabWindow(window.winId());
  if (shot.isNull() || OneColour(shot.toImage())) shot = window.grab();
  ASSERT_FALSE(shot.isNull());
  EXPECT_GE(shot.width(), window.width());
  const QString file = QStringLiteral(TESSALINE_BUILD_DIR "/tessaline-window-windows.png");
  ASSERT_TRUE(shot.save(file)) << file.toStdString();
}

}  // namespace
}  // namespace tessaline::testing
