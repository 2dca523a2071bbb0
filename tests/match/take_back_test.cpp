// Taking moves back through a history seeded for a resumed game: a game is
// played, quit and resumed from its file in a fresh run, its history seeded
// from records written and read back as text; every take-back then restores
// the game as it stood before the move, keeps the clocks of the new run and
// draws the board again.
#include "match/take_back.h"

#include <gtest/gtest.h>

#include <vector>

#include "match/files.h"
#include "match/saved_game.h"
#include "match_world.h"
#include "rules/movegen.h"
#include "temp_dir.h"
#include "ui/apply_move.h"
#include "ui/board_view.h"
#include "ui/screen_geometry.h"

namespace korvaldo::match {
namespace {

using testing::MatchWorld;

match::SavedGame WithoutClocks(match::SavedGame g) {
  g.gameTime = 0;
  g.sideTime = {0, 0, 0};
  return g;
}

// Plays turns as the match loop counts them, each move the first of a fresh
// listing, with the history taking the game before every move.
void PlayTurns(MatchWorld& w, int turns) {
  rules::GameState& g = w.game;
  w.session.beforeMove = [&w] { RememberBeforeMove(w.m); };
  for (int t = 0; t < turns; ++t) {
    ++g.moveNumber;
    if (g.sideToMove == g.firstSide) ++g.roundNumber;
    w.state.clocks.gameTime += 7;
    rules::SetUpPlies(w.shape, w.plies, g.gamePosition, g.sideToMove);
    ASSERT_GT(rules::GenerateMoves(w.shape, w.plies, 1, w.rng), 0);
    g.chosenMove = w.plies.moveList[1][1];
    ui::ApplyMove(w.ui, ui::Mover::kHuman);
    g.sideToMove = rules::Opponent(g.sideToMove);
  }
  // The next turn has begun when the game is quit.
  ++g.moveNumber;
  if (g.sideToMove == g.firstSide) ++g.roundNumber;
}

TEST(TakeBack, AcrossAResumedGameGoesBackThroughTheSeededHistory) {
  testing::TempDir dir;
  MatchWorld before;
  before.shape = {4, 6, false, false};
  before.settings.soundOn = false;
  before.settings.playerKind = {0, 1, 1};
  before.game.sideToMove = before.game.firstSide = rules::kBlack;
  PlayTurns(before, 6);
  before.state.dataDir = dir.Path().string();
  WriteSavedGameFile(before.m);
  ASSERT_EQ(before.state.takeBack.Size(), 6u);
  // The records travel as text, as a record of the game would hold them.
  std::vector<SavedGame> records;
  for (const SavedGame& r : before.state.takeBack.Records()) {
    SavedGame back;
    ASSERT_TRUE(ReadSavedGame(WriteSavedGame(r), back));
    records.push_back(back);
  }

  // The next run: WHITE human, BLACK computer.
  MatchWorld after;
  after.settings.soundOn = false;
  after.settings.playerKind = {0, 1, 2};
  after.state.dataDir = dir.Path().string();
  ASSERT_TRUE(ReadSavedGameFile(after.m));
  SeedTakeBack(after.m, records);
  after.state.clocks.gameTime = 500;
  after.state.clocks.sideTime = {0, 240, 260};
  const GameClocks clocks = after.state.clocks;
  const MatchTally tally = after.state.matchTally;
  EXPECT_EQ(after.game.sideToMove, rules::kBlack);

  // BLACK is to move, but WHITE's square is awaited in this test: the first
  // take-back goes to before WHITE's last move; BLACK's moves before each of
  // WHITE's go with them.
  const std::vector<std::pair<int, std::size_t>> steps = {{1, 5}, {2, 3}, {2, 1}};
  for (const auto& [taken, record] : steps) {
    EXPECT_EQ(TakeBackMoves(after.m), taken) << record;
    EXPECT_EQ(WithoutClocks(SaveGameState(after.game, after.shape, after.state.clocks)),
              WithoutClocks(records[record]))
        << record;
    EXPECT_EQ(after.state.clocks.gameTime, clocks.gameTime) << record;
    EXPECT_EQ(after.state.clocks.sideTime, clocks.sideTime) << record;
    EXPECT_EQ(after.state.matchTally, tally) << record;
    EXPECT_EQ(after.state.takeBack.Size(), record) << record;
    // The board on the screen is the restored position.
    MatchWorld drawn;
    drawn.shape = after.shape;
    ui::DrawBoard(drawn.ui, after.game.gamePosition);
    int differ = 0;
    for (int row = ui::ScreenRowOf(after.shape, 1);
         row <= ui::ScreenRowOf(after.shape, after.shape.rows) + 2; ++row) {
      for (int col = ui::ScreenColOf(1); col < ui::ScreenColOf(after.shape.cols + 1); ++col)
        differ += after.screen.CellAt(row, col) == drawn.screen.CellAt(row, col) ? 0 : 1;
    }
    EXPECT_EQ(differ, 0) << record;
  }
  // Only the computer's opening move is left: it is not taken back, since
  // the computer would only play again.
  EXPECT_FALSE(CanTakeBack(after.m));
  EXPECT_EQ(TakeBackMoves(after.m), 0);
  EXPECT_EQ(after.game.moveNumber, 2);
  EXPECT_EQ(WithoutClocks(SaveGameState(after.game, after.shape, after.state.clocks)),
            WithoutClocks(records[1]));
  EXPECT_EQ(after.state.takeBack.Size(), 1u);
}

}  // namespace
}  // namespace korvaldo::match
