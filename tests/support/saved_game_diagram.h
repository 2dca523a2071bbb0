// A saved game drawn as a board diagram, for tests that start the program on
// a game in progress: one string per board row, row 1 first, one character a
// square: 'W' and 'B' the pieces, '#' a hole, '.' an empty square. The board
// size is the diagram's; the rest of the file (clocks, ring, countdown) is
// the caller's to set on the result.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// The pieces are of magnitude 2 under the rook option, 1 otherwise.
inline match::SavedGame SavedGameDiagram(const std::vector<std::string>& rows, TurnCount turn,
                                         bool rookOption = false) {
  match::SavedGame g;
  g.sideToMove = turn.sideToMove;
  g.firstSide = turn.firstSide;
  g.moveNumber = turn.moveNumber;
  g.roundNumber = turn.roundNumber;
  g.rookOption = rookOption;
  g.boardRows = static_cast<int>(rows.size());
  g.boardCols = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  EXPECT_TRUE(g.boardRows >= rules::kMinBoardRows && g.boardRows <= rules::kMaxBoardRows &&
              g.boardCols >= rules::kMinBoardCols && g.boardCols <= rules::kMaxBoardCols)
      << "a diagram of " << g.boardRows << " x " << g.boardCols;
  const auto piece = static_cast<std::int16_t>(rookOption ? 2 : 1);
  for (int r = 1; r <= g.boardRows && r <= rules::kMaxBoardRows; ++r) {
    const std::string& row = rows[static_cast<std::size_t>(r - 1)];
    EXPECT_EQ(static_cast<int>(row.size()), g.boardCols) << "diagram row " << r;
    for (int c = 1; c <= static_cast<int>(row.size()) && c <= rules::kMaxBoardCols; ++c) {
      std::int16_t& cell = g.gamePosition.at(r, c);
      switch (row[static_cast<std::size_t>(c - 1)]) {
        case '.':
          cell = rules::cellEmpty;
          break;
        case '#':
          cell = rules::cellHole;
          break;
        case 'W':
          cell = static_cast<std::int16_t>(-piece);
          g.gamePosition.SetPiece(rules::kWhite, r, c);
          break;
        case 'B':
          cell = piece;
          g.gamePosition.SetPiece(rules::kBlack, r, c);
          break;
        default:
          ADD_FAILURE() << "diagram row " << r << " holds '" << row << "'";
      }
    }
  }
  return g;
}

}  // namespace korvaldo::testing
