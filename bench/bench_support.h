// What the search benchmarks share: the processor time of a thread, the
// choice of positions from the command line, the comparison of two searches'
// results, and the bench positions: early, middle and late
// game on the three board sizes, king moves and the rook option, taken from
// games the fast search played against itself (rook games are decided
// sooner, so their late positions have fewer holes). Each carries the
// deepest iteration that the straightforward search finishes in a few
// seconds and that proves no win or loss.
#pragma once

#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string_view>

#include "engine/search_state.h"
#include "rules/board.h"

namespace korvaldo::bench {

// Processor time of this thread: other work on the machine does not count.
inline double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct BenchPosition {
  const char* name;
  bool rook;
  std::initializer_list<std::string_view> rows;  // '.' empty, '#' hole, 'W', 'B'; WHITE to move
  int depth;
};

inline const BenchPosition kPositions[] = {
    {"6x8 king early",
     false,
     {"........", ".#....W.", ".....#..", ".B......", "........", "........"},
     3},
    {"6x8 king middle",
     false,
     {"......#.", ".###...#", ".#..#...", "..W.###.", ".##..#.B", "...#...."},
     4},
    {"6x8 king late",
     false,
     {"#.##.#.#", "..##....", "..#..#..", "########", "####BW#.", "#####.#."},
     8},
    {"6x8 rook early",
     true,
     {"..W#....", "..B.....", "........", "........", ".......#", "........"},
     3},
    {"6x8 rook middle",
     true,
     {"..#..#..", ".#.....#", "..#.W.B.", ".#####.#", "........", ".....###"},
     3},
    {"6x8 rook late",
     true,
     {"########", ".#...##.", "#.#####.", "..B#...#", "...#..W#", ".#.##..."},
     4},
    {"5x7 king early", false, {".......", ".#W....", "....#B.", ".......", "......."}, 3},
    {"5x7 king middle", false, {"#......", ".#W##..", "#..#.#.", "#.#.B..", ".....#."}, 4},
    {"5x7 king late", false, {"####...", "####.#.", "#####.#", "..##...", "BW##.#."}, 8},
    {"5x7 rook early", true, {".......", ".......", "...B.#.", "...W#..", "......."}, 3},
    {"5x7 rook middle", true, {"..#..#W", ".....#.", ".#.##..", "##....#", "..B.#.."}, 4},
    {"5x7 rook late", true, {".#.#...", "..##..B", "###..#.", ".W.###.", "#...#.#"}, 5},
    {"4x6 king early", false, {".....#", "..W...", ".B..#.", "......"}, 4},
    {"4x6 king middle", false, {".....#", "#..#..", "#BW##.", "......"}, 4},
    {"4x6 king late", false, {"#.###.", ".####.", "##..#.", "..BW#."}, 8},
    {"4x6 rook early", true, {"......", "..BW..", ".#....", "...#.."}, 4},
    {"4x6 rook middle", true, {".##...", "..WB.#", ".#...#", ".....#"}, 4},
    {"4x6 rook late", true, {".##..#", "..#.B.", "W.#..#", "..#.#."}, 6},
};

// The bench position of that name (which must be one of them).
inline const BenchPosition& PositionNamed(const char* name) {
  for (const BenchPosition& b : kPositions) {
    if (std::strcmp(b.name, name) == 0) return b;
  }
  return kPositions[0];
}

// The board shape of a bench position, and its cells and piece codes.
inline rules::BoardShape ShapeOf(const BenchPosition& b) {
  return {static_cast<int>(b.rows.size()), static_cast<int>(b.rows.begin()->size()), b.rook, false};
}
inline rules::Position PositionOf(const BenchPosition& b) {
  const rules::BoardShape shape = ShapeOf(b);
  rules::Position position;
  int r = 0;
  for (const std::string_view text : b.rows) {
    ++r;
    for (int c = 1; c <= shape.cols; ++c) {
      const char ch = text[static_cast<std::size_t>(c - 1)];
      position.at(r, c) = ch == '#'   ? rules::cellHole
                          : ch == 'W' ? rules::PieceCode(shape, rules::kWhite)
                          : ch == 'B' ? rules::PieceCode(shape, rules::kBlack)
                                      : rules::cellEmpty;
    }
  }
  return position;
}

// Whether two searches of one position found the same: the move, its value,
// the root's best, the depths and the count.
inline bool Same(const engine::SearchState& a, const engine::SearchState& b) {
  return a.chosenMove == b.chosenMove && a.chosenScore == b.chosenScore &&
         a.plyBest[1] == b.plyBest[1] && a.maxDepth == b.maxDepth && a.evalCount == b.evalCount &&
         a.completedDepth == b.completedDepth;
}

// Whether the position named is one to run: every one when the command line
// names none.
inline bool Wanted(const char* name, int argc, char** argv) {
  if (argc < 2) return true;
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], name) == 0) return true;
  }
  return false;
}

}  // namespace korvaldo::bench
