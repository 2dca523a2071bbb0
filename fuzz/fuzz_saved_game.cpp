// Fuzz target for the reader of KORVALDO.TMP, the saved game. Any text may
// stand in the file: the reader must stay inside its storage, keep its
// repairs, and give only games the program can go on playing. A game read in
// full is also written back and read again (the next quit writes what this
// run resumed), and its position is handed to the rules and a search two
// plies deep, as the first turn of the resumed game does: a move the search
// chooses must be legal there.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/search.h"
#include "engine/search_state.h"
#include "fuzz_check.h"
#include "match/saved_game.h"
#include "rules/board.h"
#include "rules/endgame.h"
#include "rules/game_state.h"
#include "rules/movegen.h"
#include "straightforward_search.h"

namespace {

using korvaldo::match::SavedGame;
namespace rules = korvaldo::rules;
namespace engine = korvaldo::engine;

// Deep enough to reach positions the file's own game never showed; shallow
// enough that each input stays quick.
constexpr int kSearchDepth = 2;

// A double written with 16 significant digits reads back within this.
bool NearlyEqual(double a, double b) {
  return std::fabs(a - b) <= 2e-15 * std::fmax(std::fabs(a), std::fabs(b));
}

void CheckRoundTrip(const SavedGame& game) {
  SavedGame again;
  KORVALDO_FUZZ_CHECK(korvaldo::match::ReadSavedGame(korvaldo::match::WriteSavedGame(game), again));
  KORVALDO_FUZZ_CHECK(NearlyEqual(again.gameTime, game.gameTime));
  KORVALDO_FUZZ_CHECK(NearlyEqual(again.sideTime[1], game.sideTime[1]));
  KORVALDO_FUZZ_CHECK(NearlyEqual(again.sideTime[2], game.sideTime[2]));
  again.gameTime = game.gameTime;
  again.sideTime = game.sideTime;
  KORVALDO_FUZZ_CHECK(again == game);
}

// The first turn of the resumed game on the pure core: the moves of both
// sides, an iterative search to two plies, the chosen move checked and
// played and stored in the ring, and the draw checks.
void PlayFirstTurn(const SavedGame& saved) {
  static rules::Plies plies;  // large; kept out of the stack and reused
  rules::GameState game;
  rules::BoardShape shape;
  korvaldo::match::GameClocks clocks;
  korvaldo::match::RestoreGameState(saved, game, shape, clocks);
  rules::Rng rng(7);

  rules::LoadPosition(shape, plies, game.gamePosition, game.sideToMove);
  for (int side = rules::kWhite; side <= rules::kBlack; ++side) {
    plies.sideAtPly[1] = side;
    rules::CopyPly(plies, 1);
    const int count = rules::GenerateMoves(shape, plies, 1, rng);
    KORVALDO_FUZZ_CHECK(count >= 0 && count <= rules::kMaxMoves);
  }

  rules::LoadPosition(shape, plies, game.gamePosition, game.sideToMove);
  engine::SearchState state;
  state.level = 9;
  state.depthLimit = kSearchDepth;
  engine::NullHooks hooks;
  engine::SearchBestMove(shape, plies, rng, state, hooks);
  KORVALDO_FUZZ_CHECK(state.currentPly == 0);
  KORVALDO_FUZZ_CHECK(state.completedDepth <= kSearchDepth);
  KORVALDO_FUZZ_CHECK(state.chosenScore >= engine::kLossValue &&
                      state.chosenScore <= engine::kWinValue);

  const rules::Move& m = state.chosenMove;
  if (m.InUse()) {
    KORVALDO_FUZZ_CHECK(rules::IsLegalMove(shape, game.gamePosition, game.sideToMove, m.FromRow(),
                                           m.FromCol(), m.ToRow(), m.ToCol(), m.PunchRow(),
                                           m.PunchCol()));
    rules::MakeMove(shape, game.gamePosition, game.sideToMove, m.FromRow(), m.FromCol(), m.ToRow(),
                    m.ToCol(), m.PunchRow(), m.PunchCol());
  }
  rules::RecordPosition(game, game.gamePosition);
  KORVALDO_FUZZ_CHECK(game.historyIndex >= 1 && game.historyIndex <= rules::kHistorySlots);
  rules::CheckDrawCountdown(game);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SavedGame game;
  const bool complete =
      korvaldo::match::ReadSavedGame(std::string(reinterpret_cast<const char*>(data), size), game);

  // Whatever part of the file was read, nothing outside the storage's shape
  // was taken. (A file that breaks off inside a line keeps that line's fields
  // unrepaired; the program then starts a new game, which sets them afresh.)
  KORVALDO_FUZZ_CHECK(game.boardRows == 0 || (game.boardRows >= rules::kMinBoardRows &&
                                              game.boardRows <= rules::kMaxBoardRows));
  KORVALDO_FUZZ_CHECK(game.boardCols == 0 || (game.boardCols >= rules::kMinBoardCols &&
                                              game.boardCols <= rules::kMaxBoardCols));
  KORVALDO_FUZZ_CHECK(game.historyIndex >= 0 && game.historyIndex <= rules::kHistorySlots);
  KORVALDO_FUZZ_CHECK(game.drawRefuser >= 0 && game.drawRefuser <= 2);
  if (!complete) return 0;

  KORVALDO_FUZZ_CHECK(game.sideToMove == 1 || game.sideToMove == 2);
  KORVALDO_FUZZ_CHECK(game.firstSide == 1 || game.firstSide == 2);
  for (const double clock : {game.gameTime, game.sideTime[1], game.sideTime[2]}) {
    KORVALDO_FUZZ_CHECK(clock >= 0 && clock <= korvaldo::match::kMaxClock);
  }
  KORVALDO_FUZZ_CHECK(game.moveNumber >= 1 && game.roundNumber >= 1);
  KORVALDO_FUZZ_CHECK(game.drawDueRound >= 0);
  for (const int mark : {game.drawMark[1], game.drawMark[2]}) {
    KORVALDO_FUZZ_CHECK(mark >= 0 && mark <= rules::kMaxBoardCols);
  }
  KORVALDO_FUZZ_CHECK(game.boardRows != 0 && game.boardCols != 0);
  CheckRoundTrip(game);
  PlayFirstTurn(game);
  return 0;
}
