// The data files at the edges of the number range: whatever the program holds
// after reading a file, it writes so that the next run reads it back. These
// cases were found by fuzzing the saved-game reader.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <optional>

#include "match/saved_game.h"
#include "platform/number_format.h"

namespace korvaldo {
namespace {

TEST(DataFileLimits, TheLargestDoublesReadBack) {
  const double values[] = {DBL_MAX, -DBL_MAX, std::nextafter(DBL_MAX, 0.0), 1.7976931348623155e308,
                           1.797693134862315e308};
  for (double v : values) {
    platform::NumberReader r(platform::DoubleText(v));
    const std::optional<double> got = r.Double();
    ASSERT_TRUE(got.has_value()) << platform::DoubleText(v);
    EXPECT_NEAR(*got, v, std::fabs(v) * 1e-15) << platform::DoubleText(v);
  }
}

// A game with the longest clocks is read and resumed, and the quit that
// follows writes a file the next run reads back; a larger clock, up to the
// largest double, is a damaged file.
TEST(DataFileLimits, AGameWithTheLongestClockIsSavedAgainAndALongerOneIsDamaged) {
  match::SavedGame game;
  game.gameTime = match::kMaxClock;
  game.sideTime = {0, match::kMaxClock, 1};
  game.moveNumber = 1;
  game.roundNumber = 1;
  game.boardRows = 4;
  game.boardCols = 6;
  match::SavedGame back;
  ASSERT_TRUE(match::ReadSavedGame(match::WriteSavedGame(game), back));
  EXPECT_EQ(back, game);
  for (const double clock : {match::kMaxClock + 1, 1e7, DBL_MAX}) {
    game.sideTime[1] = clock;
    EXPECT_FALSE(match::ReadSavedGame(match::WriteSavedGame(game), back)) << clock;
  }
}

}  // namespace
}  // namespace korvaldo
