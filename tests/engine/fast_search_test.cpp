// The fast search against the straightforward one: the lazy listing against
// GenerateMoves entry by entry, the counted moves and the static scores
// against full listing, and whole searches (results, the hooks' calls and the
// board images of the trace) against Search on positions of played games.
#include "engine/fast_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/bitboard.h"
#include "engine/evaluate.h"
#include "engine/search.h"
#include "random_game.h"
#include "rules/apply.h"
#include "rules/board.h"
#include "rules/movegen.h"
#include "straightforward_search.h"

namespace korvaldo::engine {
namespace {

using korvaldo::testing::AllShapes;

// A random position: holes with the given chance, each piece placed on a
// square that is not a hole or left unplaced, the piece record as
// LocatePieces writes it.
rules::Position RandomPosition(const rules::BoardShape& shape, double holeChance,
                               std::mt19937& gen) {
  rules::Position pos;
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int r = 1; r <= shape.rows; ++r) {
    for (int c = 1; c <= shape.cols; ++c) {
      if (u(gen) < holeChance) pos.at(r, c) = rules::cellHole;
    }
  }
  for (const int side : {rules::kWhite, rules::kBlack}) {
    if (u(gen) < 0.15) continue;
    const int r = 1 + static_cast<int>(gen() % static_cast<unsigned>(shape.rows));
    const int c = 1 + static_cast<int>(gen() % static_cast<unsigned>(shape.cols));
    if (pos.at(r, c) == rules::cellEmpty) pos.at(r, c) = rules::PieceCode(shape, side);
  }
  rules::Plies plies;
  rules::LoadPosition(shape, plies, pos, rules::kWhite);
  return plies.board[0];
}

// Positions of a game in which each side plays the first move of its listing.
using Played = korvaldo::testing::GamePosition;

// The next numbers of two generators agree (so do their states, for a test).
void ExpectSameStream(rules::Rng a, rules::Rng b) {
  for (int k = 0; k < 4; ++k) ASSERT_EQ(a.Uniform(), b.Uniform());
}

rules::Move MoveOf(const LazyListing& list, const LazyListing::Entry& e) {
  const int from = list.From();
  if (from < 0) return rules::Move::Of(0, 0, RowOf(e.to), ColOf(e.to), 0, 0);
  return rules::Move::Of(RowOf(from), ColOf(from), RowOf(e.to), ColOf(e.to), RowOf(e.punch),
                         ColOf(e.punch));
}

TEST(RngAhead, SkippingAndReadingAheadAgreeWithDrawing) {
  for (const std::uint64_t n : {0u, 1u, 2u, 28u, 1000u}) {
    rules::Rng drawn(99);
    rules::Rng skipped(99);
    for (std::uint64_t k = 0; k < n; ++k) (void)drawn.Uniform();
    skipped.Skip(n);
    ExpectSameStream(drawn, skipped);
  }
  // Every size a listing shuffles, and the largest the generator's bits allow.
  for (const int n : {1, 3, 4, 6, 8, 13, 17, 1 << 20}) {
    rules::Rng drawn(static_cast<std::uint64_t>(n));
    const rules::Rng ahead(static_cast<std::uint64_t>(n));
    for (std::uint64_t k = 0; k < 2000; ++k) {
      ASSERT_EQ(ahead.RandomIntAhead(k, n), drawn.RandomInt(n)) << "n " << n << " draw " << k;
    }
  }
}

TEST(LazyListing, GivesTheListingsEntriesAndLeavesTheGeneratorWhereItDoes) {
  std::mt19937 gen(2024);
  int overCap = 0, placements = 0, flagged = 0, empty = 0, ranked = 0;
  for (const rules::BoardShape& shape : AllShapes()) {
    BoardMasks masks;
    BuildMasks(shape, masks);
    for (int k = 0; k < 240; ++k) {
      const double holes = (k % 8) / 8.0;
      rules::Plies plies;
      const int side = 1 + k % 2;
      rules::SetUpPlies(shape, plies, RandomPosition(shape, holes, gen), side);
      if (k % 37 == 0) plies.board[1].SetNoMoveFlag(1 + (k / 37) % 2, 1), ++flagged;
      const std::uint64_t seed = gen();
      rules::Rng full(seed);
      const int n = rules::GenerateMoves(shape, plies, 1, full);

      const BitBoard b = FromPosition(masks, plies.board[1]);
      rules::Rng lazy(seed);
      LazyListing list;
      ASSERT_EQ(list.List(masks, b, side, lazy), n);
      ExpectSameStream(full, lazy);
      for (int i = 1; i <= n; ++i) {
        ASSERT_EQ(MoveOf(list, list.Next()), plies.moveList[1][i]) << "entry " << i << " of " << n;
        ASSERT_EQ(MoveOf(list, list.Last()), plies.moveList[1][i]);
      }
      // Read out of order, starting with the last entry, each time with the
      // entry after it.
      rules::Rng again(seed);
      LazyListing shuffled;
      (void)shuffled.List(masks, b, side, again);
      std::vector<int> order(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = n - i;
      std::shuffle(order.begin() + (n > 0 ? 1 : 0), order.end(), gen);
      for (const int i : order) {
        ASSERT_EQ(MoveOf(shuffled, shuffled.At(i)), plies.moveList[1][i]) << "entry " << i;
        // Reading goes on from there.
        if (i < n) {
          ASSERT_EQ(MoveOf(shuffled, shuffled.Next()), plies.moveList[1][i + 1]);
        }
      }

      // By destination: each one's punch squares in the listing's order, and
      // each square's place in it, as the full listing has them (the
      // candidates past the cap included, as they would be listed).
      const bool steps = n > 0 && plies.moveList[1][1].FromRow() != 0;
      for (int d = 0; steps && d < shuffled.DestinationCount(); ++d) {
        const int per = shuffled.PerDestination();
        std::array<std::int8_t, kSquareBits> order{};
        shuffled.PunchOrder(d, order.data());
        for (int k = 0; k < per; ++k) {
          const int i = d * per + k + 1;
          if (i < rules::kMaxMoves) {
            const rules::Move& m = plies.moveList[1][i];
            ASSERT_EQ(order[static_cast<std::size_t>(k)], SquareOf(m.PunchRow(), m.PunchCol()))
                << "destination " << d << " punch " << k;
            ASSERT_EQ(SquareOf(m.ToRow(), m.ToCol()), shuffled.DestinationAt(d));
          }
          ASSERT_EQ(shuffled.PunchRank(d, order[static_cast<std::size_t>(k)]), k);
        }
        ++ranked;
      }

      overCap += n == rules::kMaxMoves;
      placements += n > 0 && plies.moveList[1][1].FromRow() == 0;
      empty += n == 0;
    }
  }
  // The table reached the cases that matter.
  EXPECT_GT(overCap, 100);
  EXPECT_GT(placements, 100);
  EXPECT_GT(flagged, 50);
  EXPECT_GT(empty, 100);
  EXPECT_GT(ranked, 1000);
}

TEST(CountedMoves, AgreeWithTheListingAndGiveTheSameStaticScores) {
  std::mt19937 gen(77);
  int scored = 0, lost = 0;
  for (const rules::BoardShape& shape : AllShapes()) {
    BoardMasks masks;
    BuildMasks(shape, masks);
    for (int k = 0; k < 300; ++k) {
      rules::Plies plies;
      rules::SetUpPlies(shape, plies, RandomPosition(shape, (k % 10) / 10.0, gen), rules::kWhite);
      if (k % 41 == 0) plies.board[1].SetNoMoveFlag(rules::kBlack, 1);
      const BitBoard b = FromPosition(masks, plies.board[1]);
      for (const int side : {rules::kWhite, rules::kBlack}) {
        plies.sideAtPly[1] = side;
        rules::Rng rng(static_cast<std::uint64_t>(k));
        const int listed = rules::GenerateMoves(shape, plies, 1, rng);
        ASSERT_EQ(CountMoves(masks, b, side), listed);
        ASSERT_EQ(b.emptyCount, std::popcount(b.empty));
        // The score for the listed count and for counts around the limits.
        for (const int mobility : {listed, 0, 1, 299, 300, 301, 368}) {
          ASSERT_EQ(EvaluateSideBits(masks, b, side, mobility),
                    EvaluateSide(shape, plies.board[1], side, mobility))
              << "side " << side << " mobility " << mobility;
        }
        ++scored;
        lost += listed == 0;
      }
    }
  }
  EXPECT_GT(lost, 500);
  EXPECT_GT(scored - lost, 5000);
}

TEST(CountedMoves, OneMorePunchIsForeseenForEverySquareItCouldHit) {
  // What a leaf below a step reads without making the move: the destinations
  // a piece keeps and the open-space term once one more square is a hole.
  std::mt19937 gen(5);
  int cutSlides = 0, closedRings = 0;
  for (const rules::BoardShape& shape : AllShapes()) {
    BoardMasks masks;
    BuildMasks(shape, masks);
    for (int k = 0; k < 60; ++k) {
      rules::Plies plies;
      rules::SetUpPlies(shape, plies, RandomPosition(shape, (k % 9) / 10.0, gen), rules::kWhite);
      const BitBoard b = FromPosition(masks, plies.board[1]);
      for (const int side : {rules::kWhite, rules::kBlack}) {
        const int at = b.piece[static_cast<std::size_t>(side)];
        Reach reach;
        if (at >= 0) MakeReach(masks, b.empty, at, reach);
        RingProfile rings;
        MakeRingProfile(masks, at < 0 ? kUnplacedCentre : at, b.holes, rings);
        for (SquareSet s = b.empty; s != 0; s &= s - 1) {
          const int punch = std::countr_zero(s);
          BitBoard after = b;
          after.empty &= ~Bit(punch);
          after.holes |= Bit(punch);
          if (at >= 0) {
            const int kept = CountSquares(Destinations(masks, after.empty, at));
            ASSERT_EQ(ReachAfterPunch(reach, punch), kept);
            cutSlides += reach.count - kept > 1;
          }
          const int open = EvaluateSideBits(masks, after, side, 1) - 100;
          ASSERT_EQ(OpenAfterPunch(rings, punch), open) << "square " << punch;
          closedRings += (rings.closing & Bit(punch)) != 0;
        }
      }
    }
  }
  EXPECT_GT(cutSlides, 100);
  EXPECT_GT(closedRings, 100);
}

// Hooks for comparing the two searches: they count the moves tried, and can
// stop the search at a given keyboard check, as Esc would. (Each node lists
// from a stream of its own, so Search's leaf listings change nothing that the
// fast search, which lists nothing there, would see.)
struct Compared : NullHooks {
  explicit Compared(rules::Rng& r) : rng(r) {}
  void Poll() { ++moves; }
  void CheckInterrupt(SearchState& s) {
    if (++checks == stopAtCheck) {
      s.searchAbort = true;
      s.stopReason = StopReason::kEsc;
    }
  }
  rules::Rng& rng;
  long long moves = 0;
  int checks = 0;
  int stopAtCheck = 0;  // 0: never
};

struct Outcome {
  SearchState state;
  long long moves = 0;
  rules::Rng rng;
};

template <template <class> class Engine>
Outcome SearchWith(const rules::BoardShape& shape, const Played& g, int level, std::uint64_t seed,
                   int stopAtCheck) {
  Outcome out;
  rules::Plies plies;
  out.rng.Seed(seed);
  rules::LoadPosition(shape, plies, g.position, g.sideToMove);
  out.state.level = level;
  ClearSearchResult(out.state);
  Compared hooks(out.rng);
  hooks.stopAtCheck = stopAtCheck;
  Engine<Compared>(shape, plies, out.rng, out.state, hooks).SearchBestMove();
  out.moves = hooks.moves;
  return out;
}

TEST(FastSearch, FindsWhatTheStraightforwardSearchFinds) {
  // Early, middle and late positions on every board, king moves and the rook
  // option, levels 1 to 6; a search with a large tree is stopped at a keyboard
  // check (which also tests a stop in the middle of an iteration).
  const int phases[] = {2, 5, 35, 60, 80};  // moves played, in percent of the squares
  int cases = 0, chosen = 0, stopped = 0, proved = 0;
  std::uint64_t seed = 1;
  for (const rules::BoardShape& shape : AllShapes()) {
    const int squares = shape.rows * shape.cols;
    for (const int phase : phases) {
      for (int level = 1; level <= 6; ++level) {
        ++seed;
        const Played g =
            korvaldo::testing::RandomGame(shape, seed, std::max(1, squares * phase / 100));
        const int stopAt = 400 + static_cast<int>(seed % 7) * 100;
        const Outcome slow = SearchWith<Search>(shape, g, level, seed * 7919, stopAt);
        const Outcome fast = SearchWith<FastSearch>(shape, g, level, seed * 7919, stopAt);
        const SearchState& a = slow.state;
        const SearchState& b = fast.state;
        SCOPED_TRACE(::testing::Message()
                     << shape.rows << "x" << shape.cols << (shape.rookOption ? " rook" : " king")
                     << " moves " << g.movesPlayed << " level " << level);
        ASSERT_EQ(b.chosenMove, a.chosenMove);
        ASSERT_EQ(b.chosenScore, a.chosenScore);
        ASSERT_EQ(b.plyBest[1], a.plyBest[1]);
        ASSERT_EQ(b.maxDepth, a.maxDepth);
        ASSERT_EQ(b.evalCount, a.evalCount);
        ASSERT_EQ(b.completedDepth, a.completedDepth);
        ASSERT_EQ(b.searchAbort, a.searchAbort);
        ASSERT_EQ(fast.moves, slow.moves);
        ExpectSameStream(fast.rng, slow.rng);
        ++cases;
        chosen += a.chosenMove.InUse();
        stopped += a.searchAbort;
        proved += !a.searchAbort && std::abs(a.plyBest[1]) == kWinValue;
      }
    }
  }
  EXPECT_GE(cases, 500);
  EXPECT_GT(chosen, cases / 2);
  EXPECT_GT(stopped, 50);
  EXPECT_GT(cases - stopped, 200);
  EXPECT_GT(proved, 20);
}

// Writes down every call of the hooks with its arguments, the board images
// included, with the diagnostics level switched on part way.
struct Recorder : Compared {
  using Compared::Compared;
  void Note(const std::string& s) { log.push_back(s); }
  int DiagLevel() {
    const int level = ++entries < switchAt ? 0 : diag;
    Note("diag " + std::to_string(level));
    return level;
  }
  void DiscardKeys() { Note("discard"); }
  void Poll() {
    Compared::Poll();
    Note("poll");
  }
  void CheckInterrupt(SearchState& s) {
    Compared::CheckInterrupt(s);
    Note("check");
  }
  void OnEvaluated(const SearchState& s) {
    std::ostringstream o;
    o << "eval " << s.evalCount << " " << s.plyValue[static_cast<std::size_t>(s.currentPly)] << " "
      << s.mobility[1] << " " << s.mobility[2];
    Note(o.str());
  }
  void ClearBestLine() { Note("clear"); }
  void ShowBestLine(const SearchState& s, int last) {
    std::ostringstream o;
    o << "best " << last << " " << s.plyBest[1];
    for (int p = 1; p <= last; ++p) {
      for (const auto f : s.bestLine[static_cast<std::size_t>(p)].field) o << " " << f;
    }
    Note(o.str());
  }
  void ShowPlyBoard(const rules::Position& b) {
    std::ostringstream o;
    o << "board";
    for (const auto& row : b.cell) {
      for (const auto v : row) o << " " << v;
    }
    Note(o.str());
  }
  void TraceMove(const SearchState&, int flag, int ply, int side, int index, int count, int r,
                 int c, int nr, int nc, bool ok) {
    std::ostringstream o;
    o << "trace " << flag << " " << ply << " " << side << " " << index << "/" << count << " " << r
      << "," << c << "->" << nr << "," << nc << " " << ok;
    Note(o.str());
  }
  void ShowWindow(const SearchState& s, int p) {
    const auto i = static_cast<std::size_t>(p);
    Note("window " + std::to_string(p) + " " + std::to_string(s.plyAlpha[i]) + " " +
         std::to_string(s.plyBeta[i]));
  }
  void ShowNodeResult(const SearchState& s, int p) {
    const auto i = static_cast<std::size_t>(p);
    Note("result " + std::to_string(p) + " " + std::to_string(s.plyValue[i]) + " " +
         std::to_string(s.plyAlpha[i]) + " " + std::to_string(s.plyBeta[i]) + " " +
         std::to_string(s.plyBest[i]));
  }
  void HighlightTrace(int mode, int ply) {
    Note("highlight " + std::to_string(mode) + " " + std::to_string(ply));
  }
  void ReportProblem(int, int, int, int, int, int, int, int, int, int) { Note("problem"); }
  void WaitKey() { Note("wait"); }

  std::vector<std::string> log;
  int entries = 0;
  int switchAt = 0;  // node entries before the trace comes on
  int diag = 1;
};

template <template <class> class Engine>
std::vector<std::string> Trace(const rules::BoardShape& shape, const Played& g, int level, int diag,
                               int switchAt) {
  rules::Plies plies;
  rules::Rng rng(31);
  rules::LoadPosition(shape, plies, g.position, g.sideToMove);
  SearchState state;
  state.level = level;
  ClearSearchResult(state);
  Recorder hooks(rng);
  hooks.diag = diag;
  hooks.switchAt = switchAt;
  hooks.stopAtCheck = 3000;
  Engine<Recorder>(shape, plies, rng, state, hooks).SearchBestMove();
  return hooks.log;
}

TEST(FastSearch, MakesTheSameCallsOfTheHooksWithTheSameBoards) {
  struct Case {
    rules::BoardShape shape;
    int moves, level, diag, switchAt;
  };
  const Case cases[] = {
      {{4, 6, false, false}, 1, 2, 1, 0},    // a placement at the root
      {{4, 6, false, false}, 14, 3, 1, 0},   // late: wins and losses in the tree
      {{4, 6, false, false}, 10, 2, 2, 50},  // the key waits, switched on mid-search
      {{5, 7, true, false}, 8, 3, 1, 200},   // slides
      {{6, 8, false, false}, 30, 2, 1, 0},  {{4, 7, true, true}, 2, 1, 1, 0},
  };
  for (const Case& c : cases) {
    const Played g = korvaldo::testing::RandomGame(c.shape, 5, c.moves);
    const std::vector<std::string> slow = Trace<Search>(c.shape, g, c.level, c.diag, c.switchAt);
    const std::vector<std::string> fast =
        Trace<FastSearch>(c.shape, g, c.level, c.diag, c.switchAt);
    ASSERT_GT(slow.size(), 100u);
    ASSERT_EQ(fast.size(), slow.size()) << c.shape.rows << "x" << c.shape.cols;
    for (std::size_t k = 0; k < slow.size(); ++k) ASSERT_EQ(fast[k], slow[k]) << "call " << k;
  }
}

}  // namespace
}  // namespace korvaldo::engine
