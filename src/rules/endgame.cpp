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

std::optional<RingMove> LastMoveInRing(const BoardShape& shape, const GameState& game, int side) {
  const int played = game.moveNumber - 1;
  // The opponent of the side to move made the last move, side made the one before.
  const int k = side == game.sideToMove ? played - 1 : played;
  if (k < 1) return std::nullopt;
  if (game.historyIndex < 1 || game.historyIndex > kHistorySlots) return std::nullopt;
  // The position after move j, j from k - 1 to played; after move 0 the board is empty.
  const auto after = [&](int j) -> Position {
    if (j == 0) return Position{};
    int slot = game.historyIndex - (played - j);
    if (slot < 1) slot += kHistorySlots;
    return game.positionHistory[static_cast<std::size_t>(slot)];
  };
  if (after(played) != game.gamePosition) return std::nullopt;
  const Position before = after(k - 1);
  const Position now = after(k);
  const int other = Opponent(side);
  if (before.PieceRow(other) != now.PieceRow(other) ||
      before.PieceCol(other) != now.PieceCol(other)) {
    return std::nullopt;
  }
  RingMove m;
  m.moveNumber = k;
  m.toRow = now.PieceRow(side);
  m.toCol = now.PieceCol(side);
  if (!IsOnBoard(shape, m.toRow, m.toCol) ||
      (m.toRow == before.PieceRow(side) && m.toCol == before.PieceCol(side))) {
    return std::nullopt;
  }
  int punched = 0;
  for (int r = 1; r <= shape.rows; ++r) {
    for (int c = 1; c <= shape.cols; ++c) {
      if (now.at(r, c) == cellHole && before.at(r, c) != cellHole) {
        ++punched;
        m.punchRow = r;
        m.punchCol = c;
      }
    }
  }
  const bool placement = !IsOnBoard(shape, before.PieceRow(side), before.PieceCol(side));
  if (punched != (placement ? 0 : 1)) return std::nullopt;
  return m;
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
