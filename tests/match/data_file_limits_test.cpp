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

// A file holding the largest clock is read and resumed; the quit that follows
// must not write a file the next run throws away.
TEST(DataFileLimits, AGameWithTheLargestClockIsSavedAgain) {
  match::SavedGame game;
  game.gameTime = DBL_MAX;
  game.sideTime = {0, DBL_MAX, 1};
  game.moveNumber = 1;
  game.roundNumber = 1;
  game.boardRows = 4;
  game.boardCols = 6;
  match::SavedGame back;
  ASSERT_TRUE(match::ReadSavedGame(match::WriteSavedGame(game), back));
  EXPECT_NEAR(back.gameTime, DBL_MAX, DBL_MAX * 1e-15);
  EXPECT_NEAR(back.sideTime[1], DBL_MAX, DBL_MAX * 1e-15);
  EXPECT_EQ(back.sideTime[2], 1);
}

}  // namespace
}  // namespace korvaldo
