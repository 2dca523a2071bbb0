// The literal order's search on several threads. The root's moves of each
// iteration are searched by the pool's workers, the first one alone and then
// the others at once (the young brothers wait for their eldest), each with
// the lower bound that the moves before it give. From three plies on, the
// eldest itself, and the move after each raise of the root's bound, is split
// the same way one ply down: the moves of the node it leads to are searched
// by the workers, that node's first move alone, then the others a few at a
// time, more as the node goes on without a cut-off. Such a node splits its
// own head move the same way, and so on down, as long as the subtrees are
// guessed (from the iterations before) to be large enough to pay for handing
// them out.
//
// Results are taken in the listing's order, exactly as the one-thread search
// takes them: a move searched with a bound that a better move before it has
// since raised is searched again with the right one, and work on moves the
// one-thread search would not search (after a cut-off, or a proved win at
// the root) is dropped. Every node lists from its own stream (node_stream.h),
// so a move's subtree is the same whoever searches it and whenever, and the
// chosen move, its value, the root's value and the evaluation count are
// those of the one-thread search. At most two moves per thread are handed
// out past the one the results are taken at: a raised bound voids the work
// done on them.
//
// The workers are the pool's (worker_crew.h). The caller's thread only takes
// results in order and, about every millisecond, calls the observer, which
// pumps the game's events and may stop the search; a stop reaches the
// workers at their next fourth move tried.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/search_state.h"
#include "engine/worker_crew.h"
#include "rules/board.h"

namespace korvaldo::engine {
class SearchObserver;
}  // namespace korvaldo::engine

namespace korvaldo::engine::pool {

class LiteralSplit final : public Work {
 public:
  explicit LiteralSplit(Crew& crew);
  ~LiteralSplit() override;

  // As SearchPool::Search with two threads or more.
  void Search(const rules::BoardShape& shape, rules::Plies& plies, rules::Rng& rng, SearchState& s,
              SearchObserver& observer);

  [[nodiscard]] bool HasQueued() const override { return TakePlyLocked() > 0; }
  void RunNext(int worker, std::unique_lock<std::mutex>& lock) override;

 private:
  struct Worker;
  struct Lead;
  // One move of a node being split: a root move of the iteration in
  // progress, or a move of the node a root move leads to.
  struct Slot : pool::Slot {
    std::int64_t evals = 0;  // when done: the evaluations of its subtree,
    std::array<rules::Move, kMaxSearchDepth + 1> line{};  // and its best line
  };
  // The moves of a node taken in order: the root, or a node on the line the
  // results are taken along (the head move of the node above it).
  struct Split {
    std::array<Slot, rules::kMaxMoves + 1> slots{};
    int count = 0;
    int beta = 0;  // the node's upper bound
    int queued = 0;
    int move = 0;       // below the root: the move of the node above that leads here
    int gen = 0;        // below the root: bumped for every node split at this ply
    bool open = false;  // below the root: its slots may be taken
  };

  // Every iteration of the search set up by Search.
  void SearchIterations(int lastDepth, std::uint64_t seed, SearchState& s,
                        SearchObserver& observer);
  // The root moves of one iteration (n of them); false when it was stopped.
  bool RunIteration(int n, SearchState& s, SearchObserver& observer, std::int64_t& counted);
  // With the lock held: split holds count moves and the node's upper bound
  // beta, every slot idle.
  void OpenLocked(Split& split, int count, int beta);
  // The moves of the node at ply p (1: the root) in split, opened, taken in
  // the listing's order from the lower bound alpha: handed out to the
  // workers, `ahead` moves past the one taken at first and doubling up to
  // two per thread, or, where deeper holds, the move no worker has in hand
  // split a ply down. Its value in `value`. False when stopped. Called with
  // the lock held, and returns with it held.
  bool TakeInOrder(int p, Split& split, int alpha, bool deeper, int ahead, SearchState& s,
                   SearchObserver& observer, std::int64_t& counted,
                   std::unique_lock<std::mutex>& lock, int& value);
  // The node at ply p (2 or more) that move k of the node above leads to,
  // searched move by move with the window (alpha, beta); its value in
  // `value`. False when stopped.
  bool SplitNode(int p, int k, int alpha, int beta, SearchState& s, SearchObserver& observer,
                 std::int64_t& counted, int& value);
  // With the lock held: the ply of the node whose queued move a worker takes
  // next (the deepest open split that has one, else the root, 1), 0 for none.
  [[nodiscard]] int TakePlyLocked() const;
  // With the lock held: stop the workers, drop every slot, close every split
  // and wait until no worker searches.
  void StopAllLocked(std::unique_lock<std::mutex>& lock);
  // With the lock held: waits until `slot` is done, looking at the events
  // as it goes; false when the observer stopped the search (every worker is
  // then back and waiting).
  bool WaitDone(const Slot& slot, SearchState& s, SearchObserver& observer, std::int64_t counted,
                std::unique_lock<std::mutex>& lock);
  // With the lock held: queue slot k of `split` with bound alpha, dropping
  // whatever ran for it before.
  void QueueLocked(Split& split, int k, int alpha);
  // With the lock held: drop slot k of `split`, and whatever runs for it.
  void DropLocked(Split& split, int k);
  // With the lock held: drop every slot of `split` after k.
  void DropAfterLocked(Split& split, int k);

  Crew& crew_;
  const int threads_;
  std::unique_ptr<Lead> lead_;
  std::vector<std::unique_ptr<Worker>> workers_;

  // Guarded by the crew's lock: the search in progress, as the workers take it in.
  Brief brief_;
  bool active_ = false;  // slots may be taken
  Split root_;
  // The splits below the root, by ply (2..kMaxSearchDepth), and the deepest
  // open one (1: none).
  std::unique_ptr<std::array<Split, kMaxSearchDepth + 1>> splits_;
  int deepest_ = 1;
  // The caller's thread: the evaluations a subtree below each ply is
  // guessed to take in the iteration in progress.
  std::array<double, kMaxSearchDepth + 2> subtreeGuess_{};
};

}  // namespace korvaldo::engine::pool
