// The ordered search on several threads: the workers' part, and the caller's
// thread taking the results of the root's moves in the ordered search's order.
#include "engine/ordered_split.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>

#include "engine/pool_hooks.h"
#include "engine/search_pool.h"

namespace korvaldo::engine::pool {

// The lowest height of a node a worker searches move by move, so that it can
// hand its moves to idle workers: its moves' subtrees have inner nodes.
constexpr int kOwnSplitHeight = 4;
// How many of a null-window node's first moves a worker searches itself
// before it hands out the others: such a node is most often cut off by one
// of its first few moves, and the moves handed out sooner would be searched
// for nothing.
constexpr int kOwnNullWindowAlone = 4;

// A searcher with the tables of its own: a copy of the position, its state,
// its killers and history; the values are the pool's.
struct OrderedSplit::Worker {
  Worker(int at, OrderedTables& values, WorkerHooks h)
      : index(at), hooks(h), search(shape, plies, rng, state, hooks, values, own) {}
  int index;
  rules::BoardShape shape{};
  rules::Plies plies{};
  rules::Rng rng;  // never drawn from: the root's stream comes with the iteration
  SearchState state{};
  WorkerHooks hooks;
  OrderedTables own{1};
  OrderedSearch<WorkerHooks> search;
  BriefSeen seen;
  // The evaluations its slots took, by root move (guarded by the crew's lock).
  RootWork rootWork;
  // The slots it searches, each inside the one before.
  struct Running {
    const Slot* slot = nullptr;
    int gen = 0;
  };
  std::array<Running, kMaxSearchDepth + 2> running{};
  int depth = 0;
  // Guarded by the crew's lock: the split of its own it waits at, if any.
  const Split* waitingOn = nullptr;
  std::condition_variable wake;
};

OrderedSplit::OrderedSplit(Crew& crew, OrderedTables& values, int aloneShare,
                           std::int64_t splitWork)
    : crew_(crew),
      threads_(crew.Threads()),
      aloneShare_(aloneShare),
      splitWork_(splitWork),
      values_(values),
      splits_(std::make_unique<Split[]>(
          static_cast<std::size_t>((threads_ + 1) * (kMaxSearchDepth + 1)))),
      open_(std::make_unique<Split*[]>(
          static_cast<std::size_t>((threads_ + 1) * (kMaxSearchDepth + 1)))) {
  for (int owner = 0; owner <= threads_; ++owner) {
    for (int p = 0; p <= kMaxSearchDepth; ++p) SplitOf(owner, p).owner = owner;
  }
  workers_.reserve(static_cast<std::size_t>(threads_));
  for (int k = 0; k < threads_; ++k) {
    workers_.push_back(std::make_unique<Worker>(k, values_, crew.HooksFor(k)));
  }
}

OrderedSplit::~OrderedSplit() = default;

namespace {

// Whether slot ka of split a comes before slot kb of split b in the
// one-thread search's order: by the places of the moves from the root, and
// the deeper first where one path leads through the other's slot.
template <class S>
bool Before(const S& a, int ka, const S& b, int kb) {
  const int n = std::min(a.ply, b.ply);
  for (int q = 1; q <= n; ++q) {
    const int x = q < a.ply ? a.rank[static_cast<std::size_t>(q)] : ka;
    const int y = q < b.ply ? b.rank[static_cast<std::size_t>(q)] : kb;
    if (x != y) return x < y;
  }
  return a.ply > b.ply;
}

// Whether split s lies below the node of split `node`.
template <class S>
bool Below(const S& s, const S& node) {
  if (s.ply <= node.ply) return false;
  for (int q = 1; q < node.ply; ++q) {
    if (s.path[static_cast<std::size_t>(q)].index != node.path[static_cast<std::size_t>(q)].index) {
      return false;
    }
  }
  return true;
}

// The squares of the board that are not holes.
int OpenSquares(const rules::BoardShape& shape, const rules::Position& board) {
  int open = 0;
  for (int r = 1; r <= shape.rows; ++r) {
    for (int c = 1; c <= shape.cols; ++c) open += board.at(r, c) != rules::cellHole;
  }
  return open;
}

}  // namespace

void OrderedSplit::QueuedLocked(Split& split, int k) {
  ++split.queued;
  split.firstQueued = std::min(split.firstQueued, k);
}

bool OrderedSplit::PickLocked(const Split* within, Split*& split, int& k) {
  split = nullptr;
  k = 0;
  for (int i = 0; i < openCount_; ++i) {
    Split& s = *open_[static_cast<std::size_t>(i)];
    if (s.queued < 1) continue;
    if (within != nullptr && &s != within && !Below(s, *within)) continue;
    // (The slots taken or dropped since the last look are passed once.)
    int j = s.firstQueued;
    while (s.slots[static_cast<std::size_t>(j)].state != Slot::State::kQueued) ++j;
    s.firstQueued = j;
    if (split == nullptr || Before(s, j, *split, k)) {
      split = &s;
      k = j;
    }
  }
  return split != nullptr;
}

bool OrderedSplit::HelpWanted(const Split& here, int k, int height) {
  if (queued_.load(std::memory_order_relaxed) == 0) {
    return crew_.Idle() > 0 || waiting_.load(std::memory_order_relaxed) > 0;
  }
  // Handed out before queued slots only where the subtrees are large: it
  // takes the lock to know.
  if (height < kOwnSplitHeight + 1) return false;
  const std::lock_guard lock(crew_.Mutex());
  Split* first = nullptr;
  int at = 0;
  if (!PickLocked(nullptr, first, at)) return crew_.Idle() > 0;
  return Before(here, k, *first, at);
}

void OrderedSplit::NotifyDoneLocked(const Split& split) {
  if (split.owner == threads_) {
    crew_.NotifyDone();
    return;
  }
  Worker& owner = *workers_[static_cast<std::size_t>(split.owner)];
  if (owner.waitingOn != nullptr) owner.wake.notify_one();
}

void OrderedSplit::NotifyQueuedLocked(const Split& split) {
  if (waiting_.load(std::memory_order_relaxed) == 0) return;
  for (const auto& w : workers_) {
    if (w->waitingOn != nullptr && (w->waitingOn == &split || Below(split, *w->waitingOn))) {
      w->wake.notify_one();
    }
  }
}

void OrderedSplit::NotifyCancelLocked(int runner) {
  Worker& w = *workers_[static_cast<std::size_t>(runner)];
  if (w.waitingOn != nullptr) w.wake.notify_one();
}

bool OrderedSplit::CancelledLocked(const Worker& w) const {
  if (w.hooks.stop->load(std::memory_order_relaxed)) return true;
  for (int i = 0; i < w.depth; ++i) {
    const Worker::Running& r = w.running[static_cast<std::size_t>(i)];
    if (r.slot->gen != r.gen || r.slot->state != Slot::State::kRunning) return true;
  }
  return false;
}

void OrderedSplit::RunNext(int worker, std::unique_lock<std::mutex>& lock) {
  Split* split = nullptr;
  int k = 0;
  if (PickLocked(nullptr, split, k)) {
    RunSlot(*workers_[static_cast<std::size_t>(worker)], *split, k, lock, true);
  }
}

void OrderedSplit::RunSlot(Worker& w, Split& split, int k, std::unique_lock<std::mutex>& lock,
                           bool top) {
  Slot& slot = split.slots[static_cast<std::size_t>(k)];
  const int gen = Crew::Take(slot, w.index);
  --split.queued;
  queued_.fetch_sub(1, std::memory_order_relaxed);
  w.running[static_cast<std::size_t>(w.depth++)] = {&slot, gen};
  const int p = split.ply;
  const int alpha = slot.alpha;
  const int beta = slot.beta;
  const Try move = split.moves[static_cast<std::size_t>(k)];
  std::array<Try, rules::kPlies> path{};
  std::copy(split.path.begin(), split.path.begin() + p, path.begin());
  std::array<std::int16_t, rules::kPlies> rank{};
  std::copy(split.rank.begin(), split.rank.begin() + p, rank.begin());
  BriefSeen::News news;
  if (top) news = w.seen.TakeIn(brief_, w.shape, w.plies, w.state);
  lock.unlock();

  if (top) {
    if (news.search) {
      (void)w.search.Prepare();
      w.own.BeginSearch();
      w.hooks.before = 0;
    }
    if (news.iteration) w.search.BeginIteration(news.seed, news.depth);
    w.state.evalCount = 0;
    w.state.pollCountdown = 0;
  }
  w.state.searchAbort = false;
  for (int q = 1; q < p; ++q) w.search.EnterMove(q, path[static_cast<std::size_t>(q)]);
  int value = 0;
  if (w.state.iterDepth - p >= kOwnSplitHeight) {
    // The node the move leads to, move by move.
    w.search.EnterMove(p, move);
    Split& below = SplitOf(w.index, p + 1);
    std::copy(path.begin(), path.begin() + p, below.path.begin());
    below.path[static_cast<std::size_t>(p)] = move;
    std::copy(rank.begin(), rank.begin() + p, below.rank.begin());
    below.rank[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(k);
    below.ply = p + 1;
    value = -RunNode(w, p + 1, -beta, -alpha);
  } else if (p == 1) {
    value = w.search.SearchRootMove(move, alpha, beta);
  } else {
    value = w.search.SearchMoveAt(p, move, alpha, beta);
  }
  if (top) {
    w.hooks.before += w.state.evalCount;
    w.hooks.work->store(w.hooks.before, std::memory_order_relaxed);
  }

  lock.lock();
  if (top) {
    const Try& r = p == 1 ? move : path[1];
    w.rootWork.Add(r.to, r.punch, w.state.evalCount);
  }
  --w.depth;
  if (Crew::Finish(slot, gen, w.state.searchAbort)) {
    slot.value = value;
  } else if (slot.gen == gen && slot.state == Slot::State::kRunning) {
    // Left for a slot it searched this one inside, which was dropped: for
    // another worker.
    slot.state = Slot::State::kQueued;
    QueuedLocked(split, k);
    queued_.fetch_add(1, std::memory_order_relaxed);
    crew_.WakeOne();
    NotifyQueuedLocked(split);
  }
  NotifyDoneLocked(split);
  if (!top) {
    // The cancel was for this slot, or for one it was searched inside.
    const bool cancelled = CancelledLocked(w);
    crew_.SetCancelLocked(w.index, cancelled);
    w.state.searchAbort = cancelled;
  }
}

int OrderedSplit::MoveSearch(Worker& w, int p, int k, int alpha, int beta) {
  const Split& here = SplitOf(w.index, p);
  const Try m = here.moves[static_cast<std::size_t>(k)];
  if (w.state.iterDepth - p < kOwnSplitHeight) return w.search.SearchMoveAt(p, m, alpha, beta);
  w.search.EnterMove(p, m);
  Split& below = SplitOf(w.index, p + 1);
  std::copy(here.path.begin(), here.path.begin() + p, below.path.begin());
  below.path[static_cast<std::size_t>(p)] = m;
  std::copy(here.rank.begin(), here.rank.begin() + p, below.rank.begin());
  below.rank[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(k);
  below.ply = p + 1;
  return -RunNode(w, p + 1, -beta, -alpha);
}

int OrderedSplit::MoveValue(Worker& w, int p, int k, int floor, int beta) {
  if (k == 0) return MoveSearch(w, p, k, floor, beta);
  int v = MoveSearch(w, p, k, floor, floor + 1);
  if (v > floor && v < beta && !w.state.searchAbort) v = MoveSearch(w, p, k, floor, beta);
  return v;
}

int OrderedSplit::RunNode(Worker& w, int p, int alpha, int beta) {
  Split& here = SplitOf(w.index, p);
  int exact = 0;
  if (w.search.ExactAt(p, exact)) return exact;
  const int n = w.search.ListMovesAt(p, here.moves.data());
  if (n < 1) return kLossValue;
  int best = kLossValue;
  int bestK = -1;
  for (int k = 0; k < n; ++k) {
    // (Each slot taken inside another needs a place in the worker's list.)
    if (k >= (beta == alpha + 1 ? kOwnNullWindowAlone : 1) && k + 1 < n &&
        w.depth + 1 < static_cast<int>(w.running.size()) &&
        HelpWanted(here, k, w.state.iterDepth - p + 1)) {
      RunOwnSplit(w, p, k, n, alpha, beta, best, bestK);
      break;
    }
    const int v = MoveValue(w, p, k, std::max(alpha, best), beta);
    if (w.state.searchAbort) return 0;
    if (v > best) {
      best = v;
      bestK = k;
      if (best >= beta) break;
    }
  }
  if (w.state.searchAbort) return 0;
  if (bestK >= 0) {
    const Try& m = here.moves[static_cast<std::size_t>(bestK)];
    w.search.KeepBestAt(p, m, best >= beta);
    w.search.KeepLineAt(p, m, best, alpha, beta);
  }
  return best;
}

void OrderedSplit::RunOwnSplit(Worker& w, int p, int from, int n, int alpha, int beta, int& best,
                               int& bestK) {
  Split& here = SplitOf(w.index, p);
  const int ahead = kMovesAheadPerThread * threads_;
  std::unique_lock lock(crew_.Mutex());
  OpenLocked(here, n);
  ++handedOut_;
  int floor = std::max(alpha, best);
  for (int j = from; j < std::min(n, from + ahead); ++j) QueueLocked(here, j, floor, floor + 1);
  for (int j = from; j < n; ++j) {
    Slot& slot = here.slots[static_cast<std::size_t>(j)];
    int v = 0;
    for (;;) {
      if (w.state.searchAbort || CancelledLocked(w)) {
        w.state.searchAbort = true;
        CloseLocked(here);
        return;
      }
      if (slot.state == Slot::State::kDone) {
        // A failed test holds against a bound at or above its own; a test
        // that passed gives a lower bound: a cut-off at or above beta, the
        // whole window above floor, or the test again below it.
        v = slot.value;
        if (v <= slot.alpha || v >= beta) break;
        if (v > floor) {
          DropLocked(here, j, j + 1);
          HoldBackLocked(here, j + 1);
          lock.unlock();
          // (The test's value is a lower bound: the window starts below it.)
          v = MoveSearch(w, p, j, std::max(floor, v - 1), beta);
          lock.lock();
          if (w.state.searchAbort) continue;
          break;
        }
        QueueLocked(here, j, floor, floor + 1);
      } else if (slot.state == Slot::State::kIdle) {
        QueueLocked(here, j, floor, floor + 1);
      }
      if (slot.state == Slot::State::kQueued) {
        // Nobody took it: searched here.
        RunSlot(w, here, j, lock, false);
        continue;
      }
      if (slot.state == Slot::State::kRunning) {
        Split* other = nullptr;
        int k = 0;
        if (PickLocked(&here, other, k)) {
          RunSlot(w, *other, k, lock, false);
        } else {
          w.waitingOn = &here;
          waiting_.fetch_add(1, std::memory_order_relaxed);
          w.wake.wait(lock);
          waiting_.fetch_sub(1, std::memory_order_relaxed);
          w.waitingOn = nullptr;
        }
      }
    }
    if (v > best) {
      best = v;
      bestK = j;
      if (best >= beta) break;
    }
    if (best > floor) floor = best;
    // The young brothers ahead, against the bound of now.
    for (int i = j + 1; i < std::min(n, j + 1 + ahead); ++i) {
      const Slot::State state = here.slots[static_cast<std::size_t>(i)].state;
      if (state == Slot::State::kRunning || state == Slot::State::kDone) continue;
      QueueLocked(here, i, floor, floor + 1);
    }
  }
  CloseLocked(here);
}

void OrderedSplit::QueueLocked(Split& split, int k, int alpha, int beta) {
  Slot& slot = split.slots[static_cast<std::size_t>(k)];
  if (slot.state != Slot::State::kIdle && slot.alpha == alpha && slot.beta == beta) return;
  if (slot.state == Slot::State::kRunning) NotifyCancelLocked(slot.runner);
  if (crew_.QueueLocked(slot, alpha, beta)) {
    QueuedLocked(split, k);
    queued_.fetch_add(1, std::memory_order_relaxed);
    crew_.WakeOne();
    NotifyQueuedLocked(split);
  }
}

void OrderedSplit::DropLocked(Split& split, int from, int to) {
  for (int k = from; k < std::min(to, split.count); ++k) {
    Slot& slot = split.slots[static_cast<std::size_t>(k)];
    // A worker waiting inside a slot dropped sees its cancel.
    if (slot.state == Slot::State::kRunning) NotifyCancelLocked(slot.runner);
    if (crew_.DropLocked(slot)) {
      --split.queued;
      queued_.fetch_sub(1, std::memory_order_relaxed);
    }
  }
}

void OrderedSplit::HoldBackLocked(Split& split, int from) {
  for (int k = from; k < split.count; ++k) {
    Slot& slot = split.slots[static_cast<std::size_t>(k)];
    if (slot.state == Slot::State::kQueued && crew_.DropLocked(slot)) {
      --split.queued;
      queued_.fetch_sub(1, std::memory_order_relaxed);
    }
  }
}

void OrderedSplit::OpenLocked(Split& split, int n) {
  split.count = n;
  split.queued = 0;
  split.firstQueued = n;
  for (int k = 0; k < n; ++k) {
    Slot& slot = split.slots[static_cast<std::size_t>(k)];
    ++slot.gen;
    slot.state = Slot::State::kIdle;
  }
  split.open = true;
  open_[static_cast<std::size_t>(openCount_++)] = &split;
}

void OrderedSplit::CloseLocked(Split& split) {
  DropLocked(split, 0);
  if (!split.open) return;
  split.open = false;
  for (int i = 0; i < openCount_; ++i) {
    if (open_[static_cast<std::size_t>(i)] == &split) {
      open_[static_cast<std::size_t>(i)] = open_[static_cast<std::size_t>(--openCount_)];
      break;
    }
  }
}

void OrderedSplit::DropAllLocked(std::unique_lock<std::mutex>& lock) {
  while (openCount_ > 0) CloseLocked(*open_[0]);
  for (const auto& w : workers_) {
    if (w->waitingOn != nullptr) w->wake.notify_one();
  }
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
  Split& split = SplitOf(threads_, p);
  const int n = lead.ListMovesAt(p, split.moves.data());
  if (n < 1) {
    value = kLossValue;
    return true;
  }
  const int ahead = kMovesAheadPerThread * threads_;
  std::unique_lock lock(crew_.Mutex());
  OpenLocked(split, n);
  int best = kLossValue;
  int bestK = -1;
  int floor = alpha;
  for (int k = 0; k < n; ++k) {
    Slot& slot = split.slots[static_cast<std::size_t>(k)];
    int v = 0;
    if (k == 0 && Splits(p + 1, s.iterDepth)) {
      // The eldest, a ply further down.
      lock.unlock();
      int childValue = 0;
      const bool whole = SplitBelow(lead, p, 0, -beta, -floor, s, observer, childValue);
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
            DropLocked(split, k, k + 1);
            HoldBackLocked(split, k + 1);
            lock.unlock();
            int childValue = 0;
            // (The test's value is a lower bound: the window starts below it.)
            const bool whole = SplitBelow(lead, p, k, -beta, -std::max(floor, slot.value - 1), s,
                                          observer, childValue);
            lock.lock();
            if (!whole) return false;
            v = -childValue;
            break;
          }
          if (slot.value > slot.alpha && slot.alpha == floor) {
            QueueLocked(split, k, std::max(floor, slot.value - 1), beta);
          } else {
            QueueLocked(split, k, floor, floor + 1);
          }
        } else if (slot.state != Slot::State::kRunning) {
          QueueLocked(split, k, floor, k == 0 ? beta : floor + 1);
        }
        // The young brothers, once the eldest has given the bound.
        if (k > 0) {
          for (int j = k + 1; j < std::min(n, k + 1 + ahead); ++j) {
            const Slot::State state = split.slots[static_cast<std::size_t>(j)].state;
            if (state == Slot::State::kRunning || state == Slot::State::kDone) continue;
            QueueLocked(split, j, floor, floor + 1);
          }
        }
        if (!WaitDone(slot, s, observer, lock)) return false;
      }
    }
    if (v > best) {
      best = v;
      bestK = k;
    }
    if (best >= beta) break;
    if (best > floor) floor = best;
    if (k == 0) {
      // The young brothers.
      for (int j = 1; j < std::min(n, 1 + ahead); ++j) QueueLocked(split, j, floor, floor + 1);
    }
  }
  CloseLocked(split);
  if (bestK >= 0) {
    // Kept as every node keeps it: the next iteration tries it first here.
    const Try& m = split.moves[static_cast<std::size_t>(bestK)];
    lead.KeepBestAt(p, m, best >= beta);
    lead.KeepLineAt(p, m, best, alpha, beta);
  }
  value = best;
  return true;
}

template <class Lead>
bool OrderedSplit::SplitBelow(Lead& lead, int p, int k, int alpha, int beta, SearchState& s,
                              SearchObserver& observer, int& value) {
  Split& above = SplitOf(threads_, p);
  Split& below = SplitOf(threads_, p + 1);
  const Try m = above.moves[static_cast<std::size_t>(k)];
  lead.EnterMove(p, m);
  std::copy(above.path.begin(), above.path.begin() + p, below.path.begin());
  below.path[static_cast<std::size_t>(p)] = m;
  std::copy(above.rank.begin(), above.rank.begin() + p, below.rank.begin());
  below.rank[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(k);
  below.ply = p + 1;
  return RunSplit(lead, p + 1, alpha, beta, s, observer, value);
}

template <class Lead>
bool OrderedSplit::RootMoveBelow(Lead& lead, int k, int alpha, int beta, SearchState& s,
                                 SearchObserver& observer, std::unique_lock<std::mutex>& lock,
                                 int& value) {
  lock.unlock();
  int childValue = 0;
  if (!SplitBelow(lead, 1, k, -beta, -alpha, s, observer, childValue)) return false;
  lock.lock();
  value = -childValue;
  return true;
}

template <class Lead>
bool OrderedSplit::RootBelow(Lead& lead, int k, int alpha, RootChoice& choice, SearchState& s,
                             SearchObserver& observer, std::unique_lock<std::mutex>& lock) {
  const Try m = SplitOf(threads_, 1).moves[static_cast<std::size_t>(k)];
  int value = 0;
  if (!RootMoveBelow(lead, k, alpha, kWinValue, s, observer, lock, value)) return false;
  if (choice.Take(m.index, value)) {
    lock.unlock();
    s.evalCount = leadEvals_ + crew_.WorkDone();
    lead.Choose(m, value);
    lock.lock();
  }
  return true;
}

template <class Lead>
bool OrderedSplit::RunRoot(Lead& lead, int n, SearchState& s, SearchObserver& observer) {
  Split& root = SplitOf(threads_, 1);
  root.ply = 1;
  std::unique_lock lock(crew_.Mutex());
  brief_.BeginIteration(s.iterDepth);
  std::copy(lead.RootMoves(), lead.RootMoves() + n, root.moves.begin());
  OpenLocked(root, n);
  const int ahead = kMovesAheadPerThread * threads_;
  RootChoice choice;
  // The moves whose subtrees took a large share of the iteration before are
  // likely to beat the bound: each is tested alone, a ply down, with every
  // worker on its subtree, not beside tests that a rise of the bound would
  // make void.
  std::array<bool, rules::kMaxMoves> alone{};
  const RootWork& work = lead.RootWorkCounts();
  const std::int64_t total = work.TotalBefore();
  const std::int64_t share = aloneShare_ > 0 ? (total + aloneShare_ - 1) / aloneShare_ : 0;
  for (int k = 1; k < n && share > 0 && Splits(2, s.iterDepth); ++k) {
    const Try& m = root.moves[static_cast<std::size_t>(k)];
    alone[static_cast<std::size_t>(k)] = work.Before(m.to, m.punch) >= share;
  }
  // A test passed with value v: the bound will rise to v or more, so the
  // tests after move k wait, or stop if made against a lower bound, and are
  // made again against the new one.
  const auto holdBack = [&](int k, int v) {
    for (int j = k + 1; j < n; ++j) {
      Slot& y = root.slots[static_cast<std::size_t>(j)];
      if (y.state == Slot::State::kQueued ||
          (y.state == Slot::State::kRunning && y.beta != kWinValue && y.alpha < v)) {
        DropLocked(root, j, j + 1);
      }
    }
  };
  // The first round: the highest value.
  for (int k = 0; k < n; ++k) {
    const Try m = root.moves[static_cast<std::size_t>(k)];
    Slot& slot = root.slots[static_cast<std::size_t>(k)];
    if (k == 0 && Splits(2, s.iterDepth)) {
      // The eldest, a ply down.
      if (!RootBelow(lead, k, kLossValue, choice, s, observer, lock)) return false;
      continue;
    }
    if (alone[static_cast<std::size_t>(k)] && choice.Tested() && choice.best != kWinValue) {
      DropLocked(root, k, k + 1);
      const int bound = choice.best;
      int v = 0;
      if (!RootMoveBelow(lead, k, bound, bound + 1, s, observer, lock, v)) return false;
      if (v <= bound) {
        choice.Bounded(m.index, v);
        continue;
      }
      holdBack(k, v);
      if (!RootBelow(lead, k, std::max(bound, v - 1), choice, s, observer, lock)) return false;
      continue;
    }
    for (;;) {
      // Nothing beats a win; a win listed before it is found in the second round.
      if (choice.best == kWinValue) break;
      // Before any move has been proved better than a loss, a move is
      // searched with the whole window; after, tested to beat the best.
      const bool tested = choice.Tested();
      const int bound = choice.best;
      if (slot.state == Slot::State::kDone) {
        // (A window up to a win is never a test, even one point wide.)
        const bool nullWindow = slot.beta != kWinValue;
        const bool failed = slot.value <= slot.alpha;
        // A test that failed against a bound at or below the one needed now
        // holds: the move cannot beat the best.
        if (failed && tested && slot.alpha <= bound) {
          choice.Bounded(m.index, slot.value);
          break;
        }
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
          DropLocked(root, k, k + 1);
          holdBack(k, slot.value);
          // (The test's value is a lower bound: the window starts below it.)
          if (!RootBelow(lead, k, std::max(bound, slot.value - 1), choice, s, observer, lock)) {
            return false;
          }
          break;
        }
        if (nullWindow && !failed && slot.alpha == bound) {
          // It beats the bound: its value, with the window above the bound.
          QueueLocked(root, k, std::max(bound, slot.value - 1), kWinValue);
        } else {
          QueueLocked(root, k, bound, tested ? bound + 1 : kWinValue);
        }
      } else if (slot.state != Slot::State::kRunning) {
        QueueLocked(root, k, bound, tested ? bound + 1 : kWinValue);
      }
      // The young brothers, once the eldest has given the bound.
      if (tested) {
        for (int j = k + 1; j < std::min(n, k + 1 + ahead); ++j) {
          const Slot::State state = root.slots[static_cast<std::size_t>(j)].state;
          if (state == Slot::State::kRunning || state == Slot::State::kDone) continue;
          if (!alone[static_cast<std::size_t>(j)]) QueueLocked(root, j, bound, bound + 1);
        }
      }
      if (!WaitDone(slot, s, observer, lock)) return false;
    }
  }
  // The second round: the moves listed before the best that may tie it, in
  // listing order, each tested by itself (a ply down with every worker on
  // it, where the subtrees are deep enough). The first that reaches the best
  // ends the round, and a test that reaches it is a costly one: tests of the
  // ties after it, made beside it, would be spent for nothing.
  const int tie = choice.best - 1;
  for (int index = choice.NextTie(0); index != 0; index = choice.NextTie(index)) {
    const int k = lead.RootPlace(index);
    int v = 0;
    if (Splits(2, s.iterDepth)) {
      if (!RootMoveBelow(lead, k, tie, tie + 1, s, observer, lock, v)) return false;
    } else {
      Slot& slot = root.slots[static_cast<std::size_t>(k)];
      while (slot.state != Slot::State::kDone || slot.alpha != tie || slot.beta != tie + 1) {
        if (slot.state != Slot::State::kQueued && slot.state != Slot::State::kRunning) {
          QueueLocked(root, k, tie, tie + 1);
        }
        if (!WaitDone(slot, s, observer, lock)) return false;
      }
      v = slot.value;
    }
    if (v <= tie) continue;
    choice.TakeTie(index);
    lock.unlock();
    s.evalCount = leadEvals_ + crew_.WorkDone();
    lead.Choose(root.moves[static_cast<std::size_t>(k)], choice.best);
    lock.lock();
    break;
  }
  s.plyBest[1] = choice.best;
  s.plyValue[1] = choice.best;
  // Work on moves past a proved win is dropped.
  DropAllLocked(lock);
  for (const auto& w : workers_) lead.TakeRootWork(w->rootWork);
  return true;
}

bool OrderedSplit::Shares(int depth, int open,
                          const std::array<std::int64_t, kMaxSearchDepth + 1>& work) const {
  if (depth < 2) return false;
  if (splitWork_ == 0) return true;
  return open >= kSplitOpen && work[static_cast<std::size_t>(depth - 1)] >= splitWork_;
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
  sharedFrom_ = 0;
  {
    const std::lock_guard lock(crew_.Mutex());
    brief_.BeginSearch(shape, plies, s, seed);
    handedOut_ = 0;
    for (const auto& w : workers_) w->rootWork.Clear();
    crew_.ResetWorkLocked();
    crew_.ServeLocked(this);
  }
  try {
    // The first keyboard check comes before any move is tried.
    observer.Poll(s);
    crew_.StartPolls();
    if (!s.searchAbort) {
      // The evaluations each iteration took (0: none yet).
      std::array<std::int64_t, kMaxSearchDepth + 1> work{};
      const int open = OpenSquares(shape, plies.board[0]);
      RunIterations(s, lastDepth, [&](int depth) {
        lead.BeginIteration(seed, depth);
        s.plyBest[1] = kLossValue;
        s.plyValue[1] = kLossValue;
        const std::int64_t before = leadEvals_ + crew_.WorkDone();
        bool whole = true;
        if (Shares(depth, open, work)) {
          if (sharedFrom_ == 0) sharedFrom_ = depth;
          const int n = lead.ListRoot();
          whole = n < 1 || RunRoot(lead, n, s, observer);
        } else {
          // Too small to share: on this thread, as one thread searches it.
          s.evalCount = before;
          lead.SearchIterationHere();
          s.currentPly = 0;
          leadEvals_ += s.evalCount - before;
          whole = !s.searchAbort;
        }
        work[static_cast<std::size_t>(depth)] = leadEvals_ + crew_.WorkDone() - before;
        return whole;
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
