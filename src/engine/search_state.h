// The state of one search of the computer opponent: the depth limits, the
// per-ply windows and values, the best line, the chosen move and its value,
// the evaluation counter, and the stop request. Plain data; the search reads
// and writes it, the computer's turn and the read-outs look at it.
#pragma once

#include <array>
#include <cstdint>

#include "rules/board.h"

namespace korvaldo::engine {

// Value scale: the side to move wins (its opponent has no move) or loses.
inline constexpr int kWinValue = 32767;
inline constexpr int kLossValue = -32767;

// The deepest iteration; its leaves are at ply kMaxSearchDepth + 1.
inline constexpr int kMaxSearchDepth = 10;
static_assert(kMaxSearchDepth + 1 < rules::kPlies, "the leaves need a ply of their own");

// Why a search was stopped (meaningful while searchAbort is set).
enum class StopReason {
  kNone,        // not stopped by the user (a caller's own budget, say)
  kEsc,         // Esc, no best move accepted
  kAbortGame,   // "!" confirmed: the game is aborted
  kQuit,        // the user confirmed quitting
  kTimeLimit,   // the thinking-time limit: the best move so far
  kAcceptBest,  // Esc, the best move so far accepted
};

struct SearchState {
  int level = 1;           // difficulty 1..9
  int maxDepth = 0;        // depth of the last iteration, worked out at the start
  int iterDepth = 0;       // depth of the iteration in progress
  int currentPly = 0;      // ply of the node in progress; 0 outside the search
  int depthLimit = 0;      // when above 0, no iteration deeper than this (analysis only)
  int completedDepth = 0;  // the deepest iteration that ran to its end

  std::array<int, kMaxSearchDepth + 1> plyAlpha{};  // plies 0..10
  std::array<int, kMaxSearchDepth + 1> plyBeta{};
  std::array<int, kMaxSearchDepth + 1> plyBest{};
  std::array<int, kMaxSearchDepth + 2> plyValue{};  // plies 0..11
  std::array<int, kMaxSearchDepth + 1> plyTry{};
  std::array<rules::Move, kMaxSearchDepth + 1> bestLine{};
  // Whether bestLine from ply 1 on is a line of play, which ends at its
  // first unused move (the ordered search's); else each ply's latest best.
  bool lineOfPlay = false;

  rules::Move chosenMove{};  // field 0 is 0 while no move has been chosen
  int chosenScore = 0;       // plyBest[1] when chosenMove was last written

  // Positions scored in this search. A 64-bit count: a single-precision
  // counter would stop counting at 16,777,216.
  std::int64_t evalCount = 0;
  int pollCountdown = 0;  // moves left before the next keyboard check
  bool searchAbort = false;
  StopReason stopReason = StopReason::kNone;
  std::array<int, 3> mobility{};  // [1], [2]: moves listed for each side at the last node
  int lastDiagLevel = 0;          // diagnostics level read at the last node entered
};

}  // namespace korvaldo::engine
