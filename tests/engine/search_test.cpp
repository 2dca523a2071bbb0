// The search: the depth-1 exception for proved wins, the choice kept when an
// iteration proves a loss, ties, a stop in the middle of an iteration, the
// keyboard-check cadence, taking moves back, reproducibility, the halts, and a
// table of search signatures.
#include "engine/search.h"
#include "straightforward_search.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "diagram.h"
#include "random_game.h"

namespace korvaldo::engine {
namespace {

using testing::FromDiagram;
using testing::Layout;

struct Result {
  SearchState state;
  rules::Plies plies;
};

template <class Hooks>
void SearchOn(const Layout& s, int side, int level, std::uint64_t seed, Result& out, Hooks& hooks,
              int depthLimit = 0) {
  rules::Rng rng(seed);
  rules::LoadPosition(s.shape, out.plies, s.position, side);
  out.state.level = level;
  out.state.depthLimit = depthLimit;
  ClearSearchResult(out.state);
  SearchBestMove(s.shape, out.plies, rng, out.state, hooks);
}

Result SearchOn(const Layout& s, int side, int level, std::uint64_t seed, int depthLimit = 0) {
  Result r;
  NullHooks hooks;
  SearchOn(s, side, level, seed, r, hooks, depthLimit);
  return r;
}

// The number of moves the opponent has after side plays m.
int RepliesAfter(const Layout& s, int side, const rules::Move& m) {
  rules::Position next = s.position;
  rules::MakeMove(s.shape, next, side, m.FromRow(), m.FromCol(), m.ToRow(), m.ToCol(), m.PunchRow(),
                  m.PunchCol());
  rules::Plies plies;
  rules::Rng rng(1);
  rules::SetUpPlies(s.shape, plies, next, rules::Opponent(side));
  return rules::GenerateMoves(s.shape, plies, 1, rng);
}

// BLACK in the corner has one way out, (2,2); punching it wins at once.
const Layout kWinInOne = FromDiagram({"B#....", "#.....", "......", ".....W"});

// Two separate regions; whatever WHITE does, four plies deep it runs out of
// moves first, while three plies deep nothing is lost yet.
const Layout kLostInFour = FromDiagram({"######", "#..W..", "B#####", "....##"});

TEST(Search, AWinProvedInTheDepthOneIterationIsChosenAndEndsTheSearch) {
  struct Case {
    int level, maxDepth;
    std::uint64_t seed;
  };
  for (const Case c : {Case{1, 1, 1}, Case{1, 1, 2}, Case{3, 4, 3}, Case{3, 4, 4}}) {
    const Result r = SearchOn(kWinInOne, rules::kWhite, c.level, c.seed);
    const SearchState& s = r.state;
    EXPECT_EQ(s.maxDepth, c.maxDepth) << c.level;
    EXPECT_EQ(s.completedDepth, 1) << c.level;
    EXPECT_EQ(s.plyBest[1], kWinValue);
    EXPECT_EQ(s.chosenScore, kWinValue);
    ASSERT_TRUE(s.chosenMove.InUse());
    EXPECT_EQ(RepliesAfter(kWinInOne, rules::kWhite, s.chosenMove), 0);
    // The win is a cut-off at the root: the moves after it are not scored.
    EXPECT_LE(s.evalCount, r.plies.moveList[1].count);
  }
}

TEST(Search, NoMoveAtTheRootEndsAfterDepthOneWithoutAChoice) {
  const Layout s = FromDiagram({"W#....", "##....", "......", ".....B"});
  const Result r = SearchOn(s, rules::kWhite, 5, 9);
  EXPECT_EQ(r.state.plyBest[1], kLossValue);
  EXPECT_EQ(r.state.completedDepth, 1);
  EXPECT_FALSE(r.state.chosenMove.InUse());
  EXPECT_EQ(r.state.evalCount, 0);
}

TEST(Search, LevelOneEarlyInTheGameScoresEveryRootMoveButChoosesNone) {
  const Layout s =
      FromDiagram({"........", "........", "........", "........", "........", "........"});
  const Result r = SearchOn(s, rules::kWhite, 1, 5);
  EXPECT_EQ(r.state.maxDepth, 1);
  EXPECT_EQ(r.state.evalCount, 48);
  EXPECT_FALSE(r.state.chosenMove.InUse());
  EXPECT_EQ(r.state.chosenScore, 0);
}

TEST(Search, AnIterationInWhichEveryRootMoveLosesKeepsThePreviousChoice) {
  for (const std::uint64_t seed : {1u, 2u, 3u, 4u}) {
    const Result full = SearchOn(kLostInFour, rules::kWhite, 3, seed);
    const Result three = SearchOn(kLostInFour, rules::kWhite, 3, seed, 3);
    EXPECT_EQ(full.state.completedDepth, 4) << seed;
    EXPECT_EQ(full.state.plyBest[1], kLossValue) << seed;
    EXPECT_EQ(three.state.completedDepth, 3) << seed;
    EXPECT_GT(three.state.plyBest[1], kLossValue) << seed;
    ASSERT_TRUE(full.state.chosenMove.InUse()) << seed;
    EXPECT_EQ(full.state.chosenMove, three.state.chosenMove) << seed;
    EXPECT_EQ(full.state.chosenScore, three.state.plyBest[1]) << seed;
  }
}

// Records the value of every root move of every iteration through the node
// result line of the trace, and can stop the search before a given root move.
struct RootRecorder : NullHooks {
  explicit RootRecorder(SearchState& s) : state(s) {}
  int DiagLevel() { return 1; }
  void ShowNodeResult(const SearchState& s, int ply) {
    if (ply == 1) values.push_back({s.iterDepth, s.plyTry[1], s.plyValue[1]});
  }
  void Poll() {
    // Make the keyboard check come now, at the root, before move stopBefore.
    if (StopNow()) state.pollCountdown = 0;
  }
  void CheckInterrupt(SearchState& s) {
    if (StopNow()) s.searchAbort = true;
  }
  [[nodiscard]] bool StopNow() const {
    return state.iterDepth == stopIteration && state.currentPly == 1 &&
           state.plyTry[1] == stopBefore;
  }
  struct RootValue {
    int iteration, index, value;
  };
  SearchState& state;
  std::vector<RootValue> values;
  int stopIteration = 0;
  int stopBefore = 0;
};

// Positions in the middle of a game on small boards, none of them decided
// within three plies, searched in an order that follows the seed.
std::vector<testing::GamePosition> MiddleGames() {
  struct Game {
    rules::BoardShape shape;
    std::uint64_t seed;
    int moves;
  };
  const rules::BoardShape kings{4, 6, false, false};
  const rules::BoardShape rooks{4, 7, true, false};
  std::vector<testing::GamePosition> games;
  for (const Game& g :
       {Game{kings, 11, 10}, Game{kings, 13, 10}, Game{kings, 16, 10}, Game{kings, 17, 10},
        Game{kings, 18, 10}, Game{rooks, 14, 12}, Game{rooks, 16, 12}}) {
    games.push_back(testing::RandomGame(g.shape, g.seed, g.moves));
  }
  return games;
}

TEST(Search, TheChoiceIsTheFirstRootMoveWithTheBestValueOfTheLastIteration) {
  int ties = 0;
  for (const testing::GamePosition& g : MiddleGames()) {
    const Layout s{g.shape, g.position};
    Result r;
    RootRecorder hooks(r.state);
    SearchOn(s, g.sideToMove, 2, 77, r, hooks);
    const SearchState& st = r.state;
    ASSERT_GE(st.completedDepth, 2);
    int bestIndex = 0;
    int bestValue = kLossValue;
    int atBest = 0;
    for (const RootRecorder::RootValue& v : hooks.values) {
      if (v.iteration != st.completedDepth) continue;
      if (v.value > bestValue) bestValue = v.value, bestIndex = v.index, atBest = 0;
      if (v.value == bestValue) ++atBest;
    }
    if (atBest > 1) ++ties;
    ASSERT_GT(bestIndex, 0);
    EXPECT_EQ(st.chosenMove, r.plies.moveList[1][bestIndex]);
    EXPECT_EQ(st.chosenScore, bestValue);
    EXPECT_EQ(st.plyBest[1], bestValue);
  }
  // Ties decide some of these choices, so the rule for them was exercised.
  EXPECT_GT(ties, 0);
}

TEST(Search, AStopAfterTwoRootMovesOfTheThirdIterationKeepsTheBetterOfThem) {
  int secondWon = 0;
  int firstKept = 0;
  for (const testing::GamePosition& g : MiddleGames()) {
    const Layout s{g.shape, g.position};
    Result r;
    RootRecorder hooks(r.state);
    hooks.stopIteration = 3;
    hooks.stopBefore = 3;
    SearchOn(s, g.sideToMove, 2, 5, r, hooks);
    const SearchState& st = r.state;
    EXPECT_TRUE(st.searchAbort);
    EXPECT_EQ(st.completedDepth, 2);
    EXPECT_EQ(st.iterDepth, 3);
    EXPECT_EQ(st.currentPly, 0);
    std::vector<int> third;
    for (const RootRecorder::RootValue& v : hooks.values) {
      if (v.iteration == 3) third.push_back(v.value);
    }
    ASSERT_EQ(third.size(), 2u);
    const int better = third[1] > third[0] ? 2 : 1;
    (better == 2 ? secondWon : firstKept) += 1;
    EXPECT_EQ(st.chosenMove, r.plies.moveList[1][better]);
    EXPECT_EQ(st.chosenScore, third[static_cast<std::size_t>(better - 1)]);
  }
  EXPECT_GT(secondWon, 0);
  EXPECT_GT(firstKept, 0);
}

// Counts the moves tried and notes at which of them the keyboard is checked.
struct PollCounter : NullHooks {
  void Poll() { ++moves; }
  void CheckInterrupt(SearchState&) { checks.push_back(moves); }
  int moves = 0;
  std::vector<int> checks;
};

TEST(Search, TheKeyboardIsCheckedAtTheFirstMoveTriedAndEveryFourthAfter) {
  const testing::GamePosition g = testing::RandomGame({4, 6, false, false}, 11, 10);
  Result r;
  PollCounter hooks;
  SearchOn(Layout{g.shape, g.position}, g.sideToMove, 2, 3, r, hooks);
  ASSERT_GT(hooks.moves, 8);
  ASSERT_EQ(static_cast<int>(hooks.checks.size()), (hooks.moves + 3) / 4);
  for (std::size_t k = 0; k < hooks.checks.size(); ++k) {
    EXPECT_EQ(hooks.checks[k], static_cast<int>(4 * k + 1));
  }
}

TEST(Search, TakingAMoveBackRestoresThePlyExactly) {
  const Layout setups[] = {
      FromDiagram({"......", "......", "......", "......"}),
      FromDiagram({"W.#...", ".#..B.", "......", "#....."}),
      FromDiagram({"W.#...", ".#..B.", "......", "#....."}, true),
      FromDiagram({"..W...#", "...#...", "B......", "..#....", "......."}, true),
  };
  for (const Layout& s : setups) {
    for (const int side : {rules::kWhite, rules::kBlack}) {
      rules::Plies plies;
      rules::Rng rng(4);
      SearchState state;
      NullHooks hooks;
      Search<NullHooks> search(s.shape, plies, rng, state, hooks);
      rules::SetUpPlies(s.shape, plies, s.position, side);
      rules::CopyPly(plies, 2);
      plies.sideAtPly[2] = side;
      const int n = rules::GenerateMoves(s.shape, plies, 2, rng);
      ASSERT_GT(n, 0);
      for (int i = 1; i <= n; ++i) {
        ASSERT_TRUE(search.TryMove(1, 2, i, 0));
        EXPECT_NE(plies.board[2], plies.board[1]);
        search.UndoMove(0, 2, i, 0);
        ASSERT_EQ(plies.board[2], plies.board[1]) << "move " << i;
      }
    }
  }
}

TEST(Search, TheSameSeedGivesTheSameSearch) {
  for (const testing::GamePosition& g : MiddleGames()) {
    const Layout s{g.shape, g.position};
    const Result a = SearchOn(s, g.sideToMove, 2, 1234);
    const Result b = SearchOn(s, g.sideToMove, 2, 1234);
    EXPECT_EQ(a.state.chosenMove, b.state.chosenMove);
    EXPECT_EQ(a.state.chosenScore, b.state.chosenScore);
    EXPECT_EQ(a.state.evalCount, b.state.evalCount);
    EXPECT_EQ(a.state.plyBest[1], b.state.plyBest[1]);
  }
}

// Search signatures: position x level x seed -> chosen move, its value and
// the number of positions scored. A guard against unnoticed changes of the
// search, the listing order or the generator; update it only on purpose.
TEST(Search, SignatureTable) {
  const Layout middle = FromDiagram({"#.W#..", "##B..#", ".#.#..", "..#..."});
  const Layout rooks = FromDiagram({"##.#.#W", "#......", "..B#.##", "#....#."}, true);
  const Layout late =
      FromDiagram({"######.#", ".##B###.", ".W.#.###", "#..##...", "########", "##.#.##."});
  const Layout early = FromDiagram({"..#....", ".....B.", "#.....W", ".......", "......."});
  const Layout lateRooks =
      FromDiagram({"#######.", "####...B", "##.W####", "##.#####", ".#.#.##."}, true);
  struct Case {
    const Layout* layout;
    int level;
    std::uint64_t seed;
    std::array<std::int16_t, 7> move;
    int score;
    std::int64_t evals;
  };
  const Case cases[] = {
      {&middle, 1, 1, {1, 1, 3, 2, 4, 4, 2}, 2200, 373},
      {&middle, 1, 2, {1, 1, 3, 2, 4, 4, 2}, 2200, 310},
      {&middle, 2, 1, {1, 1, 3, 2, 4, 3, 3}, 2000, 3114},
      {&middle, 2, 2, {1, 1, 3, 2, 4, 3, 3}, 2000, 2948},
      {&middle, 3, 1, {1, 1, 3, 2, 4, 3, 3}, 0, 10025},
      {&middle, 3, 2, {1, 1, 3, 2, 4, 3, 3}, 0, 33518},
      {&rooks, 1, 1, {1, 1, 7, 2, 7, 2, 3}, -3902, 518},
      {&rooks, 2, 2, {1, 1, 7, 2, 7, 2, 3}, -2398, 5042},
      {&rooks, 3, 1, {1, 1, 7, 2, 7, 2, 3}, -2398, 38264},
      {&late, 1, 1, {1, 3, 2, 3, 3, 3, 5}, 32767, 38},
      {&late, 3, 2, {1, 3, 2, 3, 3, 3, 5}, 32767, 25},
      {&early, 1, 1, {0, 0, 0, 0, 0, 0, 0}, 0, 120},
      {&lateRooks, 1, 2, {1, 3, 4, 3, 3, 2, 7}, -4, 69},
      {&lateRooks, 2, 1, {1, 3, 4, 3, 3, 2, 6}, 32767, 249},
  };
  for (const Case& c : cases) {
    const Result r = SearchOn(*c.layout, rules::kWhite, c.level, c.seed);
    const std::string name = std::to_string(c.layout->shape.rows) + "x" +
                             std::to_string(c.layout->shape.cols) + " level " +
                             std::to_string(c.level) + " seed " + std::to_string(c.seed);
    EXPECT_EQ(r.state.chosenMove.field, c.move) << name;
    EXPECT_EQ(r.state.chosenScore, c.score) << name;
    EXPECT_EQ(r.state.evalCount, c.evals) << name;
  }
}

void PrintFault(const char* message) {
  std::fprintf(stderr, "halted: %s\n", message);
}

TEST(SearchDeathTest, TakingBackAnEmptyMoveRecordHalts) {
  const Layout s = FromDiagram({"......", "......", "......", "......"});
  EXPECT_DEATH(
      {
        SetFatalHandler(PrintFault);
        rules::Plies plies;
        rules::Rng rng(1);
        SearchState state;
        NullHooks hooks;
        rules::SetUpPlies(s.shape, plies, s.position, rules::kWhite);
        Search<NullHooks>(s.shape, plies, rng, state, hooks).UndoMove(0, 1, 1, 0);
      },
      "halted: search: taking back a move record that holds no move");
}

}  // namespace
}  // namespace korvaldo::engine
