// Benchmarks of the computer's search and of the static evaluation on a fixed
// set of positions (early, middle and late in a game, with king moves and
// with the rook option), each reporting positions scored per second.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "engine/evaluate.h"
#include "engine/search.h"
#include "rules/board.h"
#include "rules/movegen.h"
#include "straightforward_search.h"

namespace {

using namespace korvaldo;

struct BenchPosition {
  rules::BoardShape shape;
  rules::Position position;
};

// '.' empty, '#' hole, 'W' and 'B' the pieces; WHITE is to move.
BenchPosition Diagram(std::initializer_list<std::string_view> rows, bool rook) {
  BenchPosition p;
  p.shape = {static_cast<int>(rows.size()), static_cast<int>(rows.begin()->size()), rook, false};
  int r = 0;
  for (const std::string_view text : rows) {
    ++r;
    for (int c = 1; c <= p.shape.cols; ++c) {
      const char ch = text[static_cast<std::size_t>(c - 1)];
      p.position.at(r, c) = ch == '#'   ? rules::cellHole
                            : ch == 'W' ? rules::PieceCode(p.shape, rules::kWhite)
                            : ch == 'B' ? rules::PieceCode(p.shape, rules::kBlack)
                                        : rules::cellEmpty;
    }
  }
  return p;
}

const BenchPosition& Position(int index) {
  static const BenchPosition positions[] = {
      // 0: early, king moves, 6 x 8
      Diagram({"........", "..#.....", "...W....", ".....#..", "..B.....", "........"}, false),
      // 1: middle, king moves, 6 x 8
      Diagram({"#..#....", ".#.W.#..", "..#..#..", "#...#..#", ".#.B..#.", "...#...."}, false),
      // 2: late, king moves, 6 x 8
      Diagram({"######.#", ".##B###.", ".W.#.###", "#..##...", "########", "##.#.##."}, false),
      // 3: middle, rook option, 5 x 7
      Diagram({"..#.W..", "#.#...#", ".....#.", "#..B#..", "....#.."}, true),
      // 4: late, rook option, 5 x 8
      Diagram({"#######.", "####...B", "##.W####", "##.#####", ".#.#.##."}, true),
  };
  return positions[index];
}

const char* const kNames[] = {"early/kings", "middle/kings", "late/kings", "middle/rooks",
                              "late/rooks"};

// A whole search at the given level; the same generator seed every time, so
// every run searches the same tree.
void BM_Search(benchmark::State& state) {
  const BenchPosition& p = Position(static_cast<int>(state.range(0)));
  const int level = static_cast<int>(state.range(1));
  rules::Plies plies;
  engine::SearchState s;
  engine::NullHooks hooks;
  std::int64_t evals = 0;
  for (auto _ : state) {
    rules::Rng rng(1);
    s.level = level;
    engine::ClearSearchResult(s);
    rules::LoadPosition(p.shape, plies, p.position, rules::kWhite);
    engine::SearchBestMove(p.shape, plies, rng, s, hooks);
    evals += s.evalCount;
    benchmark::DoNotOptimize(s.chosenMove);
  }
  state.SetLabel(kNames[state.range(0)]);
  state.counters["evals_per_s"] =
      benchmark::Counter(static_cast<double>(evals), benchmark::Counter::kIsRate);
  state.counters["evals"] = static_cast<double>(s.evalCount);
}
BENCHMARK(BM_Search)
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Args({2, 3})
    ->Args({3, 2})
    ->Args({4, 3})
    ->Unit(benchmark::kMillisecond);

// One leaf as the search scores it: both sides' moves listed, then the value.
void BM_Leaf(benchmark::State& state) {
  const BenchPosition& p = Position(static_cast<int>(state.range(0)));
  rules::Plies plies;
  rules::Rng rng(1);
  rules::SetUpPlies(p.shape, plies, p.position, rules::kWhite);
  std::array<int, 3> mobility{};
  for (auto _ : state) {
    plies.sideAtPly[1] = rules::kBlack;
    mobility[2] = rules::GenerateMoves(p.shape, plies, 1, rng);
    plies.sideAtPly[1] = rules::kWhite;
    mobility[1] = rules::GenerateMoves(p.shape, plies, 1, rng);
    benchmark::DoNotOptimize(engine::EvaluatePly(p.shape, plies, 1, mobility));
  }
  state.SetLabel(kNames[state.range(0)]);
  state.counters["evals_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Leaf)->DenseRange(0, 4);

// The numbers a listing's shuffles draw, read ahead from the generator as the
// fast search reads them (a fixed count for each order size): what one costs
// bounds what a node where moves are tried can cost, since its order needs
// every number of every shuffle drawn.
template <int N>
void BM_ShuffleDraws(benchmark::State& state) {
  rules::Rng rng(1);
  std::uint64_t ahead = 0;
  for (auto _ : state) {
    int sum = 0;
    for (int k = 0; k < 2 * N; ++k) {
      sum += rng.RandomIntAhead(ahead + static_cast<std::uint64_t>(k), N);
    }
    ahead += 2 * N;
    benchmark::DoNotOptimize(sum);
  }
  state.counters["draws_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 2.0 * N, benchmark::Counter::kIsRate);
}
BENCHMARK_TEMPLATE(BM_ShuffleDraws, 3);
BENCHMARK_TEMPLATE(BM_ShuffleDraws, 6);
BENCHMARK_TEMPLATE(BM_ShuffleDraws, 8);

}  // namespace

BENCHMARK_MAIN();
