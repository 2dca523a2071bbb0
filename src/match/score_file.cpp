// Writing and reading KORVALDO.SCR.
#include "match/score_file.h"

#include <optional>
#include <utility>

#include "platform/number_format.h"

namespace korvaldo::match {

// Turns the three match totals into one line of text and back; writer and reader both follow the
// tally's index order, so the file's field order is the array's.
std::string WriteScoreFile(const MatchTally& tally) {
  platform::RecordWriter w;
  for (int v : tally) w.Zoned(platform::Int16Text(v));
  w.EndLine();
  return w.Text();
}

bool ReadScoreFile(std::string text, MatchTally& tally) {
  platform::NumberReader in(std::move(text));
  for (std::size_t i = 0; i < tally.size(); ++i) {
    const std::optional<std::int16_t> n = in.Int16();
    if (!n) return false;
    // A WHITE total of 10000 exceeds 9999 and becomes 0, not 9999.
    tally[i] = *n >= 0 && *n <= kMaxTally[i] ? *n : 0;
  }
  return true;
}

}  // namespace korvaldo::match
