/*
 * Checks that Picture fills each run of # with the next value, right-aligned and blank-padded, and
 * copies the other text.
 */
#include "ui/picture.h"

#include <gtest/gtest.h>

namespace korvaldo::ui {
namespace {

TEST(Text, Pictures) {
  struct Case {
    const char* picture;
    double value;
    const char* expected;
  };
  // A number too wide for its field is kept whole behind a %: -15 in ## gives %-15, while -5 fits
  // exactly.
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
}  // namespace korvaldo::ui
