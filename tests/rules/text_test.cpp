/*
 * Pins exact results of the text helpers: centring, number formatting, range checks on typed text
 * and splitting a colour attribute.
 */
#include "rules/text.h"

#include <gtest/gtest.h>

namespace korvaldo::rules {
namespace {

TEST(Text, CentreColumnRoundsHalvesToEven) {
  EXPECT_EQ(CentreColumn("0123456789"), 36);
  EXPECT_EQ(CentreColumn("01234567"), 36);
  EXPECT_EQ(CentreColumn(""), 40);
  EXPECT_EQ(CentreColumn("012"), 40);    // 39.5 -> 40
  EXPECT_EQ(CentreColumn("01234"), 38);  // 38.5 -> 38
}

TEST(Text, NumberTextDropsTheSignAndTakesTheFloor) {
  EXPECT_EQ(NumberText(-5), "5");
  EXPECT_EQ(NumberText(3.7), "3");
  EXPECT_EQ(NumberText(0), "0");
  EXPECT_EQ(NumberText(32767), "32767");
}

TEST(Text, InRangeTextComparesAsText) {
  EXPECT_TRUE(InRangeText("5", 4, 6));
  EXPECT_FALSE(InRangeText("7", 4, 6));
  EXPECT_FALSE(InRangeText("", 4, 6));
  // The bounds act as text too: "a" sorts after "9" in ASCII, so a letter is rejected without
  // being parsed.
  EXPECT_FALSE(InRangeText("a", 1, 9));
  EXPECT_TRUE(InRangeText("9", 1, 9));
}

TEST(Text, AttributeConversions) {
  // Bit 7 adds 16 to the low nibble, 15 + 16 = 31, and is left out of the background, bits 4 to 6,
  // giving 1.
  EXPECT_EQ(ForegroundOfAttribute(0x9F), 31);
  EXPECT_EQ(BackgroundOfAttribute(0x9F), 1);
  EXPECT_EQ(ForegroundOfAttribute(0x4E), 14);
  EXPECT_EQ(BackgroundOfAttribute(0x4E), 4);
}

}  // namespace
}  // namespace korvaldo::rules
