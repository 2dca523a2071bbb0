#include "rules/text.h"

#include <gtest/gtest.h>

namespace korvaldo::rules {
namespace {

TEST(Text, CentreColumnRoundsHalvesToEven) {
  EXPECT_EQ(CentreColumn("0123456789"), 36);
  EXPECT_EQ(CentreColumn("01234567"), 36);
  EXPECT_EQ(CentreColumn(""), 40);
  EXPECT_EQ(CentreColumn("012"), 40);  // 39.5 -> 40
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
  EXPECT_FALSE(InRangeText("a", 1, 9));
  EXPECT_TRUE(InRangeText("9", 1, 9));
}

TEST(Text, AttributeConversions) {
  EXPECT_EQ(ForegroundOfAttribute(0x9F), 31);
  EXPECT_EQ(BackgroundOfAttribute(0x9F), 1);
  EXPECT_EQ(ForegroundOfAttribute(0x4E), 14);
  EXPECT_EQ(BackgroundOfAttribute(0x4E), 4);
}

TEST(Text, Pictures) {
  struct Case {
    const char* picture;
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {"GAME:#####", 2, "GAME:    2"},
      {"######", -35, "   -35"},
      {"##", 138, "%138"},
      {"##", -5, "-5"},
      {"##", -15, "%-15"},
      {"###", 599.6, "600"},
      {"#.#", 1.0f, "1.0"},
      {"#.#", 9.9f, "9.9"},
      {"EVALS:#########", 1234567890.0, "EVALS:%1234567890"},
      {"  (##)", 3, "  ( 3)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Picture(c.picture, {c.value}), c.expected) << c.picture;
  EXPECT_EQ(Picture("GAME:#####  ROUND:#####  MOVE:#####", {2, 7, 13}),
            "GAME:    2  ROUND:    7  MOVE:   13");
}

}  // namespace
}  // namespace korvaldo::rules
