// End of game, the draw countdown and the repetition ring.
#include "rules/endgame.h"

namespace korvaldo::rules {

void RecordPosition(GameState& game, const Position& position) {
  game.historyIndex += 1;
  // An index restored from a damaged saved game may be anything; any slot
  // outside the ring starts it again at slot 1.
  if (game.historyIndex > kHistorySlots || game.historyIndex < 1) game.historyIndex = 1;
  game.positionHistory[static_cast<std::size_t>(game.historyIndex)] = position;
}

void AdvanceTurn(GameState& game) {
  game.sideToMove = Opponent(game.sideToMove);
  ++game.moveNumber;
  if (game.sideToMove == game.firstSide) ++game.roundNumber;
}

bool IsRepeated(const GameState& game, int span, int needed) {
  if (span <= 1 || span > kHistorySlots) return false;
  if (game.historyIndex <= 0 || game.historyIndex > kHistorySlots) return false;
  const Position& newest = game.positionHistory[static_cast<std::size_t>(game.historyIndex)];
  int count = 0;
  int j = game.historyIndex;
  for (int k = 1; k <= span - 1; ++k) {
    j -= 1;
    if (j < 1) j = kHistorySlots;
    if (game.positionHistory[static_cast<std::size_t>(j)] == newest) {
      count += 1;
      if (count >= needed) return true;
    }
  }
  return false;
}

void CheckNoMoveLoss(GameState& game) {
  for (int side = kWhite; side <= kBlack; ++side) {
    if (game.sideScore[static_cast<std::size_t>(side)] == kNoMoveScore) {
      game.gameOver = true;
      game.winner = Opponent(side);  // both without moves: BLACK's check runs last, WHITE wins
    }
  }
}

void CheckTurnLimit(GameState& game) {
  if (game.moveNumber >= kLastTurnNumber || game.roundNumber >= kLastTurnNumber) {
    game.gameOver = true;
    game.winner = 0;
  }
}

void StartDrawCountdownState(GameState& game) {
  game.drawCountdownOn = true;
  game.drawRefuser = Opponent(game.sideToMove);
  game.drawDueRound = game.roundNumber + 10;
  game.drawMark[1] = game.gamePosition.at(0, 1);
  game.drawMark[2] = game.gamePosition.at(0, 2);
}

void CheckDrawCountdown(GameState& game) {
  if (!game.drawCountdownOn) return;
  if (IsRepeated(game, kHistorySlots, 1)) {
    game.gameOver = true;
    game.winner = 0;
  } else if (game.drawRefuser == game.sideToMove && game.roundNumber >= game.drawDueRound) {
    game.gameOver = true;
    game.winner = 0;
  }
}

}  // namespace korvaldo::rules
