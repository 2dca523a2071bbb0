// The state of the game being played: a plain struct, owned by the program
// object and passed to the operations that need it.
#pragma once

#include <array>

#include "rules/board.h"

namespace korvaldo::rules {

inline constexpr int kHistorySlots = 10;

// The game in progress: the real position, whose turn it is, the counters, the
// end-of-game state, the draw countdown and the ring of recent positions.
struct GameState {
  Position gamePosition{};
  int sideToMove = kWhite;
  int firstSide = kWhite;
  int moveNumber = 0;   // turns begun in this game
  int roundNumber = 0;  // turns of firstSide begun
  bool gameOver = false;
  int winner = 0;                  // 0 draw, 1 WHITE, 2 BLACK
  std::array<int, 3> sideScore{};  // [1], [2]: static score on the real position
  std::array<int, 3> mobility{};   // [1], [2]: moves listed by the last score update
  Move chosenMove{};               // the move about to be played on the real position
  int chosenScore = 0;             // the search's value of chosenMove (computer moves)
  bool drawOffered = false;
  bool drawCountdownOn = false;
  int drawRefuser = 0;
  int drawDueRound = 0;
  std::array<int, 3> drawMark{};                              // [1], [2]
  std::array<Position, kHistorySlots + 1> positionHistory{};  // slots 1..10
  int historyIndex = 0;                                       // newest slot, 0 when empty
};

}  // namespace korvaldo::rules
