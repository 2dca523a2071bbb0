// The depth rules of the search, and what a caller clears before one.
#include "engine/search.h"

#include <algorithm>

namespace korvaldo::engine {

int MaxDepthFor(const rules::BoardShape& shape, const rules::Position& board, int level) {
  int depth = level + 1;
  int holes = 0;
  for (int r = 1; r <= shape.rows; ++r) {
    for (int c = 1; c <= shape.cols; ++c) {
      if (board.at(r, c) == rules::cellHole) ++holes;
    }
  }
  const int total = shape.rows * shape.cols;
  const int open = total - holes;
  // The end of a game is searched deeper.
  if (open < 8) {
    depth = std::max(depth, 4);
  } else if (open < 11) {
    depth = std::max(depth, 3);
  }
  // Early in a game the lowest level looks one ply ahead only.
  const int divisor = total > 24 ? 7 : 10;
  if (total / divisor >= holes && depth == 2) depth = 1;
  // The tables hold ten iterations (a level outside 1..9 must not overrun them).
  return std::clamp(depth, 1, kMaxSearchDepth);
}

int LastIterationDepth(const rules::BoardShape& shape, const rules::Position& board,
                       SearchState& s) {
  s.maxDepth = MaxDepthFor(shape, board, s.level);
  return s.depthLimit > 0 && s.depthLimit < s.maxDepth ? s.depthLimit : s.maxDepth;
}

void ClearSearchResult(SearchState& state) {
  for (rules::Move& m : state.bestLine) m.field[0] = 0;
  state.lineOfPlay = false;
  state.chosenMove.field[0] = 0;
  state.chosenScore = 0;
}

}  // namespace korvaldo::engine
