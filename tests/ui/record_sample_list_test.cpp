// The stored sample list in the real settings file, and the sample files the build
// puts beside the program.
#include <QDir>
#include <QFile>

#include "filelist/sample_list.h"
#include "ui/native_path.h"
#include "ui/record_sample_list.h"
#include "ui/settings_store.h"
#include "ui/ui_fixture.h"

namespace tessaline::testing {
namespace {

using RecordSampleListTest = UiTest;

// A scrambled list can hold any code from 1 to 255: control characters, the
// Windows-1252 letters and the five codes that table leaves unassigned. The INI
// file must give every one of them back, also at the start and end of the value
// and next to characters the file format treats specially.
TEST_F(RecordSampleListTest, EveryScrambledCodeSurvivesTheSettingsFile) {
  std::string codes;
  for (int code = 1; code <= 255; ++code) codes.push_back(static_cast<char>(code));
  const std::vector<std::string> values{codes,
                                        std::string(codes.rbegin(), codes.rend()),
                                        " \t;,=\"@x\\",
                                        "\x01",
                                        "\x1F"
                                        "a",
                                        "\r\n"};
  for (const std::string& bytes : values) {
    const QString value = QString::fromStdString(SampleListToStored(bytes));
    {
      SettingsStore store;
      ASSERT_TRUE(store.WriteSetting("Snapshot", value));
    }
    const SettingsStore reread;
    const QString back = reread.ReadSetting("Snapshot", "<absent>");
    EXPECT_EQ(back, value);
    EXPECT_EQ(StoredToSampleList(back.toStdString()), bytes);
  }
}

TEST_F(RecordSampleListTest, RecordsWhatTheCoreBuildsForTheProgramFolder) {
  const QString program = QStringLiteral(TESSALINE_SOURCE_DIR "/resources");
  SettingsStore store;
  RecordSampleList(store, program);
  const ScrambleResult expected = RecordedSampleListValue(CorePath(program));
  ASSERT_TRUE(expected.Ok);
  EXPECT_EQ(Stored("Snapshot"), QString::fromStdString(expected.Text));
  const SamplePaths paths = StoredSamplePaths(Stored("Snapshot").toStdString());
  ASSERT_TRUE(paths.Ok);
  ASSERT_FALSE(paths.Paths.empty());
  EXPECT_EQ(paths.Paths.front(), CorePath(program + "/Samples/books.xml"));
}

TEST(SamplesBesideTheProgram, TheBuildCopiesEverySampleFile) {
  const QDir source(QStringLiteral(TESSALINE_SOURCE_DIR "/resources/Samples"));
  const QDir built(QStringLiteral(TESSALINE_BUILD_DIR "/Samples"));
  const QStringList names = source.entryList(QDir::Files, QDir::Name);
  ASSERT_FALSE(names.isEmpty());
  EXPECT_EQ(built.entryList(QDir::Files, QDir::Name), names);
  for (const QString& name : names) {
    QFile original(source.filePath(name));
    QFile copy(built.filePath(name));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << name.toStdString();
    EXPECT_EQ(copy.readAll(), original.readAll()) << name.toStdString();
  }
}

}  // namespace
}  // namespace tessaline::testing
