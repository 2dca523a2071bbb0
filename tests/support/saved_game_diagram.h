// A saved game drawn as a board diagram, for tests that start the program on
// a game in progress: the rows of the engine tests' diagrams ('.' an empty
// square, '#' a hole, 'W' and 'B' the pieces, of magnitude 2 under the rook
// option), row 1 first, and whose turn it is. The board size is the
// diagram's; the rest of the file (clocks, ring, countdown) is the caller's
// to set on the result.
#pragma once

#include <string>
#include <vector>

#include "engine/diagram.h"
#include "match/saved_game.h"
#include "rules/board.h"

namespace korvaldo::testing {

// Whose turn it is and how far the game has gone.
struct TurnCount {
  int sideToMove = rules::kWhite;
  int firstSide = rules::kWhite;
  int moveNumber = 1;
  int roundNumber = 1;
};

inline match::SavedGame SavedGameDiagram(const std::vector<std::string>& rows, TurnCount turn,
                                         bool rookOption = false) {
  const Layout layout = FromRows(rows, rookOption);
  match::SavedGame g;
  g.sideToMove = turn.sideToMove;
  g.firstSide = turn.firstSide;
  g.moveNumber = turn.moveNumber;
  g.roundNumber = turn.roundNumber;
  g.rookOption = rookOption;
  g.boardRows = layout.shape.rows;
  g.boardCols = layout.shape.cols;
  g.gamePosition = layout.position;
  return g;
}

}  // namespace korvaldo::testing
