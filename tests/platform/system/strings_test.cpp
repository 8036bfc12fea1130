/*
 * Trim removes bytes of code 32 and below from both ends only. Inner blanks, DEL and the
 * ideographic space stay.
 */
#include "platform/system/strings.h"

#include <gtest/gtest.h>

TEST(Strings, TrimTakesCodes32AndBelowFromBothEnds) {
  EXPECT_EQ(platform::Trim(" \t名無し\x01 "), "名無し");
  EXPECT_EQ(platform::Trim("\u3000名\u3000"), "\u3000名\u3000");  // the ideographic space stays
  EXPECT_EQ(platform::Trim(" a b "), "a b");
  EXPECT_EQ(platform::Trim("\x7f"), "\x7f");  // DEL is above 32
  EXPECT_EQ(platform::Trim(" \r\n"), "");
  EXPECT_EQ(platform::Trim(""), "");
}
