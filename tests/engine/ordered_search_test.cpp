// The ordered search against the straightforward search: for every iteration
// the same chosen move, chosen value and root value, and the same completed
// depth, on positions of played games on every board, with king moves and
// the rook option, levels 1 to 7, and on won, lost and moveless roots; a
// search stopped at a fixed evaluation count keeps a choice the searches
// agree on; and the table of values does not change what a search finds.
#include "engine/ordered_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "diagram.h"
#include "engine/fast_search.h"
#include "engine/search.h"
#include "rules/board.h"
#include "rules/movegen.h"
#include "search_cases.h"

namespace korvaldo::engine {
namespace {

using korvaldo::testing::Case;
using korvaldo::testing::Cases;
using korvaldo::testing::EndCases;
using korvaldo::testing::ExpectSameResult;
using korvaldo::testing::Fresh;
using korvaldo::testing::Literal;
using korvaldo::testing::Straightforward;

template <class Hooks>
SearchState Ordered(const Case& c, int depthLimit, OrderedTables& tables, Hooks& hooks) {
  rules::Plies plies;
  rules::LoadPosition(c.shape, plies, c.game.position, c.game.sideToMove);
  rules::Rng rng(c.seed);
  SearchState s = Fresh(c, depthLimit);
  OrderedSearchBestMove(c.shape, plies, rng, s, hooks, tables);
  return s;
}

// The line shown beside the board is the chosen move's line of play, on the
// cases of the tables above, capped at cheap depths: the ties, the tests
// and the values taken from the table along it included.
TEST(OrderedSearch, TheBestLineIsTheChosenMovesLineOfPlay) {
  std::vector<Case> cases = Cases(2, 8000);
  for (const Case& c : EndCases()) cases.push_back(c);
  OrderedTables tables(16);
  int lines = 0;
  int deep = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(korvaldo::testing::Describe(c));
    NullHooks hooks;
    const SearchState s = Ordered(c, c.depthLimit, tables, hooks);
    const int length = korvaldo::testing::ExpectLineOfPlay(c, s);
    if (::testing::Test::HasFailure()) return;
    lines += length > 0;
    deep += length >= 3;
  }
  EXPECT_GT(lines, static_cast<int>(cases.size()) / 2);
  EXPECT_GT(deep, static_cast<int>(cases.size()) / 5);
}

// Stops a search at its first keyboard check from a given evaluation count on.
struct StopAtEvals : NullHooks {
  void CheckInterrupt(SearchState& s) {
    if (s.evalCount >= stopAt) {
      s.searchAbort = true;
      s.stopReason = StopReason::kEsc;
    }
  }
  std::int64_t stopAt = 0;
};

TEST(OrderedSearch, EveryIterationChoosesWhatTheStraightforwardSearchChooses) {
#ifdef KORVALDO_SLOW_BUILD
  // The sanitizers make every search far slower: one case in four.
  std::vector<Case> cases = Cases(4, 8000);
#else
  std::vector<Case> cases = Cases(1, 8000);
#endif
  for (const Case& c : EndCases()) cases.push_back(c);
  OrderedTables tables(16);
  korvaldo::testing::Coverage coverage;
  int iterations = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(korvaldo::testing::Describe(c));
    const SearchState whole = Straightforward(c, c.depthLimit);
    // Each iteration as the last one.
    for (int depth = 1; depth <= whole.completedDepth; ++depth) {
      SCOPED_TRACE(::testing::Message() << "iteration " << depth);
      const SearchState a = depth == whole.completedDepth ? whole : Straightforward(c, depth);
      NullHooks hooks;
      const SearchState b = Ordered(c, depth, tables, hooks);
      ExpectSameResult(a, b);
      ++iterations;
    }
    coverage.Add(c, whole);
  }
  // The table reached the cases that matter.
#ifndef KORVALDO_SLOW_BUILD
  EXPECT_GE(coverage.cases, 600);
#endif
  coverage.ExpectTheCasesThatMatter();
  EXPECT_GE(coverage.noMove, 1);
  RecordProperty("iterations", iterations);
}

// A position `moves` moves into a game on the largest board, searched to
// depth 3 (the seeds drawn from `seed`).
Case EarlyLargeBoard(const rules::BoardShape& shape, int moves, std::uint64_t& seed) {
  Case c;
  c.shape = shape;
  c.game = korvaldo::testing::RandomGame(shape, ++seed, moves);
  c.level = 4;
  c.depthLimit = 3;
  c.seed = ++seed;
  return c;
}

TEST(OrderedSearch, FrontierLeavesTakenByClassAgreeWithTheStraightforwardSearch) {
  // A frontier node takes its leaves by class (a punch's place in the two
  // pieces' reach and rings), scores a punch that closes a ring alone and
  // tries its killers before its listing is drawn. Positions where each
  // counts: a ring one square from closed around either piece, pieces on an
  // edge (fewer moves than the cap) and in the open (over it, so that the
  // killers' places in the listing decide), king moves and the rook option.
  struct Diagram {
    korvaldo::testing::Layout layout;
    int depthLimit;
  };
  using korvaldo::testing::FromDiagram;
  const Diagram diagrams[] = {
      {FromDiagram({"W#....", "......", "......", "...B.."}), 3},
      {FromDiagram({"W.....", "#.....", "......", "...B.."}, true), 3},
      {FromDiagram({".###...", ".#W....", ".#..#..", ".......", "....B.."}, true), 2},
      {FromDiagram({".#####..", ".#...#..", ".#.B.#..", ".#...#..", ".####...", ".......W"}), 2},
      {FromDiagram({"........", "..#.....", "...W....", "....B...", ".....#..", "........"}), 2},
      {FromDiagram({"........", "........", "...W....", "....B...", "........", "........"}, true),
       2},
  };
  OrderedTables tables(16);
  std::uint64_t seed = 500;
  for (const Diagram& d : diagrams) {
    for (const int side : {rules::kWhite, rules::kBlack}) {
      Case c;
      c.shape = d.layout.shape;
      c.game.shape = d.layout.shape;
      c.game.position = d.layout.position;
      c.game.sideToMove = side;
      c.level = 4;
      c.depthLimit = d.depthLimit;
      c.seed = ++seed;
      SCOPED_TRACE(::testing::Message()
                   << c.shape.rows << "x" << c.shape.cols
                   << (c.shape.rookOption ? " rook" : " king") << " side " << side);
      for (int depth = 1; depth <= c.depthLimit; ++depth) {
        SCOPED_TRACE(::testing::Message() << "iteration " << depth);
        NullHooks hooks;
        ExpectSameResult(Straightforward(c, depth), Ordered(c, depth, tables, hooks));
      }
    }
  }
  // Early on the largest board nearly every frontier node is over the cap,
  // and its killers often fall on the destination the cap cuts short. (The
  // fast literal search stands in for the straightforward one, too slow
  // this deep here: their agreement is tested with the fast search.)
  for (const bool rook : {false, true}) {
    const rules::BoardShape shape{6, 8, rook, false};
    for (int moves = 2; moves <= 5; ++moves) {
      const Case c = EarlyLargeBoard(shape, moves, seed);
      SCOPED_TRACE(::testing::Message() << (rook ? "6x8 rook" : "6x8 king") << " moves " << moves);
      for (int depth = 2; depth <= c.depthLimit; ++depth) {
        SCOPED_TRACE(::testing::Message() << "iteration " << depth);
        NullHooks hooks;
        ExpectSameResult(Literal(c, depth), Ordered(c, depth, tables, hooks));
      }
    }
  }
}

// The value of root move `move` in iteration `depth`, from the literal search.
int RootValue(const Case& c, int depth, const rules::Move& move) {
  rules::Plies plies;
  rules::LoadPosition(c.shape, plies, c.game.position, c.game.sideToMove);
  rules::Rng rng(c.seed);
  SearchState s = Fresh(c, depth);
  NullHooks hooks;
  FastSearch<NullHooks> search(c.shape, plies, rng, s, hooks);
  (void)search.Prepare();
  const std::uint64_t seed = rng.Next();
  const int n = search.BeginIteration(seed, depth);
  for (int i = 1; i <= n; ++i) {
    if (search.MoveAt(1, i) == move) return search.SearchRootMove(i, kLossValue);
  }
  ADD_FAILURE() << "not a root move";
  return 0;
}

TEST(OrderedSearch, ALeafShownOnThatManyDestinationsIsListedWhateverTheOrder) {
  // Destinations and punch squares of a step on the boards, below, at and
  // over the cap. The listing keeps entries 1..299 and the last candidate;
  // a destination is surely listed whole when all its entries come among
  // the first 299, and that many destinations can be shown on and still miss
  // those only when the others number fewer.
  const int table[][2] = {{3, 46}, {6, 50},  {8, 37},  {8, 38},  {8, 45},  {5, 60}, {8, 46},
                          {7, 47}, {2, 150}, {3, 149}, {13, 23}, {12, 25}, {8, 299}};
  for (const auto& row : table) {
    const int destinations = row[0], per = row[1];
    SCOPED_TRACE(::testing::Message() << destinations << " x " << per);
    const int need = DestinationsToShow(destinations, per);
    if (destinations * per <= rules::kMaxMoves) {
      EXPECT_EQ(need, 1);
      continue;
    }
    int whole = 0;  // places whose entries all come before entry 300
    for (int place = 0; place < destinations; ++place) {
      bool all = true;
      for (int k = 1; k <= per; ++k) all = all && place * per + k < rules::kMaxMoves;
      whole += all ? 1 : 0;
    }
    // Any `need` places hold a whole one; `need` - 1 of them can miss them all.
    EXPECT_GT(need, destinations - whole);
    EXPECT_LE(need - 1, destinations - whole);
  }
}

TEST(OrderedSearch, EveryRootMoveSearchedWithANullWindowAtItsValueBoundsIt) {
  // Each root move of iteration 3, where the root's children have frontier
  // children, searched with the null windows just below and just above its
  // value from the literal search: the first must fail high, the second low,
  // each with a value that bounds the exact one on its side. Early on
  // the largest board the frontier nodes are over the cap, and those that
  // their killers cut off are found without their listings.
  std::uint64_t seed = 7000;
  int probed = 0;
  for (const bool rook : {false, true}) {
    const rules::BoardShape shape{6, 8, rook, false};
    for (int moves = 2; moves <= 8; moves += 2) {
      const Case c = EarlyLargeBoard(shape, moves, seed);
      SCOPED_TRACE(::testing::Message() << (rook ? "6x8 rook" : "6x8 king") << " moves " << moves);
      rules::Plies plies;
      rules::LoadPosition(c.shape, plies, c.game.position, c.game.sideToMove);
      rules::Rng rng(c.seed);
      const std::uint64_t searchSeed = rng.Next();
      SearchState literalState = Fresh(c, 3);
      NullHooks hooks;
      FastSearch<NullHooks> literal(c.shape, plies, rng, literalState, hooks);
      (void)literal.Prepare();
      const int n = literal.BeginIteration(searchSeed, 3);
      SearchState s = Fresh(c, 3);
      OrderedTables tables(14);
      OrderedSearch<NullHooks> ordered(c.shape, plies, rng, s, hooks, tables);
      (void)ordered.Prepare();
      ordered.BeginSearch();
      ordered.BeginIteration(searchSeed, 3);
      ASSERT_EQ(ordered.ListRoot(), n);
      for (int k = 0; k < n; ++k) {
        const OrderedSearch<NullHooks>::Try m = ordered.RootMoves()[k];
        const int exact = literal.SearchRootMove(m.index, kLossValue);
        if (exact <= kLossValue + 1 || exact >= kWinValue - 1) continue;
        SCOPED_TRACE(::testing::Message() << "root move " << m.index << " value " << exact);
        // Failing high, a value is at most the exact one; failing low, at
        // least: at these windows, the exact value itself.
        EXPECT_EQ(ordered.SearchRootMove(m, exact - 1, exact), exact);
        EXPECT_EQ(ordered.SearchRootMove(m, exact, exact + 1), exact);
        ++probed;
      }
    }
  }
  EXPECT_GT(probed, 1000);
}

TEST(OrderedSearch, AStoppedSearchKeepsTheLastIterationsChoiceOrAMoveItHasProvedSince) {
  // Positions whose searches take some thousands of evaluations.
  std::vector<Case> cases;
  std::uint64_t seed = 4000;
  for (const rules::BoardShape shape :
       {rules::BoardShape{6, 8, false, false}, rules::BoardShape{5, 7, true, false},
        rules::BoardShape{4, 6, false, false}}) {
    for (const int phase : {30, 50}) {
      Case c;
      c.shape = shape;
      c.game = korvaldo::testing::RandomGame(shape, ++seed, shape.rows * shape.cols * phase / 100);
      c.level = 4;
      c.depthLimit = 4;
      c.seed = seed;
      cases.push_back(c);
    }
  }
  OrderedTables tables(16);
  int afterFirst = 0, midIteration = 0;
  for (const Case& c : cases) {
    NullHooks quiet;
    const SearchState whole = Ordered(c, c.depthLimit, tables, quiet);
    for (const std::int64_t stopAt : {std::int64_t{0}, std::int64_t{20}, whole.evalCount / 7,
                                      whole.evalCount / 3, whole.evalCount - 1}) {
      SCOPED_TRACE(::testing::Message() << c.shape.rows << "x" << c.shape.cols << " moves "
                                        << c.game.movesPlayed << " stopped at " << stopAt);
      StopAtEvals hooks;
      hooks.stopAt = stopAt;
      const SearchState s = Ordered(c, c.depthLimit, tables, hooks);
      if (!s.searchAbort) {
        // No keyboard check came after the count was reached.
        ExpectSameResult(whole, s);
        continue;
      }
      ASSERT_EQ(s.currentPly, 0);
      ASSERT_LT(s.completedDepth, whole.completedDepth);
      // The same stop, the same search.
      StopAtEvals again;
      again.stopAt = stopAt;
      const SearchState t = Ordered(c, c.depthLimit, tables, again);
      ASSERT_EQ(t.chosenMove, s.chosenMove);
      ASSERT_EQ(t.evalCount, s.evalCount);
      if (s.completedDepth == 0) {
        // Nothing chosen before the first iteration ends, unless it proved a win.
        ASSERT_FALSE(s.chosenMove.InUse() && s.chosenScore != kWinValue);
        continue;
      }
      ++afterFirst;
      // (The fast literal search stands in for the straightforward one here:
      // their agreement is tested with the fast search.)
      const SearchState last = Literal(c, s.completedDepth);
      if (s.chosenMove == last.chosenMove && s.chosenScore == last.chosenScore) continue;
      // A move proved in the iteration stopped: its value there is the one kept.
      ++midIteration;
      ASSERT_TRUE(s.chosenMove.InUse());
      ASSERT_EQ(RootValue(c, s.completedDepth + 1, s.chosenMove), s.chosenScore);
    }
  }
  EXPECT_GT(afterFirst, 4);
  EXPECT_GT(midIteration, 1);
}

// Stops a search at a given keyboard check, as an accepted best move would,
// and keeps the move shown then; records after which check each best move
// was shown.
struct StopAtCheck : NullHooks {
  void CheckInterrupt(SearchState& s) {
    if (++checks != stopAt) return;
    s.searchAbort = true;
    s.stopReason = StopReason::kAcceptBest;
    shownAtStop = shown;
  }
  void ShowBestLine(const SearchState& s, int) {
    shown = s.chosenMove;
    if (checkBeforeShow.empty() || checkBeforeShow.back() != checks) {
      checkBeforeShow.push_back(checks);
    }
  }
  int checks = 0;
  int stopAt = -1;
  rules::Move shown{};
  rules::Move shownAtStop{};
  std::vector<int> checkBeforeShow;
};

// A search stopped while it shows a new best move, the line of play found
// for it included (a node's moves searched for the one of its value), plays
// the move that was on the screen when it was stopped.
TEST(OrderedSearch, AStopWhileANewBestMoveIsShownKeepsTheMoveShownThen) {
  std::vector<Case> cases = Cases(5, 20000);
  cases.erase(std::remove_if(cases.begin(), cases.end(),
                             [](const Case& c) { return c.depthLimit > 0 && c.depthLimit < 4; }),
              cases.end());
  int stops = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(korvaldo::testing::Describe(c));
    StopAtCheck whole;
    // (Fresh tables for each search: the same search checks the keyboard alike.)
    OrderedTables tables(14);
    (void)Ordered(c, c.depthLimit, tables, whole);
    // The last check before each show: in the search of the move, or in
    // finding its line.
    for (const int stopAt : whole.checkBeforeShow) {
      if (stopAt < 1) continue;
      StopAtCheck hooks;
      hooks.stopAt = stopAt;
      OrderedTables fresh(14);
      const SearchState s = Ordered(c, c.depthLimit, fresh, hooks);
      ASSERT_TRUE(s.searchAbort) << "stopped at check " << stopAt;
      ASSERT_EQ(s.chosenMove, hooks.shownAtStop) << "stopped at check " << stopAt;
      ++stops;
    }
  }
  EXPECT_GT(stops, 20);
}

TEST(OrderedSearch, TablesKeptFromEarlierSearchesChangeNothingFound) {
  // The same positions searched with tables fresh and with tables used by
  // searches of other positions, and of the same position, before.
  OrderedTables shared(14);
  std::uint64_t seed = 90;
  for (const rules::BoardShape shape :
       {rules::BoardShape{6, 8, false, false}, rules::BoardShape{6, 8, true, false},
        rules::BoardShape{4, 7, false, false}}) {
    for (int moves = 4; moves <= 20; moves += 8) {
      Case c;
      c.shape = shape;
      c.game = korvaldo::testing::RandomGame(shape, ++seed, moves);
      c.level = 3;
      c.depthLimit = 4;
      c.seed = seed;
      NullHooks hooks;
      OrderedTables fresh(14);
      const SearchState a = Ordered(c, c.depthLimit, fresh, hooks);
      for (int k = 0; k < 2; ++k) {
        const SearchState b = Ordered(c, c.depthLimit, shared, hooks);
        ExpectSameResult(a, b);
      }
    }
  }
}

TEST(OrderedSearch, OnlyAValueKeptAsExactAtTheNodesDepthIsItsExactValue) {
  // The searches on several threads take the values ExactAt gives as they
  // are: a bound kept for a node is none, and an exact value stays when a
  // bound at its depth or a move comes after it.
  using Bound = OrderedTables::Bound;
  Case c;
  c.shape = rules::BoardShape{4, 6, false, false};
  c.game = korvaldo::testing::RandomGame(c.shape, 7, 6);
  c.level = 3;
  c.depthLimit = 3;
  c.seed = 7;
  rules::Plies plies;
  rules::LoadPosition(c.shape, plies, c.game.position, c.game.sideToMove);
  rules::Rng rng(c.seed);
  SearchState s = Fresh(c, c.depthLimit);
  NullHooks hooks;
  OrderedTables tables(10);
  OrderedSearch<NullHooks> search(c.shape, plies, rng, s, hooks, tables);
  (void)search.Prepare();
  search.BeginSearch();
  const int depth = 3;
  search.BeginIteration(1, depth);
  BoardMasks masks;
  BuildMasks(c.shape, masks);
  const std::uint64_t key =
      PositionKey(FromPosition(masks, plies.board[0]), plies.sideAtPly[1], c.shape.rookOption);
  int value = 0;
  EXPECT_FALSE(search.ExactAt(1, value));
  tables.Store(key, depth, 120, kNoSquare, kNoSquare, false, Bound::kAtLeast);
  EXPECT_FALSE(search.ExactAt(1, value));
  tables.Store(key, depth, -80, kNoSquare, kNoSquare, false, Bound::kAtMost);
  EXPECT_FALSE(search.ExactAt(1, value));
  tables.Store(key, depth, 40, kNoSquare, kNoSquare, false, Bound::kExact);
  ASSERT_TRUE(search.ExactAt(1, value));
  EXPECT_EQ(value, 40);
  tables.Store(key, depth, 300, kNoSquare, kNoSquare, false, Bound::kAtLeast);
  tables.Store(key, -1, 0, 5, 6, true);
  ASSERT_TRUE(search.ExactAt(1, value));
  EXPECT_EQ(value, 40);
  // A value for more plies below is none for these.
  tables.Store(key, depth + 1, 10, kNoSquare, kNoSquare, false, Bound::kExact);
  EXPECT_FALSE(search.ExactAt(1, value));
}

}  // namespace
}  // namespace korvaldo::engine
