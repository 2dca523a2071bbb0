// The ordered search on several threads. The root's moves of each iteration
// are searched by a pool of workers in the ordered search's order: the first
// one (the best of the iteration before) alone, with the whole window; then,
// once it has given the bound, the others at once, each with the null-window
// test the root's choice needs, a few moves per thread ahead of the one whose
// result is taken next (the young brothers wait for their eldest). A test
// that beats the bound is searched again with the whole window above it.
// The eldest itself is searched the same way one ply down, its own first
// move alone and the others' null-window tests at once, and so on down the
// line of first moves while the subtrees have inner nodes below them; the
// workers take the deepest node's moves first.
//
// The results are taken in the ordered search's order, as the one-thread
// ordered search takes them; a test made with a bound that has since been
// raised still holds when it failed (the move cannot beat the higher bound
// either), and is made again when it did not. Every value the search takes is
// exact or a proved bound, so the chosen move, its value, the root's value and
// the completed depth do not depend on the number of threads; the evaluation
// count does. The workers share the table of values; each has its own
// killers and history.
//
// The workers are the pool's (worker_crew.h). The caller's thread takes the
// results and, about every millisecond, calls the observer, which pumps the
// game's events and may stop the search; a stop reaches the workers at their
// next fourth move tried.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/ordered_search.h"
#include "engine/search_state.h"
#include "engine/worker_crew.h"
#include "rules/board.h"

namespace korvaldo::engine {
class SearchObserver;
}  // namespace korvaldo::engine

namespace korvaldo::engine::pool {

class OrderedSplit final : public Work {
 public:
  // values: the table of values the workers share.
  OrderedSplit(Crew& crew, OrderedTables& values);
  ~OrderedSplit() override;

  // As SearchPool::SearchOrdered with two threads or more.
  void Search(const rules::BoardShape& shape, rules::Plies& plies, rules::Rng& rng, SearchState& s,
              SearchObserver& observer);

  [[nodiscard]] bool HasQueued() const override { return queued_ > 0; }
  void RunNext(int worker, std::unique_lock<std::mutex>& lock) override;

 private:
  struct Worker;
  using Try = OrderedTables::Try;
  // A node whose moves are searched by the workers: the root (ply 1), and
  // below it the eldest brother of the node above, at each ply.
  struct Split {
    std::array<Try, rules::kPlies> path{};  // the moves from the root to it, plies 1..p-1
    std::array<Try, rules::kMaxMoves> moves{};
    std::array<Slot, rules::kMaxMoves> slots{};
    int count = 0;
    int queued = 0;
    bool open = false;
  };
  // The root's moves of one iteration; false when it was stopped.
  template <class Lead>
  bool RunRoot(Lead& lead, int n, SearchState& s, SearchObserver& observer);
  // The node at ply p >= 2 that splits_[p].path leads to (the lead has made
  // its moves), searched move by move with the window (alpha, beta); its
  // value (fail-soft) in `value`. False when stopped.
  template <class Lead>
  bool RunSplit(Lead& lead, int p, int alpha, int beta, SearchState& s, SearchObserver& observer,
                int& value);
  // Makes move m of the node at ply p (split p) and runs the node it leads to
  // as split p + 1 with the window (alpha, beta).
  template <class Lead>
  bool SplitBelow(Lead& lead, int p, const Try& m, int alpha, int beta, SearchState& s,
                  SearchObserver& observer, int& value);
  // Root move k, m, searched a ply down as split 2 with the root's window
  // (alpha, win) and taken by the root's choice; false when stopped. Called
  // with the lock held, and returns with it held.
  template <class Lead>
  bool RootBelow(Lead& lead, const Try& m, int alpha, RootChoice& choice, SearchState& s,
                 SearchObserver& observer, std::unique_lock<std::mutex>& lock);
  // Opens split p with the n moves in its `moves`.
  void OpenLocked(int p, int n);
  // With the lock held: queue slot k of split p with the window (alpha,
  // beta), unless it is queued, running or done with it.
  void QueueLocked(int p, int k, int alpha, int beta);
  // With the lock held: drop the slots of split p from `from` to before `to`.
  void DropLocked(int p, int from, int to = rules::kMaxMoves);
  // With the lock held: drop every slot of every split, close the splits
  // and wait until no worker searches.
  void DropAllLocked(std::unique_lock<std::mutex>& lock);
  // With the lock held: waits until the slot is done, looking at the events
  // as it goes; false when the observer stopped the search (every worker is
  // then back and waiting).
  bool WaitDone(const Slot& slot, SearchState& s, SearchObserver& observer,
                std::unique_lock<std::mutex>& lock);
  // Whether the node at ply p, in iteration `depth`, is deep enough to be
  // split: its moves' subtrees have more than a ply of inner nodes.
  [[nodiscard]] static bool Splits(int p, int depth) { return depth >= p + 2; }

  Crew& crew_;
  const int threads_;
  OrderedTables& values_;  // shared by the workers
  std::vector<std::unique_ptr<Worker>> workers_;

  // Guarded by the crew's lock: the search in progress, as the workers take it in.
  Brief brief_;
  int queued_ = 0;   // over all splits
  int deepest_ = 0;  // the deepest open split (0: none)
  std::unique_ptr<std::array<Split, kMaxSearchDepth + 1>> splits_;
  // The caller's thread: the evaluations it made itself (the depth-1 leaves).
  std::int64_t leadEvals_ = 0;
};

}  // namespace korvaldo::engine::pool
