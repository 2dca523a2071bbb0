// Taking moves back: the history of the game in progress (the game as it
// stood just before each of its moves, as saved-game records), and "U" of
// the move entry, which takes back the last move, and the computer's moves
// before it until a human side is to move.
#pragma once

#include <cstddef>
#include <vector>

#include "match/saved_game.h"

namespace korvaldo::match {

struct MatchContext;

// The game before each of its moves, oldest first. The clocks in a record are
// those of that moment; taking back never restores them.
class TakeBackHistory {
 public:
  void Clear() { before_.clear(); }
  void Push(const SavedGame& game) { before_.push_back(game); }
  // Replaces the whole history, for a game that goes on from an earlier run
  // (rebuilt from the record of its moves).
  void Seed(std::vector<SavedGame> before) { before_ = std::move(before); }
  // Removes the newest record and returns it; the history must not be empty.
  SavedGame Pop();

  [[nodiscard]] bool Empty() const { return before_.empty(); }
  [[nodiscard]] std::size_t Size() const { return before_.size(); }
  [[nodiscard]] const std::vector<SavedGame>& Records() const { return before_; }

 private:
  std::vector<SavedGame> before_;
};

// Run just before a move is applied: the game as it stands goes onto the
// history.
void RememberBeforeMove(MatchContext& m);

// Seeds the history of the game about to be resumed, oldest first.
void SeedTakeBack(MatchContext& m, std::vector<SavedGame> before);

// Whether "U" has a move to take back: the history holds a move of a side a
// person plays. The computer's moves alone are not taken back: the computer
// would only play again.
[[nodiscard]] bool CanTakeBack(const MatchContext& m);

// "U": takes back the last move of the game and, while that leaves a
// computer side to move, the move before it too. Everything the moves changed
// comes back from the history (the position, the side to move, the counters,
// the repetition ring, the draw countdown) except the clocks, which keep the
// time used; the board is drawn again and each message line shows its side's
// last move before the moves taken back.
// The match totals are not touched. The turn of the side now to move then
// starts again, without counting it (the caller). Returns how many moves were
// taken back: 0 when there was nothing to take back (CanTakeBack).
int TakeBackMoves(MatchContext& m);

}  // namespace korvaldo::match
