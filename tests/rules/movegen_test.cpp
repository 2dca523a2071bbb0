// Move listing and legality: counts and order of the listing, the 300-entry
// cap, the rook slides, the no-move flags, each legality rule, and a perft
// table checked against an independent counter written from the rules.
#include "rules/movegen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "rules/apply.h"

namespace korvaldo::rules {
namespace {

using Square = std::pair<int, int>;

// A position with the given pieces (row 0 is rebuilt by SetUpPlies) and holes.
Position MakePosition(const BoardShape& s, Square white, Square black,
                      const std::vector<Square>& holes = {}) {
  Position pos;
  if (white.first != 0) pos.at(white.first, white.second) = PieceCode(s, kWhite);
  if (black.first != 0) pos.at(black.first, black.second) = PieceCode(s, kBlack);
  for (auto [r, c] : holes) pos.at(r, c) = cellHole;
  return pos;
}

// Plies with position loaded for side; the listing is made at ply 1.
std::unique_ptr<Plies> PliesFor(const BoardShape& s, const Position& pos, int side) {
  auto p = std::make_unique<Plies>();
  SetUpPlies(s, *p, pos, side);
  return p;
}

std::vector<Move> Listed(const Plies& p, int ply) {
  const MoveList& list = p.moveList[static_cast<std::size_t>(ply)];
  std::vector<Move> out;
  for (int i = 1; i <= list.count; ++i) out.push_back(list[i]);
  return out;
}

TEST(ShuffleOrder, IsNRandomTranspositionsOfTheIdentity) {
  for (int n : {1, 3, 6, 8, 13, 17}) {
    Rng rng(99 + n);
    Rng replay(99 + n);
    OrderArray order{};
    ShuffleOrder(rng, order, n);
    std::vector<int> expected(static_cast<std::size_t>(n + 1));
    for (int i = 1; i <= n; ++i) expected[static_cast<std::size_t>(i)] = i;
    for (int k = 0; k < n; ++k) {
      const int a = replay.RandomInt(n);
      const int b = replay.RandomInt(n);
      std::swap(expected[static_cast<std::size_t>(a)], expected[static_cast<std::size_t>(b)]);
    }
    for (int i = 1; i <= n; ++i)
      EXPECT_EQ(order[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)]) << n;
    EXPECT_EQ(rng.RandomInt(1 << 20), replay.RandomInt(1 << 20)) << "2n draws for n = " << n;
  }
}

TEST(GenerateMoves, EmptyBoardPlacementsFollowTheRowAndColumnPermutations) {
  const BoardShape s{4, 6, false, false};
  auto p = PliesFor(s, Position{}, kWhite);
  Rng rng(5);
  ASSERT_EQ(GenerateMoves(s, *p, 1, rng), 24);
  std::set<Square> destinations;
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 6; ++j) {
      const Move& m = p->moveList[1][(i - 1) * 6 + j];
      EXPECT_EQ(m, Move::Of(0, 0, p->rowOrder[static_cast<std::size_t>(i)],
                            p->colOrder[static_cast<std::size_t>(j)], 0, 0));
      destinations.insert({m.ToRow(), m.ToCol()});
    }
  }
  EXPECT_EQ(destinations.size(), 24u);
}

TEST(GenerateMoves, PlacementSkipsOccupiedSquaresAndHoles) {
  const BoardShape s{4, 6, false, false};
  const Position pos = MakePosition(s, {0, 0}, {2, 3}, {{4, 6}});
  auto p = PliesFor(s, pos, kWhite);
  Rng rng(1);
  ASSERT_EQ(GenerateMoves(s, *p, 1, rng), 22);
  for (const Move& m : Listed(*p, 1)) {
    EXPECT_NE(Square(m.ToRow(), m.ToCol()), Square(2, 3));
    EXPECT_NE(Square(m.ToRow(), m.ToCol()), Square(4, 6));
  }
}

TEST(GenerateMoves, KingInACornerOfAnEmptyBoard) {
  const BoardShape s{6, 8, false, false};
  auto p = PliesFor(s, MakePosition(s, {1, 1}, {0, 0}), kWhite);
  Rng rng(3);
  ASSERT_EQ(GenerateMoves(s, *p, 1, rng), 138);
  std::map<Square, std::set<Square>> punches;
  for (const Move& m : Listed(*p, 1)) {
    EXPECT_EQ(Square(m.FromRow(), m.FromCol()), Square(1, 1));
    const Square to{m.ToRow(), m.ToCol()}, punch{m.PunchRow(), m.PunchCol()};
    EXPECT_NE(punch, to);
    EXPECT_NE(punch, Square(1, 1));
    punches[to].insert(punch);
  }
  ASSERT_EQ(punches.size(), 3u);
  for (const Square& to : {Square{1, 2}, Square{2, 1}, Square{2, 2}})
    EXPECT_EQ(punches[to].size(), 46u);
}

// The candidates of a king in the middle of an empty 6 x 8 board, in listing
// order, rebuilt from the same random sequence: one row and one column order,
// then a fresh pair of punch orders for every destination.
std::vector<Move> KingCandidates(Rng& rng, int r, int c) {
  OrderArray rows{}, cols{}, punchRows{}, punchCols{};
  std::vector<Move> out;
  ShuffleOrder(rng, rows, 3);
  ShuffleOrder(rng, cols, 3);
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      const int nr = r + rows[static_cast<std::size_t>(i)] - 2;
      const int nc = c + cols[static_cast<std::size_t>(j)] - 2;
      if (nr == r && nc == c) continue;
      ShuffleOrder(rng, punchRows, 6);
      ShuffleOrder(rng, punchCols, 8);
      for (int pi = 1; pi <= 6; ++pi) {
        for (int pj = 1; pj <= 8; ++pj) {
          const int pr = punchRows[static_cast<std::size_t>(pi)];
          const int pc = punchCols[static_cast<std::size_t>(pj)];
          if ((pr == nr && pc == nc) || (pr == r && pc == c)) continue;
          out.push_back(Move::Of(r, c, nr, nc, pr, pc));
        }
      }
    }
  }
  return out;
}

TEST(GenerateMoves, PastThreeHundredCandidatesTheLastOneEndsInEntry300) {
  const BoardShape s{6, 8, false, false};
  for (std::uint64_t seed : {1u, 2u, 77u}) {
    auto p = PliesFor(s, MakePosition(s, {3, 4}, {0, 0}), kWhite);
    Rng rng(seed);
    Rng replay(seed);
    const std::vector<Move> expected = KingCandidates(replay, 3, 4);
    ASSERT_EQ(expected.size(), 368u);
    ASSERT_EQ(GenerateMoves(s, *p, 1, rng), kMaxMoves);
    for (int k = 1; k <= 299; ++k)
      ASSERT_EQ(p->moveList[1][k], expected[static_cast<std::size_t>(k - 1)]) << k;
    EXPECT_EQ(p->moveList[1][300], expected[367]) << seed;
  }
}

TEST(GenerateMoves, RookSlidesStopAtHolesAndPiecesAndNeverGoDiagonally) {
  const BoardShape s{4, 6, true, false};
  // WHITE at (2,2); a hole at (2,5) and BLACK at (4,2) stop the slides.
  const Position pos = MakePosition(s, {2, 2}, {4, 2}, {{2, 5}});
  auto p = PliesFor(s, pos, kWhite);
  Rng rng(11);
  const int n = GenerateMoves(s, *p, 1, rng);
  std::map<Square, int> perDestination;
  for (const Move& m : Listed(*p, 1)) ++perDestination[{m.ToRow(), m.ToCol()}];
  const std::map<Square, int> expected{
      {{2, 1}, 20}, {{2, 3}, 20}, {{2, 4}, 20}, {{1, 2}, 20}, {{3, 2}, 20}};
  EXPECT_EQ(perDestination, expected);
  EXPECT_EQ(n, 100);
}

TEST(GenerateMoves, EitherNoMoveFlagListsNothingForEitherSide) {
  const BoardShape s{5, 7, false, false};
  for (int flagSide : {kWhite, kBlack}) {
    for (int mover : {kWhite, kBlack}) {
      auto p = PliesFor(s, MakePosition(s, {2, 2}, {4, 4}), mover);
      p->board[1].SetNoMoveFlag(flagSide, 1);
      p->moveList[1].count = 17;  // stale count of an earlier listing
      Rng rng(1);
      EXPECT_EQ(GenerateMoves(s, *p, 1, rng), 0) << flagSide << mover;
      EXPECT_EQ(p->moveList[1].count, 0);
    }
  }
}

// Every legal move of side by brute force over IsLegalMove, leaving out the
// punch of the square just left, which the listing never offers.
std::set<std::tuple<int, int, int, int, int, int>> BruteForceMoves(const BoardShape& s,
                                                                   const Position& b, int side) {
  std::set<std::tuple<int, int, int, int, int, int>> out;
  const int r = IsOnBoard(s, b.PieceRow(side), b.PieceCol(side)) ? b.PieceRow(side) : 0;
  const int c = r != 0 ? b.PieceCol(side) : 0;
  for (int nr = 1; nr <= s.rows; ++nr) {
    for (int nc = 1; nc <= s.cols; ++nc) {
      if (r == 0) {
        if (IsLegalMove(s, b, side, 0, 0, nr, nc, 0, 0)) out.insert({0, 0, nr, nc, 0, 0});
        continue;
      }
      for (int pr = 1; pr <= s.rows; ++pr) {
        for (int pc = 1; pc <= s.cols; ++pc) {
          if (pr == r && pc == c) continue;
          if (IsLegalMove(s, b, side, r, c, nr, nc, pr, pc)) out.insert({r, c, nr, nc, pr, pc});
        }
      }
    }
  }
  return out;
}

TEST(GenerateMoves, ListsExactlyTheLegalMovesAlongRandomGames) {
  for (const BoardShape s : {BoardShape{4, 6, false, false}, BoardShape{5, 7, true, false},
                             BoardShape{6, 8, false, false}, BoardShape{6, 8, true, false}}) {
    Rng rng(2024);
    Position pos;
    int side = kWhite;
    for (int turn = 0; turn < 60; ++turn) {
      auto p = PliesFor(s, pos, side);
      const int n = GenerateMoves(s, *p, 1, rng);
      const auto legal = BruteForceMoves(s, p->board[1], side);
      std::set<std::tuple<int, int, int, int, int, int>> listed;
      for (const Move& m : Listed(*p, 1)) {
        ASSERT_TRUE(IsLegalMove(s, p->board[1], side, m.FromRow(), m.FromCol(), m.ToRow(),
                                m.ToCol(), m.PunchRow(), m.PunchCol()));
        ASSERT_TRUE(m.InUse());
        listed.insert({m.FromRow(), m.FromCol(), m.ToRow(), m.ToCol(), m.PunchRow(), m.PunchCol()});
      }
      if (legal.size() <= static_cast<std::size_t>(kMaxMoves)) {
        ASSERT_EQ(listed, legal) << "turn " << turn;
      } else {
        ASSERT_EQ(n, kMaxMoves);
      }
      if (n == 0) break;
      const Move m = p->moveList[1][rng.RandomInt(n)];
      MakeMove(s, pos, side, m.FromRow(), m.FromCol(), m.ToRow(), m.ToCol(), m.PunchRow(),
               m.PunchCol());
      side = Opponent(side);
    }
  }
}

// Leaves below a position, counted straight from the rules on a plain grid:
// the piece is found by scanning, placements go to any empty square, steps to
// the eight neighbours or along free rows and columns, and the punch is any
// square that is empty before the move other than the destination.
long CountLeaves(const BoardShape& s, std::array<std::array<int, 9>, 7> g, int side, int depth) {
  if (depth == 0) return 1;
  int r = 0, c = 0;
  for (int i = 1; i <= s.rows; ++i)
    for (int j = 1; j <= s.cols; ++j)
      if ((side == kWhite && g[i][j] < 0) || (side == kBlack && g[i][j] > 0 && g[i][j] != 100))
        r = i, c = j;
  const int code = side == kWhite ? -1 : 1;
  long total = 0;
  if (r == 0) {
    for (int i = 1; i <= s.rows; ++i)
      for (int j = 1; j <= s.cols; ++j)
        if (g[i][j] == 0) {
          auto h = g;
          h[i][j] = code;
          total += CountLeaves(s, h, 3 - side, depth - 1);
        }
    return total;
  }
  std::vector<Square> destinations;
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc) {
      if (dr == 0 && dc == 0) continue;
      if (s.rookOption && dr != 0 && dc != 0) continue;
      for (int x = r + dr, y = c + dc;
           x >= 1 && x <= s.rows && y >= 1 && y <= s.cols && g[x][y] == 0; x += dr, y += dc) {
        destinations.push_back({x, y});
        if (!s.rookOption) break;
      }
    }
  for (auto [nr, nc] : destinations)
    for (int i = 1; i <= s.rows; ++i)
      for (int j = 1; j <= s.cols; ++j) {
        if (g[i][j] != 0 || (i == nr && j == nc)) continue;
        auto h = g;
        h[r][c] = 0;
        h[nr][nc] = code;
        h[i][j] = 100;
        total += CountLeaves(s, h, 3 - side, depth - 1);
      }
  return total;
}

// The same count through GenerateMoves and MakeMove on the plies. No listing
// may reach the cap, or the count would depend on the random order.
long Perft(const BoardShape& s, Plies& p, Rng& rng, int ply, int depth) {
  if (depth == 0) return 1;
  const int n = GenerateMoves(s, p, ply, rng);
  EXPECT_LT(n, kMaxMoves);
  long total = 0;
  for (int i = 1; i <= n; ++i) {
    const Move m = p.moveList[static_cast<std::size_t>(ply)][i];
    CopyPly(p, ply + 1);
    MakeMove(s, p.board[static_cast<std::size_t>(ply + 1)],
             p.sideAtPly[static_cast<std::size_t>(ply)], m.FromRow(), m.FromCol(), m.ToRow(),
             m.ToCol(), m.PunchRow(), m.PunchCol());
    total += Perft(s, p, rng, ply + 1, depth - 1);
  }
  return total;
}

// Leaf counts by board, rook option, position and depth. 24, 552, 62832
// (21 x 22 x 136 king steps), 84336, 17424 and 23 also follow by hand from the
// rules; every row is checked against CountLeaves as well.
TEST(GenerateMoves, PerftTable) {
  struct Case {
    BoardShape shape;
    Square white, black;
    std::vector<Square> holes;
    int side, depth;
    long leaves;
  };
  const std::vector<Case> cases = {
      {{4, 6, false, false}, {0, 0}, {0, 0}, {}, kWhite, 1, 24},
      {{4, 6, false, false}, {0, 0}, {0, 0}, {}, kWhite, 2, 552},
      {{4, 6, false, false}, {0, 0}, {0, 0}, {}, kWhite, 3, 62832},
      {{4, 6, true, false}, {0, 0}, {0, 0}, {}, kBlack, 3, 84336},
      {{5, 7, false, false}, {3, 4}, {1, 1}, {{2, 2}, {4, 5}, {3, 5}}, kBlack, 2, 9408},
      {{5, 7, true, false}, {3, 4}, {1, 1}, {{2, 2}, {4, 5}, {3, 5}}, kWhite, 2, 45836},
      {{6, 8, false, false}, {1, 1}, {6, 8}, {}, kWhite, 2, 17424},
      {{6, 8, true, false},
       {6, 8},
       {1, 1},
       {{1, 4}, {3, 1}, {6, 5}, {4, 8}, {2, 2}, {5, 5}, {3, 3}, {4, 6}},
       kWhite,
       2,
       11556},
      {{4, 7, false, false}, {1, 1}, {4, 7}, {{1, 2}, {2, 1}}, kWhite, 1, 23},
  };
  for (const Case& k : cases) {
    const Position pos = MakePosition(k.shape, k.white, k.black, k.holes);
    std::array<std::array<int, 9>, 7> grid{};
    for (int r = 1; r <= 6; ++r)
      for (int c = 1; c <= 8; ++c) grid[r][c] = pos.at(r, c);
    auto p = PliesFor(k.shape, pos, k.side);
    Rng rng(k.depth * 31 + k.side);
    const long listed = Perft(k.shape, *p, rng, 1, k.depth);
    EXPECT_EQ(listed, CountLeaves(k.shape, grid, k.side, k.depth));
    EXPECT_EQ(listed, k.leaves) << k.shape.rows << "x" << k.shape.cols << " rook "
                                << k.shape.rookOption << " depth " << k.depth;
  }
}

TEST(PathIsClear, WalksEverySquareUpToTheDestination) {
  const BoardShape s{5, 7, true, false};
  Position b = MakePosition(s, {3, 3}, {3, 6}, {{1, 3}, {5, 5}});
  struct Case {
    int r, c, nr, nc;
    bool clear;
  };
  for (const Case k : {Case{3, 3, 3, 3, false},   // no direction
                       Case{3, 3, 3, 5, true},    // along the row up to the piece
                       Case{3, 3, 3, 7, false},   // over BLACK's piece
                       Case{3, 3, 3, 6, false},   // onto BLACK's piece
                       Case{3, 3, 1, 3, false},   // onto a hole
                       Case{3, 3, 2, 3, true},    // one step up
                       Case{3, 3, 5, 3, true},    // down the column
                       Case{3, 3, 5, 5, false},   // diagonal onto a hole
                       Case{3, 3, 4, 4, true},    // diagonal step
                       Case{3, 3, 4, 6, false},   // not a straight line
                       Case{3, 3, 3, 0, false}})  // off the board
    EXPECT_EQ(PathIsClear(s, b, k.r, k.c, k.nr, k.nc), k.clear)
        << k.r << "," << k.c << " -> " << k.nr << "," << k.nc;
}

TEST(IsLegalMove, EachRule) {
  struct Case {
    const char* what;
    bool rook;
    int side, r, c, nr, nc, pr, pc;
    bool legal;
  };
  // 5 x 7 board: WHITE at (3,3), BLACK unplaced, holes at (2,2) and (1,3),
  // and, for the blocked slide, a hole at (3,6).
  const std::vector<Case> cases = {
      {"step and punch", false, kWhite, 3, 3, 4, 4, 1, 1, true},
      {"destination off the board", false, kWhite, 3, 3, 3, 8, 1, 1, false},
      {"destination row 0", false, kWhite, 3, 3, 0, 3, 1, 1, false},
      {"stays on its square", false, kWhite, 3, 3, 3, 3, 1, 1, false},
      {"king step of two", false, kWhite, 3, 3, 3, 5, 1, 1, false},
      {"king step onto a hole", false, kWhite, 3, 3, 2, 2, 1, 1, false},
      {"rook diagonal", true, kWhite, 3, 3, 4, 4, 1, 1, false},
      {"rook slide", true, kWhite, 3, 3, 3, 5, 1, 1, true},
      {"rook slide over a hole", true, kWhite, 3, 3, 3, 7, 1, 1, false},
      {"rook slide onto a hole", true, kWhite, 3, 3, 1, 3, 1, 1, false},
      {"punch on the destination", false, kWhite, 3, 3, 4, 3, 4, 3, false},
      {"punch the square just left", false, kWhite, 3, 3, 4, 3, 3, 3, true},
      {"punch a hole", false, kWhite, 3, 3, 4, 3, 2, 2, false},
      {"punch nothing", false, kWhite, 3, 3, 4, 3, 0, 0, false},
      {"placement", false, kBlack, 0, 0, 5, 7, 0, 0, true},
      {"placement that punches", false, kBlack, 0, 0, 5, 7, 1, 1, false},
      {"placement onto the other piece", false, kBlack, 0, 0, 3, 3, 0, 0, false},
      {"placement onto a hole", true, kBlack, 0, 0, 2, 2, 0, 0, false},
      {"placement off the board", false, kBlack, 0, 0, 6, 1, 0, 0, false},
  };
  for (const Case& k : cases) {
    const BoardShape s{5, 7, k.rook, false};
    const Position pos = MakePosition(s, {3, 3}, {0, 0}, {{2, 2}, {1, 3}, {3, 6}});
    auto p = PliesFor(s, pos, k.side);
    EXPECT_EQ(IsLegalMove(s, p->board[1], k.side, k.r, k.c, k.nr, k.nc, k.pr, k.pc), k.legal)
        << k.what;
  }
}

TEST(IsLegalMove, PunchingTheOtherPieceIsIllegal) {
  const BoardShape s{4, 6, false, false};
  auto p = PliesFor(s, MakePosition(s, {2, 2}, {4, 6}), kWhite);
  EXPECT_FALSE(IsLegalMove(s, p->board[1], kWhite, 2, 2, 2, 3, 4, 6));
  EXPECT_TRUE(IsLegalMove(s, p->board[1], kWhite, 2, 2, 2, 3, 4, 5));
}

}  // namespace
}  // namespace korvaldo::rules

namespace korvaldo::rules {
namespace {

// The moves that punch the square left, which the listing never offers: one
// for each reachable destination, also where the listing is empty.
TEST(ListMovesPunchingTheSquareLeft, OnePerReachableDestination) {
  struct Case {
    const char* name;
    bool rook;
    Square white;                // WHITE's piece, the side asked for; (0,0): unplaced
    std::vector<Square> empty;   // every other square but BLACK's at (4,1) is a hole
    std::vector<Square> listed;  // the destinations, in board order
    int generated;               // what GenerateMoves lists for WHITE
  };
  const Case cases[] = {
      {"one empty square beside the piece", false, {2, 5}, {{1, 5}}, {{1, 5}}, 0},
      {"two beside it", false, {2, 5}, {{1, 5}, {3, 4}}, {{1, 5}, {3, 4}}, 2},
      {"one beside it and one far off", false, {2, 5}, {{1, 5}, {4, 6}}, {{1, 5}}, 1},
      {"a rook piece never steps diagonally", true, {2, 5}, {{1, 4}}, {}, 0},
      {"a rook piece slides along its row", true, {2, 5}, {{2, 3}, {2, 4}}, {{2, 3}, {2, 4}}, 2},
      {"an unplaced piece places, punching nothing", false, {0, 0}, {{1, 5}}, {}, 1},
  };
  for (const Case& c : cases) {
    const BoardShape s{4, 6, c.rook, false};
    std::vector<Square> holes;
    for (int r = 1; r <= 4; ++r) {
      for (int col = 1; col <= 6; ++col) {
        const Square sq{r, col};
        if (sq != c.white && sq != Square{4, 1} &&
            std::find(c.empty.begin(), c.empty.end(), sq) == c.empty.end())
          holes.push_back(sq);
      }
    }
    auto p = PliesFor(s, MakePosition(s, c.white, {4, 1}, holes), kWhite);
    Rng rng(1);
    EXPECT_EQ(GenerateMoves(s, *p, 1, rng), c.generated) << c.name;
    MoveList list;
    const int n = ListMovesPunchingTheSquareLeft(s, p->board[1], kWhite, list);
    ASSERT_EQ(n, static_cast<int>(c.listed.size())) << c.name;
    for (int i = 1; i <= n; ++i) {
      const Square to = c.listed[static_cast<std::size_t>(i - 1)];
      EXPECT_EQ(list[i], Move::Of(c.white.first, c.white.second, to.first, to.second, c.white.first,
                                  c.white.second))
          << c.name << ", move " << i;
    }
  }
}

}  // namespace
}  // namespace korvaldo::rules
