#include "ui/settings_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ui/setting_values.h"
#include "ui/ui_fixture.h"

namespace tessaline::testing {
namespace {

using SettingsStoreTest = UiTest;

TEST_F(SettingsStoreTest, LivesInQuorvantaIniOfTheConfigFolderUnderTessaline) {
  SettingsStore store;
  EXPECT_EQ(store.FilePath(), ConfigHome() + "/Quorvanta.ini");
  ASSERT_TRUE(store.WriteSetting("Option1", "True"));
  QFile file(ConfigHome() + "/Quorvanta.ini");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));  // on disk at once
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains("[Tessaline]")) << text.toStdString();
  EXPECT_TRUE(text.contains("Option1=True")) << text.toStdString();
}

TEST_F(SettingsStoreTest, AbsentGivesTheDefaultButEmptyStaysEmpty) {
  SettingsStore store;
  EXPECT_EQ(store.ReadSetting("Other", "|"), "|");
  ASSERT_TRUE(store.WriteSetting("Other", ""));
  EXPECT_EQ(SettingsStore().ReadSetting("Other", "|"), "");
  EXPECT_TRUE(SettingsStore().ReadSetting("Other", "|").isEmpty());
}

TEST_F(SettingsStoreTest, WithoutXdgConfigHomeTheStoreIsInDotConfig) {
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsStore::UserFilePath(), QDir::homePath() + "/.config/Quorvanta.ini");
}

class SettingsTextTest : public UiTest, public ::testing::WithParamInterface<const char*> {};

// Texts are kept exactly, whatever the INI format makes of such characters.
TEST_P(SettingsTextTest, TextComesBackUnchanged) {
  const QString text = QString::fromUtf8(GetParam());
  ASSERT_TRUE(SettingsStore().WriteSetting("Text1", text));
  EXPECT_EQ(SettingsStore().ReadSetting("Text1", "default"), text);
}

INSTANTIATE_TEST_SUITE_P(AwkwardTexts, SettingsTextTest,
                         ::testing::Values(",", "a,b", ", ", " leading and trailing ", "\t", "\"quoted\"",
                                           "semi;colon", "#hash", "@Variant(x)", "back\\slash",
                                           "/home/user/Desktop/", "=", "[x]", "ünïcödé €", "line\nbreak",
                                           "true"));

TEST_F(SettingsStoreTest, HandEditedListReadsAsTheTextWritten) {
  {
    QFile file(ConfigHome() + "/Quorvanta.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Tessaline]\nOther=a,b\n");
  }
  EXPECT_EQ(SettingsStore().ReadSetting("Other", "|"), "a,b");
}

TEST_F(SettingsStoreTest, WriteToAnUnwritablePlaceFailsWithoutThrowing) {
  QTemporaryDir folder;
  QFile blocker(folder.path() + "/file");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // A path below a regular file can't be created, also for root.
  SettingsStore store(folder.path() + "/file/Quorvanta.ini");
  EXPECT_FALSE(store.WriteSetting("Check1", "0"));
  EXPECT_EQ(store.ReadSetting("Check1", "1"), "0");  // kept for this run
}

struct YesNoCase {
  const char* Text;
  std::optional<bool> Value;
  friend void PrintTo(const YesNoCase& c, std::ostream* out) { *out << '"' << c.Text << '"'; }
};

class ParseYesNoTest : public ::testing::TestWithParam<YesNoCase> {};

TEST_P(ParseYesNoTest, ReadsWordsAndNumbers) {
  EXPECT_EQ(ParseYesNo(QString::fromLatin1(GetParam().Text)), GetParam().Value) << GetParam().Text;
}

INSTANTIATE_TEST_SUITE_P(Spellings, ParseYesNoTest,
                         ::testing::Values(YesNoCase{"True", true}, YesNoCase{"true", true},
                                           YesNoCase{"TRUE", true}, YesNoCase{"False", false},
                                           YesNoCase{"fALSE", false}, YesNoCase{"1", true}, YesNoCase{"0", false},
                                           YesNoCase{"-1", true}, YesNoCase{"2.5", true}, YesNoCase{"0.0", false},
                                           YesNoCase{" 1 ", true}, YesNoCase{"Yes", std::nullopt},
                                           YesNoCase{"", std::nullopt}, YesNoCase{"maybe", std::nullopt},
                                           YesNoCase{"1x", std::nullopt}, YesNoCase{"inf", std::nullopt},
                                           YesNoCase{"nan", std::nullopt}));

TEST(SettingValuesTest, CheckKeysAreWholeNumbers) {
  EXPECT_EQ(ParseWholeNumber("1"), 1);
  EXPECT_EQ(ParseWholeNumber(" 0 "), 0);
  EXPECT_EQ(ParseWholeNumber("7"), 7);
  EXPECT_EQ(ParseWholeNumber("1.5"), std::nullopt);
  EXPECT_EQ(ParseWholeNumber("True"), std::nullopt);
  EXPECT_EQ(ParseWholeNumber(""), std::nullopt);
}

TEST(SettingValuesTest, StoredForms) {
  EXPECT_EQ(YesNoText(true), "True");
  EXPECT_EQ(YesNoText(false), "False");
  EXPECT_EQ(CheckStateText(true), "1");
  EXPECT_EQ(CheckStateText(false), "0");
}

}  // namespace
}  // namespace tessaline::testing
