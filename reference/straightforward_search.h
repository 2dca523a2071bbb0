// The straightforward search: iterative-deepening negamax with an
// alpha-beta window over the per-ply board images, in the random order of the
// move listing, leaves scored by the static evaluation, every move listed and
// made on the boards as the rules describe it. The game plays the fast and the
// ordered searches; this one is the reference the tests and benchmarks hold
// them to, and no game code includes it. Hooks as in engine/search.h.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

#include "engine/evaluate.h"
#include "engine/fatal.h"
#include "engine/node_stream.h"
#include "engine/search.h"
#include "engine/search_state.h"
#include "rules/apply.h"
#include "rules/board.h"
#include "rules/movegen.h"

namespace korvaldo::engine {

// One search over plies (ply 0 loaded with LoadPosition, so ply 1 is the
// side to move). It draws one number from rng, the seed of its nodes'
// listing streams (node_stream.h): the same generator state gives the same
// move, value and evaluation count.
template <class Hooks>
class Search {
 public:
  Search(const rules::BoardShape& shape, rules::Plies& plies, rules::Rng& rng, SearchState& state,
         Hooks& hooks)
      : shape_(shape), plies_(plies), rng_(rng), s_(state), hooks_(hooks) {}

  // Runs every iteration; leaves the result in chosenMove / chosenScore (the
  // caller has cleared them), the root's value in plyBest[1], currentPly 0.
  void SearchBestMove() {
    const int lastDepth = LastIterationDepth(shape_, plies_.board[0], s_);
    const std::uint64_t searchSeed = StartSearch(s_, hooks_, rng_);
    RunIterations(s_, lastDepth, [&](int depth) {
      key_[1] = RootKey(searchSeed, depth);
      SearchNode();
      return !s_.searchAbort;
    });
  }

  // Searches one node at the ply below currentPly.
  void SearchNode() {
    if (s_.searchAbort) return;
    // This node keeps the level it reads now for all its trace output.
    const int diag = hooks_.DiagLevel();
    s_.lastDiagLevel = diag;
    const int p = ++s_.currentPly;
    rules::CopyPly(plies_, p);
    if (diag > 0) hooks_.ShowPlyBoard(Board(p));

    const int side = plies_.sideAtPly[Ix(p)];
    rules::Rng stream(key_[Ix(p)]);
    const int count = rules::GenerateMoves(shape_, plies_, p, stream);
    s_.mobility[Ix(side)] = count;
    if (count < 1) Board(p).SetNoMoveFlag(side, 1);

    if (s_.iterDepth < p) {
      // A leaf: count the opponent's moves too, and score the position.
      const int other = rules::Opponent(side);
      plies_.sideAtPly[Ix(p)] = other;
      const int otherCount = rules::GenerateMoves(shape_, plies_, p, stream);
      s_.mobility[Ix(other)] = otherCount;
      if (otherCount < 1) Board(p).SetNoMoveFlag(other, 1);
      plies_.sideAtPly[Ix(p)] = side;
      s_.plyValue[Ix(p)] = EvaluatePly(shape_, plies_, p, s_.mobility);
      ++s_.evalCount;
      hooks_.OnEvaluated(s_);
      Exit(diag);
      return;
    }

    OpenNodeWindow(s_, p);
    if (count < 1) {
      s_.plyValue[Ix(p)] = kLossValue;
      Exit(diag);
      return;
    }

    for (int i = 1; i <= count; ++i) {
      s_.plyTry[Ix(p)] = i;
      if (MoveTried(s_, hooks_)) {
        Exit(diag);
        return;
      }
      (void)TryMove(1, p, i, diag);
      if (diag > 0) hooks_.ShowWindow(s_, p);
      key_[Ix(p + 1)] = ChildKey(key_[Ix(p)], i);
      SearchNode();
      s_.plyValue[Ix(p)] = -s_.plyValue[Ix(p + 1)];
      UndoMove(0, p, i, diag);
      // A value found while stopping is not used.
      if (s_.searchAbort) {
        Exit(diag);
        return;
      }
      // Only a strictly better value replaces the best: the move tried first
      // keeps a tie, and a lost move never becomes the best.
      if (s_.plyValue[Ix(p)] > s_.plyBest[Ix(p)]) {
        s_.plyBest[Ix(p)] = s_.plyValue[Ix(p)];
        RecordBest(p, i);
      }
      if (diag > 0) hooks_.ShowNodeResult(s_, p);
      if (s_.plyBest[Ix(p)] >= s_.plyBeta[Ix(p)]) break;
      if (s_.plyBest[Ix(p)] > s_.plyAlpha[Ix(p)]) s_.plyAlpha[Ix(p)] = s_.plyBest[Ix(p)];
    }
    // The best value found, which may lie outside the window.
    s_.plyValue[Ix(p)] = s_.plyBest[Ix(p)];
    Exit(diag);
  }

  // Checks entry i of ply p's list and, when legal, makes it on ply p itself.
  bool TryMove(int flag, int p, int i, int diag) {
    const int side = plies_.sideAtPly[Ix(p)];
    const rules::Move& m = plies_.moveList[Ix(p)][i];
    rules::Position& board = Board(p);
    const bool ok = rules::IsLegalMove(shape_, board, side, m.FromRow(), m.FromCol(), m.ToRow(),
                                       m.ToCol(), m.PunchRow(), m.PunchCol());
    if (diag > 0 && flag == 1) {
      hooks_.TraceMove(s_, flag, p, side, i, plies_.moveList[Ix(p)].count, m.FromRow(), m.FromCol(),
                       m.ToRow(), m.ToCol(), ok);
    }
    if (ok) {
      rules::MakeMove(shape_, board, side, m.FromRow(), m.FromCol(), m.ToRow(), m.ToCol(),
                      m.PunchRow(), m.PunchCol());
      if (diag > 0 && flag == 1) {
        hooks_.ShowPlyBoard(board);
        if (diag == 2) hooks_.WaitKey();
      }
    } else if (diag > 0) {
      hooks_.ReportProblem(side, p, i, plies_.moveList[Ix(p)].count, m.FromRow(), m.FromCol(),
                           m.ToRow(), m.ToCol(), board.at(m.FromRow(), m.FromCol()),
                           board.at(m.ToRow(), m.ToCol()));
      hooks_.ShowPlyBoard(board);
      hooks_.WaitKey();
    }
    return ok;
  }

  // Takes entry i of ply p's list back: its three squares and the piece
  // record come back from ply p - 1; every other cell never changed.
  void UndoMove(int flag, int p, int i, int diag) {
    const rules::Move& m = plies_.moveList[Ix(p)][i];
    if (m.field[0] < 1) Fatal("search: taking back a move record that holds no move");
    if (diag > 0) hooks_.HighlightTrace(flag == 1 ? 1 : 0, p);
    rules::Position& board = Board(p);
    const rules::Position& above = Board(p - 1);
    const int squares[3][2] = {
        {m.FromRow(), m.FromCol()}, {m.ToRow(), m.ToCol()}, {m.PunchRow(), m.PunchCol()}};
    for (const auto& sq : squares) {
      if (rules::IsOnBoard(shape_, sq[0], sq[1])) board.at(sq[0], sq[1]) = above.at(sq[0], sq[1]);
    }
    for (int c = 1; c <= 6; ++c) board.at(0, c) = above.at(0, c);
    if (diag > 0) hooks_.ShowPlyBoard(board);
  }

  // Stores entry i of ply p's list as that ply's best move; at the root it
  // becomes the chosen move, except in the depth-1 iteration unless that
  // proved a win or a loss.
  void RecordBest(int p, int i) {
    const bool atRoot = p == 1 && RootBestIsChosen(s_);
    s_.bestLine[Ix(p)] = plies_.moveList[Ix(p)][i];
    if (atRoot) {
      s_.chosenMove = plies_.moveList[1][i];
      s_.chosenScore = s_.plyBest[1];
      hooks_.ShowBestLine(s_, s_.iterDepth - 1);
    }
  }

 private:
  static constexpr std::size_t Ix(int i) { return static_cast<std::size_t>(i); }
  rules::Position& Board(int p) { return plies_.board[Ix(p)]; }

  void Exit(int diag) {
    --s_.currentPly;
    if (diag > 0) hooks_.ShowPlyBoard(Board(s_.currentPly));
  }

  const rules::BoardShape& shape_;
  rules::Plies& plies_;
  rules::Rng& rng_;
  SearchState& s_;
  Hooks& hooks_;
  // The stream key of the node at each ply of the line being searched.
  std::array<std::uint64_t, rules::kPlies> key_{};
};

// Runs the whole search on the position loaded in ply 0 (see Search).
template <class Hooks>
void SearchBestMove(const rules::BoardShape& shape, rules::Plies& plies, rules::Rng& rng,
                    SearchState& state, Hooks& hooks) {
  Search<Hooks>(shape, plies, rng, state, hooks).SearchBestMove();
}

}  // namespace korvaldo::engine
