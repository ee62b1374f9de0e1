// The error box of a build given a support address (TESSALINE_SUPPORT_ADDRESS): this
// program compiles the error trap once more with an address of its own, so that the
// default build, which has none, still checks the text a distributor's build shows.
#include "ui/error_trap.h"

#include <string>

#include <gtest/gtest.h>

namespace tessaline {
namespace {

TEST(ErrorBoxAddressTest, TextEndsWithTheConfiguredAddress) {
  EXPECT_EQ(std::string(kSupportAddress), TESSALINE_TEST_SUPPORT_ADDRESS);
  EXPECT_EQ(std::string(kSupportRecipient), TESSALINE_TEST_SUPPORT_ADDRESS);
  EXPECT_EQ(ErrorBoxText("Path not found", LocationTag("Form1", "Form_Load"), 104),
            "Path not found\r\nin Lumivex2021/08/31.Form1.Form_Load at line 104\r\r"
            "Please email screenshot of this message to " TESSALINE_TEST_SUPPORT_ADDRESS);
}

}  // namespace
}  // namespace tessaline
