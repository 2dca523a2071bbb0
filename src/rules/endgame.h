// The end of a game and the draws: the check for a side without moves, the
// draw countdown started by a refused offer, and the ring of the last ten real
// positions with its repetition test. The countdown panel is drawn by the
// interface (ui/draw_countdown.h).
#pragma once

#include <optional>

#include "rules/board.h"
#include "rules/game_state.h"

namespace korvaldo::rules {

// The score that marks a side without any generated move.
inline constexpr int kNoMoveScore = -32767;

// The last number the saved game's 16-bit move and round counters hold. The
// turn so numbered, by either counter, is not played: its move would count a
// turn past the limit, so the game ends there as a draw.
inline constexpr int kLastTurnNumber = 32767;

// Stores position (all 7 x 9 cells) in the next slot of the ring.
void RecordPosition(GameState& game, const Position& position);

// A move read back from the ring: its number in the game, its destination
// and its punch square (0, 0 for a placement), in board coordinates.
struct RingMove {
  int moveNumber = 0;
  int toRow = 0, toCol = 0;
  int punchRow = 0, punchCol = 0;
  friend bool operator==(const RingMove&, const RingMove&) = default;
};

// The last move side has played, read back from the ring as a turn begins
// (the newest slot holds the position after move moveNumber - 1, and the
// game began on an empty board): the difference of the positions before and
// after it. Nothing when side has not moved yet, or when the ring does not
// bear it out (a damaged saved game): its newest position is not the real
// one, or the two positions do not differ by one move of side.
[[nodiscard]] std::optional<RingMove> LastMoveInRing(const BoardShape& shape, const GameState& game,
                                                     int side);

// The next turn as it begins: the opponent is to move, the move counted, and
// the round when it is the first side's turn again.
void AdvanceTurn(GameState& game);

// True when the newest position of the ring equals at least `needed` of the
// span - 1 positions before it. False for span outside 2..10 or an empty ring.
[[nodiscard]] bool IsRepeated(const GameState& game, int span, int needed);

// After the per-turn score update: a side whose score is kNoMoveScore loses.
// When both sides are without moves, WHITE wins.
void CheckNoMoveLoss(GameState& game);

// As a turn begins: at the last turn number (kLastTurnNumber) the game ends
// as a draw.
void CheckTurnLimit(GameState& game);

// The state part of a refused draw offer: the countdown runs, the opponent of
// the side to move is the refuser, the draw is due ten rounds on, and WHITE's
// piece coordinates are kept as the marks.
void StartDrawCountdownState(GameState& game);

// After a completed move while the countdown runs (does nothing otherwise):
// a repeated position, or the refuser's move in the due round or later, ends
// the game as a draw.
void CheckDrawCountdown(GameState& game);

}  // namespace korvaldo::rules
