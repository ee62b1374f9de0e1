/*
 * ShortApplicationTitle cuts a name at its last space even when it is already short, then keeps
 * cutting while the result is longer than forty characters; a name with no space stays whole, and
 * SetApplicationTitle then makes ApplicationTitle return it.
 */
#include "ui/application_title.h"

#include <gtest/gtest.h>

#include "ui/qt_printers.h"

namespace tessaline {
namespace {

TEST(ApplicationTitleTest, CutsAtTheLastSpaceEvenWhenShortEnough) {
  EXPECT_EQ(ShortApplicationTitle("Tessaline XML to Text"), "Tessaline XML to");
  EXPECT_EQ(ShortApplicationTitle("A B"), "A");
}

TEST(ApplicationTitleTest, KeepsCuttingWhileLongerThanForty) {
  // 48 characters: dropping " ten" leaves 44, still over forty, so " nine" goes too and 39 remain;
  // the 50-character line below has no space left after one cut, so 45 characters stay.
  const QString name = "One two three four five six seven eight nine ten";  // 48
  EXPECT_EQ(ShortApplicationTitle(name), "One two three four five six seven eight");
  EXPECT_EQ(ShortApplicationTitle(QString(45, 'x') + " tail"), QString(45, 'x'));
}

TEST(ApplicationTitleTest, NameWithoutSpaceStaysWhole) {
  EXPECT_EQ(ShortApplicationTitle("Tessaline"), "Tessaline");
  SetApplicationTitle();
  EXPECT_EQ(ApplicationTitle(), "Tessaline");
}

}  // namespace
}  // namespace tessaline
