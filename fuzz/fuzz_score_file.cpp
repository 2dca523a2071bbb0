// Fuzz target for the reader of KORVALDO.SCR, the match totals. Any text may
// stand in the file: the reader takes the totals it can and stops at the first
// bad field; totals read in full are written back and must read the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "match/score_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using korvaldo::match::MatchTally;
  MatchTally tally{0, 0, 0};
  const bool complete =
      korvaldo::match::ReadScoreFile(std::string(reinterpret_cast<const char*>(data), size), tally);
  for (int v : tally) KORVALDO_FUZZ_CHECK(v >= -32768 && v <= 32767);
  if (!complete) return 0;

  MatchTally again{0, 0, 0};
  KORVALDO_FUZZ_CHECK(
      korvaldo::match::ReadScoreFile(korvaldo::match::WriteScoreFile(tally), again));
  KORVALDO_FUZZ_CHECK(again == tally);
  return 0;
}
