// The analysis command's number reader: digits only, within the bounds, and
// a number too large for any field refused rather than wrapped round.
#include "bench_args.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace korvaldo::bench {
namespace {

TEST(BenchArgs, ANumberIsDigitsWithinItsBounds) {
  constexpr long long kSeedMax = 999'999'999'999'999'999LL;
  const struct {
    std::string text;
    long long lo, hi;
    std::optional<long long> want;
  } kCases[] = {
      {"0", 0, 9, 0},
      {"007", 0, 9, 7},
      {"9", 1, 9, 9},
      {"10", 1, 9, std::nullopt},
      {"0", 1, 9, std::nullopt},
      {"", 0, 9, std::nullopt},
      {"-1", -5, 9, std::nullopt},
      {"+1", 0, 9, std::nullopt},
      {" 1", 0, 9, std::nullopt},
      {"1 ", 0, 9, std::nullopt},
      {"0x10", 0, 99, std::nullopt},
      {"999999999999999999", 0, kSeedMax, kSeedMax},
      {"1000000000000000000", 0, kSeedMax, std::nullopt},
      {"9999999999999999999", 0, kSeedMax, std::nullopt},
      {"9223372036854775807", 0, LLONG_MAX, LLONG_MAX},
      {"9223372036854775808", 0, LLONG_MAX, std::nullopt},
      // Ten times a number in range, plus a digit, can wrap round into the
      // range: 2^64 would read as 0.
      {"18446744073709551616", 0, LLONG_MAX, std::nullopt},
      {"18446744073709551621", 0, LLONG_MAX, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("\"" + c.text + "\" in " + std::to_string(c.lo) + ".." + std::to_string(c.hi));
    EXPECT_EQ(ParseNumber(c.text, c.lo, c.hi), c.want);
  }
}

}  // namespace
}  // namespace korvaldo::bench
