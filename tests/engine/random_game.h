// Reproducible positions for the engine tests: every board shape, and a game
// played from the empty board by taking the first listed move each turn, with
// a seeded generator.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/apply.h"
#include "rules/board.h"
#include "rules/movegen.h"

namespace korvaldo::testing {

// Every board size, with king moves and with the rook option.
inline std::vector<rules::BoardShape> AllShapes() {
  std::vector<rules::BoardShape> shapes;
  for (const bool rook : {false, true}) {
    for (int rows = rules::kMinBoardRows; rows <= rules::kMaxBoardRows; ++rows) {
      for (int cols = rules::kMinBoardCols; cols <= rules::kMaxBoardCols; ++cols) {
        shapes.push_back({rows, cols, rook, false});
      }
    }
  }
  return shapes;
}

struct GamePosition {
  rules::BoardShape shape;
  rules::Position position;
  int sideToMove = rules::kWhite;
  int movesPlayed = 0;
};

// Plays up to `moves` moves (fewer when a side runs out of moves first).
inline GamePosition RandomGame(rules::BoardShape shape, std::uint64_t seed, int moves) {
  GamePosition g;
  g.shape = shape;
  rules::Rng rng(seed);
  rules::Plies plies;
  for (int k = 0; k < moves; ++k) {
    rules::SetUpPlies(shape, plies, g.position, g.sideToMove);
    if (rules::GenerateMoves(shape, plies, 1, rng) < 1) break;
    // Stop before a move that would leave the next side without a move.
    const rules::Move m = plies.moveList[1][1];
    rules::Position next = plies.board[1];
    rules::MakeMove(shape, next, g.sideToMove, m.FromRow(), m.FromCol(), m.ToRow(), m.ToCol(),
                    m.PunchRow(), m.PunchCol());
    rules::SetUpPlies(shape, plies, next, rules::Opponent(g.sideToMove));
    rules::Rng probe(seed + 1000003u * static_cast<std::uint64_t>(k + 1));
    if (rules::GenerateMoves(shape, plies, 1, probe) < 1) break;
    g.position = next;
    g.sideToMove = rules::Opponent(g.sideToMove);
    ++g.movesPlayed;
  }
  return g;
}

}  // namespace korvaldo::testing
