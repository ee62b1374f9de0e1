/*
 * Checks the location tag text and how ErrorTrap handles numbered steps: each Step runs its
 * callable and returns true when it finishes, and otherwise shows one error box built from the
 * failure's description, the trap's tag and the step number, then lets the later steps run.
 */
#include "ui/error_trap.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "ui/scripted_dialogs.h"

namespace tessaline {
namespace {

using testing::ScriptedDialogs;

// With two arguments the tag uses a default module name, a third argument replaces it, and in both
// cases the tag ends with a space so the step number can follow.
TEST(ErrorTrapTest, LocationTagsNameModuleObjectAndProcedure) {
  EXPECT_EQ(LocationTag("Form1", "Form_Load"), "in Lumivex2021/08/31.Form1.Form_Load ");
  EXPECT_EQ(LocationTag("AddFolder", "GetSubDirectories2016", "HarrowinTitle2021/08/31"),
            "in HarrowinTitle2021/08/31.AddFolder.GetSubDirectories2016 ");
}

TEST(ErrorTrapTest, FailingStepShowsTheBoxAndTheProcedureGoesOn) {
  ScriptedDialogs dialogs;
  ErrorTrap trap(dialogs, nullptr, LocationTag("Form1", "PushButton2_Click"));
  std::vector<int> ran;
  EXPECT_TRUE(trap.Step(100, [&] { ran.push_back(100); }));
  // Fail ends the callable at once, and its text becomes the box's description.
  EXPECT_FALSE(trap.Step(102, [&] {
    ran.push_back(102);
    Fail("Path not found");
    ran.push_back(-1);  // never reached
  }));
  EXPECT_FALSE(trap.Step(104, [&] { throw std::out_of_range("Subscript out of range"); }));
  // A thrown value that is no exception object still produces a box naming step 106.
  EXPECT_FALSE(trap.Step(106, [&] { throw 42; }));
  EXPECT_TRUE(trap.Step(108, [&] { ran.push_back(108); }));

  EXPECT_EQ(ran, (std::vector<int>{100, 102, 108}));
  const auto boxes = dialogs.Messages();
  ASSERT_EQ(boxes.size(), 3u);
  // Box layout: description, CR LF, tag, the step number, two CRs, then the support request naming
  // kSupportRecipient.
  EXPECT_EQ(boxes[0].Text,
            "Path not found\r\nin Lumivex2021/08/31.Form1.PushButton2_Click at line 102\r\r"
            "Please email screenshot of this message to " +
                QString::fromUtf8(kSupportRecipient));
  EXPECT_EQ(boxes[0].Caption, "Application Error");
  EXPECT_EQ(boxes[0].Icon, MessageIcon::Exclamation);
  EXPECT_EQ(boxes[0].Buttons, MessageButtons::Ok);
  EXPECT_TRUE(boxes[1].Text.startsWith("Subscript out of range\r\n"));
  EXPECT_TRUE(boxes[1].Text.contains("at line 104\r\r"));
  EXPECT_TRUE(boxes[2].Text.contains("at line 106\r\r"));
}

TEST(ErrorTrapTest, DescriptionsKeepNonAsciiCharacters) {
  ScriptedDialogs dialogs;
  ErrorTrap trap(dialogs, nullptr, LocationTag("Form1", "Form_Load"));
  // Fail's text reaches the box unchanged, non-ASCII characters included.
  trap.Step(110, [] { Fail(QString::fromUtf8("Datei »ä.xml« fehlt")); });
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_TRUE(dialogs.Messages()[0].Text.startsWith(QString::fromUtf8("Datei »ä.xml« fehlt\r\n")));
}

}  // namespace
}  // namespace tessaline
