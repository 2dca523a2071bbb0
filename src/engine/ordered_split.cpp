// The ordered search on several threads: the workers' part, and the caller's
// thread taking the results of the root's moves in the ordered search's order.
#include "engine/ordered_split.h"

#include <algorithm>
#include <cstdlib>

#include "engine/pool_hooks.h"
#include "engine/search_pool.h"

namespace korvaldo::engine::pool {

// A searcher with the tables of its own: a copy of the position, its state,
// its killers and history; the values are the pool's.
struct OrderedSplit::Worker {
  Worker(OrderedTables& values, WorkerHooks h)
      : hooks(h), search(shape, plies, rng, state, hooks, values, own) {}
  rules::BoardShape shape{};
  rules::Plies plies{};
  rules::Rng rng;  // never drawn from: the root's stream comes with the iteration
  SearchState state{};
  WorkerHooks hooks;
  OrderedTables own{1};
  OrderedSearch<WorkerHooks> search;
  BriefSeen seen;
  std::array<Try, rules::kPlies> path{};
};

OrderedSplit::OrderedSplit(Crew& crew, OrderedTables& values)
    : crew_(crew),
      threads_(crew.Threads()),
      values_(values),
      splits_(std::make_unique<std::array<Split, kMaxSearchDepth + 1>>()) {
  workers_.reserve(static_cast<std::size_t>(threads_));
  for (int k = 0; k < threads_; ++k) {
    workers_.push_back(std::make_unique<Worker>(values_, crew.HooksFor(k)));
  }
}

OrderedSplit::~OrderedSplit() = default;

void OrderedSplit::RunNext(int worker, std::unique_lock<std::mutex>& lock) {
  Worker& w = *workers_[static_cast<std::size_t>(worker)];
  // The deepest node first; in a node, the first move in the order that waits.
  int p = deepest_;
  while (!((*splits_)[static_cast<std::size_t>(p)].open &&
           (*splits_)[static_cast<std::size_t>(p)].queued > 0)) {
    --p;
  }
  Split& split = (*splits_)[static_cast<std::size_t>(p)];
  int k = 0;
  while (split.slots[static_cast<std::size_t>(k)].state != Slot::State::kQueued) ++k;
  Slot& slot = split.slots[static_cast<std::size_t>(k)];
  const int gen = Crew::Take(slot, worker);
  --split.queued;
  --queued_;
  const int alpha = slot.alpha;
  const int beta = slot.beta;
  const Try move = split.moves[static_cast<std::size_t>(k)];
  std::copy(split.path.begin(), split.path.begin() + p, w.path.begin());
  const BriefSeen::News news = w.seen.TakeIn(brief_, w.shape, w.plies, w.state);
  lock.unlock();

  if (news.search) {
    (void)w.search.Prepare();
    w.own.BeginSearch();
    w.hooks.before = 0;
  }
  if (news.iteration) w.search.BeginIteration(news.seed, news.depth);
  w.state.searchAbort = false;
  w.state.evalCount = 0;
  w.state.pollCountdown = 0;
  int value = 0;
  if (p == 1) {
    value = w.search.SearchRootMove(move, alpha, beta);
  } else {
    for (int q = 1; q < p; ++q) w.search.EnterMove(q, w.path[static_cast<std::size_t>(q)]);
    value = w.search.SearchMoveAt(p, move, alpha, beta);
  }
  w.hooks.before += w.state.evalCount;
  w.hooks.work->store(w.hooks.before, std::memory_order_relaxed);

  lock.lock();
  if (Crew::Finish(slot, gen, w.state.searchAbort)) slot.value = value;
}

void OrderedSplit::QueueLocked(int p, int k, int alpha, int beta) {
  Split& split = (*splits_)[static_cast<std::size_t>(p)];
  Slot& slot = split.slots[static_cast<std::size_t>(k)];
  if (slot.state != Slot::State::kIdle && slot.alpha == alpha && slot.beta == beta) return;
  if (crew_.QueueLocked(slot, alpha, beta)) {
    ++split.queued;
    ++queued_;
    crew_.WakeOne();
  }
}

void OrderedSplit::DropLocked(int p, int from, int to) {
  Split& split = (*splits_)[static_cast<std::size_t>(p)];
  for (int k = from; k < std::min(to, split.count); ++k) {
    if (crew_.DropLocked(split.slots[static_cast<std::size_t>(k)])) {
      --split.queued;
      --queued_;
    }
  }
}

void OrderedSplit::OpenLocked(int p, int n) {
  Split& split = (*splits_)[static_cast<std::size_t>(p)];
  split.count = n;
  split.queued = 0;
  for (int k = 0; k < n; ++k) {
    Slot& slot = split.slots[static_cast<std::size_t>(k)];
    ++slot.gen;
    slot.state = Slot::State::kIdle;
  }
  split.open = true;
  deepest_ = p;
}

void OrderedSplit::DropAllLocked(std::unique_lock<std::mutex>& lock) {
  for (int p = kMaxSearchDepth; p >= 1; --p) {
    DropLocked(p, 0);
    (*splits_)[static_cast<std::size_t>(p)].open = false;
  }
  deepest_ = 0;
  crew_.WaitIdleLocked(lock);
}

bool OrderedSplit::WaitDone(const Slot& slot, SearchState& s, SearchObserver& observer,
                            std::unique_lock<std::mutex>& lock) {
  if (crew_.WaitDone(
          slot, s, observer, [&] { return leadEvals_ + crew_.WorkDone(); }, lock)) {
    return true;
  }
  crew_.StopLocked(lock, [&] { DropAllLocked(lock); });
  return false;
}

template <class Lead>
bool OrderedSplit::RunSplit(Lead& lead, int p, int alpha, int beta, SearchState& s,
                            SearchObserver& observer, int& value) {
  Split& split = (*splits_)[static_cast<std::size_t>(p)];
  const int n = lead.ListMovesAt(p, split.moves.data());
  if (n < 1) {
    value = kLossValue;
    return true;
  }
  const int ahead = kMovesAheadPerThread * threads_;
  std::unique_lock lock(crew_.Mutex());
  OpenLocked(p, n);
  int best = kLossValue;
  int floor = alpha;
  for (int k = 0; k < n; ++k) {
    Slot& slot = split.slots[static_cast<std::size_t>(k)];
    int v = 0;
    if (k == 0 && Splits(p + 1, s.iterDepth)) {
      // The eldest, a ply further down.
      lock.unlock();
      int childValue = 0;
      const bool whole =
          SplitBelow(lead, p, split.moves[0], -beta, -floor, s, observer, childValue);
      lock.lock();
      if (!whole) return false;
      v = -childValue;
    } else {
      for (;;) {
        if (slot.state == Slot::State::kDone) {
          const bool test = slot.beta != beta;
          if (slot.value <= slot.alpha && slot.alpha <= floor) {
            // Failed against a bound at or below the one needed now: the
            // value is a bound that holds.
            v = slot.value;
            break;
          }
          if (!test) {
            // The node's window from a bound at or below floor: its value
            // beats the window, or is exact within it.
            v = slot.value;
            break;
          }
          // A test that did not fail: the window above it when it was made
          // against floor (split a ply further down where it pays), else the
          // test again.
          if (slot.value > slot.alpha && slot.alpha == floor && Splits(p + 1, s.iterDepth)) {
            DropLocked(p, k, k + 1);
            lock.unlock();
            int childValue = 0;
            const bool whole = SplitBelow(lead, p, split.moves[static_cast<std::size_t>(k)], -beta,
                                          -floor, s, observer, childValue);
            lock.lock();
            if (!whole) return false;
            v = -childValue;
            break;
          }
          if (slot.value > slot.alpha && slot.alpha == floor) {
            QueueLocked(p, k, floor, beta);
          } else {
            QueueLocked(p, k, floor, floor + 1);
          }
        } else if (slot.state != Slot::State::kRunning) {
          QueueLocked(p, k, floor, k == 0 ? beta : floor + 1);
        }
        // The young brothers, once the eldest has given the bound.
        if (k > 0) {
          for (int j = k + 1; j < std::min(n, k + 1 + ahead); ++j) {
            const Slot::State state = split.slots[static_cast<std::size_t>(j)].state;
            if (state == Slot::State::kRunning || state == Slot::State::kDone) continue;
            QueueLocked(p, j, floor, floor + 1);
          }
        }
        if (!WaitDone(slot, s, observer, lock)) return false;
      }
    }
    if (v > best) best = v;
    if (best >= beta) break;
    if (best > floor) floor = best;
    if (k == 0) {
      // The young brothers.
      for (int j = 1; j < std::min(n, 1 + ahead); ++j) QueueLocked(p, j, floor, floor + 1);
    }
  }
  DropLocked(p, 0);
  split.open = false;
  deepest_ = p - 1;
  value = best;
  return true;
}

template <class Lead>
bool OrderedSplit::SplitBelow(Lead& lead, int p, const Try& m, int alpha, int beta, SearchState& s,
                              SearchObserver& observer, int& value) {
  lead.EnterMove(p, m);
  Split& above = (*splits_)[static_cast<std::size_t>(p)];
  Split& below = (*splits_)[static_cast<std::size_t>(p + 1)];
  std::copy(above.path.begin(), above.path.begin() + p, below.path.begin());
  below.path[static_cast<std::size_t>(p)] = m;
  return RunSplit(lead, p + 1, alpha, beta, s, observer, value);
}

template <class Lead>
bool OrderedSplit::RootBelow(Lead& lead, const Try& m, int alpha, RootChoice& choice,
                             SearchState& s, SearchObserver& observer,
                             std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  int childValue = 0;
  if (!SplitBelow(lead, 1, m, -kWinValue, -alpha, s, observer, childValue)) return false;
  const int value = -childValue;
  if (choice.Take(m.index, value)) {
    s.evalCount = leadEvals_ + crew_.WorkDone();
    lead.Choose(m, value);
  }
  lock.lock();
  return true;
}

template <class Lead>
bool OrderedSplit::RunRoot(Lead& lead, int n, SearchState& s, SearchObserver& observer) {
  Split& root = (*splits_)[1];
  std::unique_lock lock(crew_.Mutex());
  brief_.BeginIteration(s.iterDepth);
  std::copy(lead.RootMoves(), lead.RootMoves() + n, root.moves.begin());
  OpenLocked(1, n);
  const int ahead = kMovesAheadPerThread * threads_;
  RootChoice choice;
  for (int k = 0; k < n; ++k) {
    const Try m = root.moves[static_cast<std::size_t>(k)];
    Slot& slot = root.slots[static_cast<std::size_t>(k)];
    if (k == 0 && Splits(2, s.iterDepth)) {
      // The eldest, a ply down.
      if (!RootBelow(lead, m, kLossValue, choice, s, observer, lock)) return false;
      continue;
    }
    for (;;) {
      if (!choice.Open(m.index)) break;
      // Before any move has been proved better than a loss, a move is
      // searched with the whole window; after, tested against the bound.
      const bool tested = choice.Tested();
      const int bound = tested ? choice.Bound(m.index) : kLossValue;
      if (slot.state == Slot::State::kDone) {
        // (A window up to a win is never a test, even one point wide.)
        const bool nullWindow = slot.beta != kWinValue;
        const bool failed = slot.value <= slot.alpha;
        // A test that failed against a bound at or below the one needed now
        // holds: the move cannot be chosen.
        if (failed && tested && slot.alpha <= bound) break;
        if (!nullWindow && (!failed || slot.alpha == kLossValue)) {
          // A value above the window's lower bound, which reaches a win: exact.
          const int value = slot.value;
          if (choice.Take(m.index, value)) {
            lock.unlock();
            s.evalCount = leadEvals_ + crew_.WorkDone();
            lead.Choose(m, value);
            lock.lock();
          }
          break;
        }
        if (nullWindow && !failed && slot.alpha == bound && Splits(2, s.iterDepth)) {
          // It beats the bound: its value, with the window above the bound,
          // a ply down as the eldest's.
          DropLocked(1, k, k + 1);
          if (!RootBelow(lead, m, bound, choice, s, observer, lock)) return false;
          break;
        }
        if (nullWindow && !failed && slot.alpha == bound) {
          // It beats the bound: its value, with the window above the bound.
          QueueLocked(1, k, bound, kWinValue);
        } else {
          QueueLocked(1, k, bound, tested ? bound + 1 : kWinValue);
        }
      } else if (slot.state != Slot::State::kRunning) {
        QueueLocked(1, k, bound, tested ? bound + 1 : kWinValue);
      }
      // The young brothers, once the eldest has given the bound.
      if (tested) {
        for (int j = k + 1; j < std::min(n, k + 1 + ahead); ++j) {
          const Try& y = root.moves[static_cast<std::size_t>(j)];
          const Slot::State state = root.slots[static_cast<std::size_t>(j)].state;
          if (state == Slot::State::kRunning || state == Slot::State::kDone) continue;
          if (!choice.Open(y.index)) continue;
          const int b = choice.Bound(y.index);
          QueueLocked(1, j, b, b + 1);
        }
      }
      if (!WaitDone(slot, s, observer, lock)) return false;
    }
  }
  s.plyBest[1] = choice.best;
  s.plyValue[1] = choice.best;
  // Work on moves past a proved win is dropped.
  DropAllLocked(lock);
  return true;
}

void OrderedSplit::Search(const rules::BoardShape& shape, rules::Plies& plies, rules::Rng& rng,
                          SearchState& s, SearchObserver& observer) {
  ObserverHooks hooks(observer);
  // The caller's own view of the root: the depth rules, the root's order and
  // its choice, and the depth-1 iteration.
  OrderedSearch<ObserverHooks> lead(shape, plies, rng, s, hooks, values_);
  const int lastDepth = lead.Prepare();
  s.completedDepth = 0;
  s.lastDiagLevel = 0;
  const std::uint64_t seed = StartSearch(s, observer, rng);
  lead.BeginSearch();
  leadEvals_ = 0;
  {
    const std::lock_guard lock(crew_.Mutex());
    brief_.BeginSearch(shape, plies, s, seed);
    crew_.ResetWorkLocked();
    crew_.ServeLocked(this);
  }
  try {
    // The first keyboard check comes before any move is tried.
    observer.Poll(s);
    crew_.StartPolls();
    if (!s.searchAbort) {
      RunIterations(s, lastDepth, [&](int depth) {
        lead.BeginIteration(seed, depth);
        s.plyBest[1] = kLossValue;
        s.plyValue[1] = kLossValue;
        const int n = lead.ListRoot();
        if (depth > 1) return n < 1 || RunRoot(lead, n, s, observer);
        // The root's moves lead to leaves: scored here, a few hundred at most.
        RootChoice choice;
        for (int k = 0; k < n; ++k) {
          const OrderedTables::Try m = lead.RootMoves()[k];
          if (!choice.Open(m.index)) continue;
          const int value = lead.SearchRootMove(m, kLossValue, kWinValue);
          if (choice.Take(m.index, value)) lead.Choose(m, value);
        }
        leadEvals_ = s.evalCount;
        s.plyBest[1] = choice.best;
        s.plyValue[1] = choice.best;
        return true;
      });
    }
  } catch (...) {
    // The observer's events may end the run from inside the search (a
    // request to terminate): the workers are stopped before it goes on.
    std::unique_lock lock(crew_.Mutex());
    crew_.StopLocked(lock, [&] { DropAllLocked(lock); });
    crew_.ServeLocked(nullptr);
    throw;
  }
  {
    const std::lock_guard lock(crew_.Mutex());
    crew_.ServeLocked(nullptr);
  }
  lead.EndSearch();
  s.currentPly = 0;
  s.evalCount = leadEvals_ + crew_.WorkDone();
}

}  // namespace korvaldo::engine::pool
