// The Widgets tests run on the offscreen platform, with a settings folder of their
// own, set up before the QApplication exists (on Windows, see below).
#include <cstdlib>

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
#ifdef _WIN32
  // Under wine the windows platform itself, on a virtual display; the settings go to
  // a scratch registry key per test (ui_fixture.h).
#else
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir configHome;
  if (!configHome.isValid()) return 2;
  setenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit().constData(), 1);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
