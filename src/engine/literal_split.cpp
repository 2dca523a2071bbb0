// The literal order's search on several threads: the workers' part, and the
// caller's thread taking the results of the root's moves, and of the
// eldest's, in the listing's order.
#include "engine/literal_split.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "engine/fast_search.h"
#include "engine/pool_hooks.h"
#include "engine/search_pool.h"

namespace korvaldo::engine::pool {

namespace {

// Below the root, a node's head move is split one ply further down when the
// subtrees of its moves are guessed to take so many evaluations (some
// milliseconds), or more: below that, handing them out costs more than it
// gains.
constexpr double kSplitEvals = 50000;

}  // namespace

// A searcher with the tables of its own: a copy of the position, its state.
struct LiteralSplit::Worker {
  explicit Worker(WorkerHooks h) : hooks(h) {}
  rules::BoardShape shape{};
  rules::Plies plies{};
  rules::Rng rng;  // never drawn from: the split search gets its seed
  SearchState state{};
  WorkerHooks hooks;
  FastSearch<WorkerHooks> search{shape, plies, rng, state, hooks};
  // For every ply below the root: the split whose node BeginMoveAt made
  // there last (-1: none, or one since made over).
  std::array<int, kMaxSearchDepth + 2> built{};
  BriefSeen seen;
  std::array<int, kMaxSearchDepth + 2> pathMove{};
  std::array<int, kMaxSearchDepth + 2> pathGen{};
};

// The caller's own view of the root: the depth rules and the root's listing.
struct LiteralSplit::Lead {
  rules::BoardShape shape{};
  rules::Plies plies{};
  rules::Rng rng;
  SearchState state{};
  NullHooks hooks;
  FastSearch<NullHooks> search{shape, plies, rng, state, hooks};
};

LiteralSplit::LiteralSplit(Crew& crew)
    : crew_(crew),
      threads_(crew.Threads()),
      lead_(std::make_unique<Lead>()),
      splits_(std::make_unique<std::array<Split, kMaxSearchDepth + 1>>()) {
  workers_.reserve(static_cast<std::size_t>(threads_));
  for (int k = 0; k < threads_; ++k) workers_.push_back(std::make_unique<Worker>(crew.HooksFor(k)));
}

LiteralSplit::~LiteralSplit() = default;

int LiteralSplit::TakePlyLocked() const {
  if (!active_) return 0;
  for (int p = deepest_; p >= 2; --p) {
    const Split& split = (*splits_)[static_cast<std::size_t>(p)];
    if (split.open && split.queued > 0) return p;
  }
  return root_.queued > 0 ? 1 : 0;
}

void LiteralSplit::RunNext(int worker, std::unique_lock<std::mutex>& lock) {
  Worker& w = *workers_[static_cast<std::size_t>(worker)];
  // The deepest node of the line the results are taken along comes first;
  // in a node, the first move in the listing's order that waits.
  const int ply = TakePlyLocked();
  Split& split = ply == 1 ? root_ : (*splits_)[static_cast<std::size_t>(ply)];
  int k = 1;
  while (split.slots[static_cast<std::size_t>(k)].state != Slot::State::kQueued) ++k;
  Slot& slot = split.slots[static_cast<std::size_t>(k)];
  const int gen = Crew::Take(slot, worker);
  --split.queued;
  const int alpha = slot.alpha;
  const int beta = split.beta;
  // The line from the root to the node.
  for (int q = 2; q <= ply; ++q) {
    const Split& above = (*splits_)[static_cast<std::size_t>(q)];
    w.pathMove[static_cast<std::size_t>(q)] = above.move;
    w.pathGen[static_cast<std::size_t>(q)] = above.gen;
  }
  const BriefSeen::News news = w.seen.TakeIn(brief_, w.shape, w.plies, w.state);
  lock.unlock();

  if (news.search) {
    (void)w.search.Prepare();
    w.hooks.before = 0;
  }
  if (news.iteration) {
    (void)w.search.BeginIteration(news.seed, news.depth);
    w.built.fill(-1);
  }
  int value = 0;
  if (ply == 1) {
    value = w.search.SearchRootMove(k, alpha);
    // It went through the nodes below the root.
    w.built.fill(-1);
  } else {
    for (int q = 2; q <= ply; ++q) {
      const auto at = static_cast<std::size_t>(q);
      if (w.built[at] == w.pathGen[at]) continue;
      (void)w.search.BeginMoveAt(q - 1, w.pathMove[at]);
      w.built[at] = w.pathGen[at];
      std::fill(w.built.begin() + q + 1, w.built.end(), -1);
    }
    value = w.search.SearchMoveAt(ply, k, alpha, beta);
    std::fill(w.built.begin() + ply + 1, w.built.end(), -1);
  }
  w.hooks.before += w.state.evalCount;
  w.hooks.work->store(w.hooks.before, std::memory_order_relaxed);

  lock.lock();
  if (Crew::Finish(slot, gen, w.state.searchAbort)) {
    slot.value = value;
    slot.evals = w.state.evalCount;
    slot.line = w.state.bestLine;
  }
}

void LiteralSplit::QueueLocked(Split& split, int k, int alpha) {
  if (crew_.QueueLocked(split.slots[static_cast<std::size_t>(k)], alpha, split.beta)) {
    ++split.queued;
  }
}

void LiteralSplit::DropLocked(Split& split, int k) {
  if (crew_.DropLocked(split.slots[static_cast<std::size_t>(k)])) --split.queued;
}

void LiteralSplit::DropAfterLocked(Split& split, int k) {
  for (int j = k + 1; j <= split.count; ++j) DropLocked(split, j);
}

void LiteralSplit::StopAllLocked(std::unique_lock<std::mutex>& lock) {
  crew_.StopLocked(lock, [&] {
    for (int p = deepest_; p >= 2; --p) {
      Split& split = (*splits_)[static_cast<std::size_t>(p)];
      DropAfterLocked(split, 0);
      split.open = false;
    }
    deepest_ = 1;
    DropAfterLocked(root_, 0);
    active_ = false;
  });
}

bool LiteralSplit::WaitDone(const Slot& slot, SearchState& s, SearchObserver& observer,
                            std::int64_t counted, std::unique_lock<std::mutex>& lock) {
  if (crew_.WaitDone(
          slot, s, observer, [&] { return std::max(counted, crew_.WorkDone()); }, lock)) {
    return true;
  }
  StopAllLocked(lock);
  return false;
}

void LiteralSplit::OpenLocked(Split& split, int count, int beta) {
  split.count = count;
  split.beta = beta;
  split.queued = 0;
  for (int j = 1; j <= count; ++j) {
    Slot& slot = split.slots[static_cast<std::size_t>(j)];
    ++slot.gen;
    slot.state = Slot::State::kIdle;
  }
}

bool LiteralSplit::TakeInOrder(int p, Split& split, int alpha, bool deeper, int ahead,
                               SearchState& s, SearchObserver& observer, std::int64_t& counted,
                               std::unique_lock<std::mutex>& lock, int& value) {
  Lead& lead = *lead_;
  const int m = split.count;
  const int beta = split.beta;
  const int mostAhead = kMovesAheadPerThread * threads_;
  int nodeAlpha = alpha;
  int best = kLossValue;
  int handedOut = 0;
  for (int next = 1; next <= m;) {
    Slot& slot = split.slots[static_cast<std::size_t>(next)];
    int v = 0;
    // A move that no worker has in hand with the right bound is split: the
    // eldest always, and the move after each raise of the bound, which is
    // as likely as not to raise it again and so to need all its moves.
    const bool inHand = (slot.state == Slot::State::kRunning || slot.state == Slot::State::kDone) &&
                        slot.alpha == nodeAlpha;
    if (deeper && !inHand) {
      DropLocked(split, next);
      lock.unlock();
      int below = 0;
      const bool whole = SplitNode(p + 1, next, -beta, -nodeAlpha, s, observer, counted, below);
      lock.lock();
      if (!whole) return false;
      v = -below;
    } else {
      if (slot.state == Slot::State::kIdle) {
        // The eldest brother first, alone.
        QueueLocked(split, next, nodeAlpha);
        handedOut = std::max(handedOut, next);
        crew_.WakeOne();
      }
      if (!WaitDone(slot, s, observer, counted, lock)) return false;
      // Searched with a bound that has changed since: again, with the right one.
      if (slot.alpha != nodeAlpha) {
        QueueLocked(split, next, nodeAlpha);
        crew_.WakeOne();
        continue;
      }
      slot.state = Slot::State::kIdle;
      counted += slot.evals;
      // What the subtree recorded below the node stands in the best line, as
      // it would after the one-thread search had searched it.
      for (int q = p + 1; q <= kMaxSearchDepth; ++q) {
        const rules::Move& line = slot.line[static_cast<std::size_t>(q)];
        if (line.InUse()) s.bestLine[static_cast<std::size_t>(q)] = line;
      }
      v = slot.value;
    }
    if (p == 1) {
      s.plyTry[1] = next;
      s.plyValue[1] = v;
    }
    if (v > best) {
      best = v;
      s.bestLine[static_cast<std::size_t>(p)] = lead.search.MoveAt(p, next);
      if (p == 1) {
        s.plyBest[1] = best;
        if (RootBestIsChosen(s)) {
          s.chosenMove = s.bestLine[1];
          s.chosenScore = best;
          lock.unlock();
          s.evalCount = std::max(counted, crew_.WorkDone());
          observer.ShowBestLine(s, s.iterDepth - 1);
          lock.lock();
        }
      }
    }
    // A cut-off; at the root, a proved win: the one-thread search tries no
    // further move.
    if (best >= beta) break;
    const bool raised = best > nodeAlpha;
    if (raised) {
      nodeAlpha = best;
      if (p == 1) s.plyAlpha[1] = best;
      // Every later move handed out waits for, or was searched with, the old bound.
      for (int j = next + 1; j <= std::min(m, handedOut); ++j) {
        if (split.slots[static_cast<std::size_t>(j)].state != Slot::State::kIdle) {
          QueueLocked(split, j, nodeAlpha);
        }
      }
    }
    ++next;
    // So many moves at most are searched ahead of the one the results are
    // taken at, which bounds the work a raised bound makes void.
    ahead = std::min(mostAhead, 2 * ahead);
    for (int j = std::max(next, handedOut + 1); j <= std::min(m, next + ahead - 1); ++j) {
      QueueLocked(split, j, nodeAlpha);
      handedOut = j;
    }
    if (deeper && raised && next <= m) DropLocked(split, next);
    crew_.WakeAll();
  }
  DropAfterLocked(split, 0);
  value = best;
  return true;
}

bool LiteralSplit::SplitNode(int p, int k, int alpha, int beta, SearchState& s,
                             SearchObserver& observer, std::int64_t& counted, int& value) {
  const int m = lead_->search.BeginMoveAt(p - 1, k);
  if (m < 1) {
    // The side to move has no move there.
    value = kLossValue;
    return true;
  }
  // The head move is split a ply further down where its subtree pays for it.
  const bool deeper = p + 1 < kMaxSearchDepth && s.iterDepth >= p + 2 &&
                      subtreeGuess_[static_cast<std::size_t>(p + 2)] >= kSplitEvals;
  std::unique_lock lock(crew_.Mutex());
  Split& split = (*splits_)[static_cast<std::size_t>(p)];
  ++split.gen;
  split.move = k;
  OpenLocked(split, m, beta);
  split.open = true;
  deepest_ = p;
  // Such a node is cut off after a few moves as often as not: the moves
  // handed out ahead grow from one, doubling with every move taken.
  if (!TakeInOrder(p, split, alpha, deeper, 1, s, observer, counted, lock, value)) return false;
  split.open = false;
  deepest_ = p - 1;
  return true;
}

bool LiteralSplit::RunIteration(int n, SearchState& s, SearchObserver& observer,
                                std::int64_t& counted) {
  // The root's window, as the one-thread search sets it.
  s.plyBeta[1] = kWinValue;
  s.plyAlpha[1] = kLossValue;
  s.plyBest[1] = kLossValue;
  if (n < 1) {
    s.plyValue[1] = kLossValue;
    return true;
  }
  std::unique_lock lock(crew_.Mutex());
  brief_.BeginIteration(s.iterDepth);
  OpenLocked(root_, n, kWinValue);
  active_ = true;
  // From 3 plies on the eldest is searched move by move: the others wait for
  // its bound, and it is the largest subtree of all. The young brothers go
  // out once the eldest has given the bound, as many as the threads can
  // take from the start.
  int best = kLossValue;
  if (!TakeInOrder(1, root_, kLossValue, s.iterDepth >= 3, kMovesAheadPerThread * threads_, s,
                   observer, counted, lock, best)) {
    return false;
  }
  s.plyValue[1] = s.plyBest[1];
  active_ = false;
  crew_.WaitIdleLocked(lock);
  return true;
}

void LiteralSplit::Search(const rules::BoardShape& shape, rules::Plies& plies, rules::Rng& rng,
                          SearchState& s, SearchObserver& observer) {
  Lead& lead = *lead_;
  lead.shape = shape;
  lead.plies.board[0] = plies.board[0];
  lead.plies.sideAtPly = plies.sideAtPly;
  lead.state.level = s.level;
  lead.state.depthLimit = s.depthLimit;
  const int lastDepth = lead.search.Prepare();
  s.maxDepth = lead.state.maxDepth;
  s.completedDepth = 0;
  const std::uint64_t seed = StartSearch(s, observer, rng);
  {
    const std::lock_guard lock(crew_.Mutex());
    brief_.BeginSearch(shape, plies, s, seed);
    crew_.ResetWorkLocked();
    crew_.ServeLocked(this);
  }
  try {
    SearchIterations(lastDepth, seed, s, observer);
  } catch (...) {
    // The observer's events may end the run from inside the search (a
    // request to terminate): the workers are stopped before it goes on.
    std::unique_lock lock(crew_.Mutex());
    StopAllLocked(lock);
    crew_.ServeLocked(nullptr);
    throw;
  }
  const std::lock_guard lock(crew_.Mutex());
  crew_.ServeLocked(nullptr);
}

void LiteralSplit::SearchIterations(int lastDepth, std::uint64_t seed, SearchState& s,
                                    SearchObserver& observer) {
  Lead& lead = *lead_;
  // The first keyboard check comes before any move is tried.
  observer.Poll(s);
  crew_.StartPolls();
  std::int64_t counted = 0;
  // The evaluations of each iteration.
  std::array<std::int64_t, kMaxSearchDepth + 1> iterationEvals{};
  if (s.searchAbort) return;
  RunIterations(s, lastDepth, [&](int depth) {
    // How many evaluations a subtree below each ply will take, guessed from
    // the iterations before: as many as the whole iteration of its height.
    for (int q = 1; q <= kMaxSearchDepth + 1; ++q) {
      const int height = depth - q + 1;
      subtreeGuess_[static_cast<std::size_t>(q)] =
          height >= 1 && height < depth
              ? static_cast<double>(iterationEvals[static_cast<std::size_t>(height)])
              : 0.0;
    }
    const std::int64_t before = counted;
    const int n = lead.search.BeginIteration(seed, depth);
    s.currentPly = 0;
    if (!RunIteration(n, s, observer, counted)) return false;
    iterationEvals[static_cast<std::size_t>(depth)] = counted - before;
    s.evalCount = counted;
    return true;
  });
  s.currentPly = 0;
  s.evalCount = counted;
}

}  // namespace korvaldo::engine::pool
