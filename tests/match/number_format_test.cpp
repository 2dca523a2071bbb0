/*
 * Pins down how numbers are written as text and read back. Int16Text, SingleText and DoubleText
 * turn a value into text with a blank or a minus in front and a blank behind, and RecordWriter
 * joins such texts into lines, either in zones or packed. NumberReader takes the fields of a text
 * one after another, and the type asked for decides the range that is accepted. A failure stays
 * with the reader, so the order of the reads matters.
 */
#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvaldo::platform {
namespace {

// Zones start in columns 1, 15 and 29. The first two texts are padded to 14 characters each and
// the last keeps its own 3, which makes 31 before the line end.
TEST(NumberFormat, ScoreRecordIsThirtyOneCharactersInZones) {
  RecordWriter w;
  w.Zoned(Int16Text(3));
  w.Zoned(Int16Text(12));
  w.Zoned(Int16Text(4));
  w.EndLine();
  EXPECT_EQ(w.Text(), " 3             12            4 \r\n");
  EXPECT_EQ(w.Text().size(), 31u + 2u);
}

TEST(NumberFormat, ZonesStartEveryFourteenColumnsAndPackedNumbersFollowDirectly) {
  RecordWriter w;
  w.Zoned(DoubleText(123456789012.0));  // exactly 14 characters: the next zone is 29
  // After 14 characters the next free column is 15, itself a zone start, yet the writer goes on to
  // 29. A text that fills its zone is thus still followed by a gap.
  w.Zoned(Int16Text(-1));
  w.EndLine();
  w.Packed(Int16Text(0));
  w.Packed(Int16Text(-1));
  w.Packed(Int16Text(100));
  w.EndLine();
  w.Zoned(Int16Text(7));  // a new line starts at column 1 again
  w.EndLine();
  EXPECT_EQ(w.Text(), " 123456789012               -1 \r\n 0 -1  100 \r\n 7 \r\n");
}

// A fraction has no zero before its point. A single shows up to seven digits: 12345678 has eight,
// so it is rounded and takes an exponent.
TEST(NumberFormat, NumberTexts) {
  struct Case {
    std::string text;
    const char* expected;
  };
  const Case cases[] = {
      {Int16Text(0), " 0 "},
      {Int16Text(-5), "-5 "},
      {Int16Text(32767), " 32767 "},
      {Int16Text(-32768), "-32768 "},
      {SingleText(1.0f), " 1 "},
      {SingleText(0.5f), " .5 "},
      {SingleText(0.1f), " .1 "},
      {SingleText(1.1f), " 1.1 "},
      {SingleText(9.9f), " 9.9 "},
      {SingleText(-0.25f), "-.25 "},
      {SingleText(1234567.0f), " 1234567 "},
      {SingleText(2.0f / 3.0f), " .6666667 "},
      {SingleText(12345678.0f), " 1.234568E+07 "},
      {DoubleText(0), " 0 "},
      {DoubleText(345), " 345 "},
      {DoubleText(-3600), "-3600 "},
      {DoubleText(0.1), " .1 "},
      {DoubleText(1.0 / 3.0), " .3333333333333333 "},
      {DoubleText(1e20), " 1E+20 "},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(NumberFormat, WrittenNumbersReadBackToTheSameValue) {
  const float singles[] = {0.1f, 0.3f, 1.0f, 2.2f, 9.9f, -7.5f, 1e-9f, 3.4e38f, 1234567.0f};
  for (float v : singles) {
    NumberReader r(SingleText(v));
    EXPECT_EQ(r.Single(), v) << SingleText(v);
  }
  const double doubles[] = {0, 1, 86399, 0.1, 1.0 / 3.0, 123456789012345.0, -42, 1e300};
  for (double v : doubles) {
    NumberReader r(DoubleText(v));
    const std::optional<double> got = r.Double();
    ASSERT_TRUE(got.has_value()) << DoubleText(v);
    // Sixteen digits do not identify every double, so a relative error of 1e-15 is allowed. For 0
    // the tolerance is 0 and the value must match exactly.
    EXPECT_NEAR(*got, v, std::fabs(v) * 1e-15) << DoubleText(v);
  }
}

// A run of separators counts as one, so the commas and empty lines before the 8 make no empty
// fields. D marks an exponent just as E does: 3D2 is 300.
TEST(NumberFormat, ReadingSkipsBlanksCommasAndLineEnds) {
  NumberReader r("  -7,12 ,\r\n\r\n,,8\r\n2.5E1 3D2\n.5");
  EXPECT_EQ(r.Int16(), -7);
  EXPECT_EQ(r.Int16(), 12);
  EXPECT_EQ(r.Int16(), 8);
  EXPECT_EQ(r.Double(), 25.0);
  EXPECT_EQ(r.Double(), 300.0);
  EXPECT_EQ(r.Single(), 0.5f);
  EXPECT_FALSE(r.Failed());
  EXPECT_EQ(r.Int16(), std::nullopt);  // end of text
  EXPECT_TRUE(r.Failed());
}

// Files an editor or another program has touched still hold numbers of the
// format: they are read, not thrown away.
TEST(NumberFormat, ReadsTheNumbersOfLooselyWrittenText) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"a byte-order mark first", "\xEF\xBB\xBF 3             12            4 \r\n"},
      {"tabs between the numbers", "\t3\t12\t\t4\t\r\n"},
      {"leading zeros", std::string(70, '0') + "3 -" + std::string(200, '0') + "12 4"},
  };
  for (const Case& c : cases) {
    NumberReader r(c.text);
    EXPECT_EQ(r.Int16(), 3) << c.name;
    // The name starting with l is the case with leading zeros, whose second number is negative.
    EXPECT_EQ(r.Int16(), c.name[0] == 'l' ? -12 : 12) << c.name;
    EXPECT_EQ(r.Int16(), 4) << c.name;
    EXPECT_FALSE(r.Failed()) << c.name;
  }
  // Only a mark at the very start is skipped.
  NumberReader inside("3 \xEF\xBB\xBF 4");
  EXPECT_EQ(inside.Int16(), 3);
  EXPECT_EQ(inside.Int16(), std::nullopt);
}

// A lone minus fails and is not joined to the 5 after it, and 0x10 is read neither as 0 nor as 16.
TEST(NumberFormat, AFailedFieldFailsEveryLaterField) {
  struct Case {
    const char* text;
    int goodFields;  // Int16 fields read before the failure
  };
  const Case cases[] = {
      {"1 32767 -32768 32768 5", 3},  // overflow of a 16-bit field
      {"1 -32769 5", 1},
      {"1 2 abc 5", 2},  // not a number
      {"1 0x10 5", 1},
      {"1 - 5", 1},
      {"1 1e5 5", 1},  // a valid number, too large for the field
      {"", 0},
  };
  for (const Case& c : cases) {
    NumberReader r(c.text);
    for (int i = 0; i < c.goodFields; ++i) EXPECT_TRUE(r.Int16().has_value()) << c.text;
    EXPECT_EQ(r.Int16(), std::nullopt) << c.text;
    EXPECT_EQ(r.Int16(), std::nullopt) << c.text;  // the valid 5 after it is not read
    EXPECT_TRUE(r.Failed());
  }
  // The largest float is about 3.4E38 and the largest double about 1.8E308, so both texts
  // overflow; that is a failure, not infinity.
  NumberReader single("1E39 1");
  EXPECT_EQ(single.Single(), std::nullopt);
  NumberReader dbl("1E400 1");
  EXPECT_EQ(dbl.Double(), std::nullopt);
}

// Rounding goes to the nearest integer; cutting off the fraction would give 2, 2 and -1.
TEST(NumberFormat, IntegerFieldsRoundAFraction) {
  NumberReader r("2.4 2.6 -1.7");
  EXPECT_EQ(r.Int16(), 2);
  EXPECT_EQ(r.Int16(), 3);
  EXPECT_EQ(r.Int16(), -2);
}

}  // namespace
}  // namespace korvaldo::platform
