// Move legality and the listing of all moves of one ply. The listing order is
// part of the game's behaviour: the search examines moves in exactly this
// order, so the shuffles and the nesting of the loops are fixed.
#include "rules/movegen.h"

#include <utility>

namespace korvaldo::rules {

namespace {

constexpr int Sign(int v) {
  return (v > 0) - (v < 0);
}
constexpr int Abs(int v) {
  return v < 0 ? -v : v;
}

// Appends a move; past kMaxMoves every further candidate overwrites the last entry.
inline void AddMove(MoveList& list, int r, int c, int nr, int nc, int pr, int pc) {
  const int n = list.count + 1 > kMaxMoves ? kMaxMoves : list.count + 1;
  list.count = n;
  list.entry[static_cast<std::size_t>(n)] = Move::Of(r, c, nr, nc, pr, pc);
}

inline int At(const OrderArray& order, int i) {
  return order[static_cast<std::size_t>(i)];
}

}  // namespace

void ShuffleOrder(Rng& rng, OrderArray& order, int n) {
  assert(n >= 0 && n < static_cast<int>(order.size()));
  for (int i = 1; i <= n; ++i) order[static_cast<std::size_t>(i)] = i;
  for (int k = 0; k < n; ++k) {
    const int a = rng.RandomInt(n);
    const int b = rng.RandomInt(n);
    std::swap(order[static_cast<std::size_t>(a)], order[static_cast<std::size_t>(b)]);
  }
}

bool PathIsClear(const BoardShape& shape, const Position& board, int fromRow, int fromCol,
                 int toRow, int toCol) {
  const int dr = Sign(toRow - fromRow);
  const int dc = Sign(toCol - fromCol);
  if (dr == 0 && dc == 0) return false;
  int x = fromRow;
  int y = fromCol;
  for (;;) {
    if (x == toRow && y == toCol) return true;
    x += dr;
    y += dc;
    if (!IsOnBoard(shape, x, y) || board.at(x, y) != cellEmpty) return false;
  }
}

bool IsLegalMove(const BoardShape& shape, const Position& board, int side, int r, int c, int nr,
                 int nc, int pr, int pc) {
  if (!IsOnBoard(shape, nr, nc)) return false;
  const bool placed = IsOnBoard(shape, board.PieceRow(side), board.PieceCol(side));
  if (r == nr && c == nc) return false;
  if (placed && !shape.rookOption && (Abs(r - nr) > 1 || Abs(c - nc) > 1)) return false;
  if (placed && shape.rookOption) {
    if (r != nr && c != nc) return false;
    if (!PathIsClear(shape, board, r, c, nr, nc)) return false;
  }
  if (board.at(nr, nc) != cellEmpty) return false;
  if (pr == nr && pc == nc) return false;
  if (placed) {
    if (pr == r && pc == c) return true;
    // A placed piece must punch a square of the board; an off-board punch
    // would make no hole at all (and would read outside the squares).
    return IsOnBoard(shape, pr, pc) && board.at(pr, pc) == cellEmpty;
  }
  return pr == 0 && pc == 0;
}

int GenerateMoves(const BoardShape& shape, Plies& plies, int ply, Rng& rng) {
  assert(ply >= 0 && ply < kPlies);
  const auto p = static_cast<std::size_t>(ply);
  const Position& board = plies.board[p];
  MoveList& list = plies.moveList[p];
  const int side = plies.sideAtPly[p];
  list.count = 0;
  if (board.NoMoveFlag(kWhite) != 0 || board.NoMoveFlag(kBlack) != 0) return 0;

  const int r = board.PieceRow(side);
  const int c = board.PieceCol(side);
  if (IsOnBoard(shape, r, c)) {
    const bool rook = shape.rookOption;
    const int nR = rook ? 2 * shape.rows + 1 : 3;
    const int nC = rook ? 2 * shape.cols + 1 : 3;
    const int rowBias = rook ? shape.rows + 1 : 2;
    const int colBias = rook ? shape.cols + 1 : 2;
    ShuffleOrder(rng, plies.rowOrder, nR);
    ShuffleOrder(rng, plies.colOrder, nC);
    for (int i = 1; i <= nR; ++i) {
      const int dr = At(plies.rowOrder, i) - rowBias;
      for (int j = 1; j <= nC; ++j) {
        const int dc = At(plies.colOrder, j) - colBias;
        const int nr = r + dr;
        const int nc = c + dc;
        if (dr == 0 && dc == 0) continue;
        if (!IsOnBoard(shape, nr, nc) || board.at(nr, nc) != cellEmpty) continue;
        if (rook && (dr != 0 && dc != 0)) continue;
        if (rook && !PathIsClear(shape, board, r, c, nr, nc)) continue;
        // A fresh pair of punch orders for every destination kept. The piece
        // still stands on (r, c), so that square is never offered.
        ShuffleOrder(rng, plies.punchRowOrder, shape.rows);
        ShuffleOrder(rng, plies.punchColOrder, shape.cols);
        for (int pi = 1; pi <= shape.rows; ++pi) {
          const int pr = At(plies.punchRowOrder, pi);
          for (int pj = 1; pj <= shape.cols; ++pj) {
            const int pc = At(plies.punchColOrder, pj);
            if (pr == nr && pc == nc) continue;
            if (board.at(pr, pc) == cellEmpty) AddMove(list, r, c, nr, nc, pr, pc);
          }
        }
      }
    }
  } else {
    ShuffleOrder(rng, plies.rowOrder, shape.rows);
    ShuffleOrder(rng, plies.colOrder, shape.cols);
    for (int i = 1; i <= shape.rows; ++i) {
      const int nr = At(plies.rowOrder, i);
      for (int j = 1; j <= shape.cols; ++j) {
        const int nc = At(plies.colOrder, j);
        if (board.at(nr, nc) == cellEmpty) AddMove(list, 0, 0, nr, nc, 0, 0);
      }
    }
  }
  return list.count;
}

int ListMovesPunchingTheSquareLeft(const BoardShape& shape, const Position& board, int side,
                                   MoveList& list) {
  list.count = 0;
  const int r = board.PieceRow(side);
  const int c = board.PieceCol(side);
  if (!IsOnBoard(shape, r, c)) return 0;
  for (int nr = 1; nr <= shape.rows; ++nr) {
    for (int nc = 1; nc <= shape.cols; ++nc) {
      if (IsLegalMove(shape, board, side, r, c, nr, nc, r, c)) AddMove(list, r, c, nr, nc, r, c);
    }
  }
  return list.count;
}

}  // namespace korvaldo::rules
