// The ordered search on several threads. An iteration too small to pay for
// handing out its moves (the iteration before took fewer than kSplitWork
// evaluations), or of a position with fewer than kSplitOpen open squares, is
// searched on the caller's thread alone, as one thread searches it, while
// the workers wait. The root's moves of every other iteration are searched
// by a pool of workers in the ordered search's order: the first
// one (the best of the iteration before) alone, with the whole window; then,
// once it has given the bound, the others at once, each with the null-window
// test the root's choice needs, a few moves per thread ahead of the one whose
// result is taken next (the young brothers wait for their eldest). A test
// that beats the bound is searched again with the whole window above it.
// A move whose subtree took a large share of the iteration before is likely
// to beat the bound: it is tested by itself, a ply down with every worker on
// it, before the moves after it. The ties listed before the best are settled
// last, as on one thread (RootChoice).
// The eldest itself is searched the same way one ply down, its own first
// move alone and the others' null-window tests at once, and so on down the
// line of first moves while the subtrees have inner nodes below them.
//
// A worker searches the nodes of its move that are high enough move by move
// too: once a node's first move is searched and other workers wait for work,
// the node's other moves become slots of its own, which the idle workers take
// while it takes their results in its order, searching the ones nobody took
// itself and, while it waits, helping with the slots below its node. Idle
// workers take the slot the one-thread search would come to first.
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
#include <atomic>
#include <condition_variable>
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

// A root move whose subtree took one in kAloneShare of the evaluations of
// the iteration before, or more, is tested by itself, with every worker on
// its subtree.
inline constexpr int kAloneShare = 8;

// An iteration is searched on the caller's thread alone, as one thread
// searches it, unless the iteration before took kSplitWork evaluations or
// more: below that the workers' hand-offs cost more than they save (on 6
// threads sharing began to pay after iterations of 0.1 million evaluations
// with the rook option, and 0.5 million with king moves).
inline constexpr std::int64_t kSplitWork = 1000000;
// Nor is the search of a position with fewer open squares (squares that are
// not holes) than this ever shared: its nodes have fewer moves and its
// subtrees meet the same positions more often, and the workers, which keep
// no values in the table for the nodes they split move by move, search two
// to three times the evaluations one thread does.
inline constexpr int kSplitOpen = 40;

class OrderedSplit final : public Work {
 public:
  // values: the table of values the workers share; aloneShare: as
  // kAloneShare (0: no root move is tested by itself); splitWork: as
  // kSplitWork (0: every iteration from depth 2 on is shared, whatever the
  // open squares).
  OrderedSplit(Crew& crew, OrderedTables& values, int aloneShare = kAloneShare,
               std::int64_t splitWork = kSplitWork);
  ~OrderedSplit() override;

  // As SearchPool::SearchOrdered with two threads or more.
  void Search(const rules::BoardShape& shape, rules::Plies& plies, rules::Rng& rng, SearchState& s,
              SearchObserver& observer);

  // How many nodes of their moves the workers handed out to the others in
  // the last search.
  [[nodiscard]] std::int64_t HandedOut() const { return handedOut_; }
  // The first iteration of the last search that the workers shared (0: none).
  [[nodiscard]] int SharedFrom() const { return sharedFrom_; }

  [[nodiscard]] bool HasQueued() const override { return queued_ > 0; }
  void RunNext(int worker, std::unique_lock<std::mutex>& lock) override;

 private:
  struct Worker;
  using Try = OrderedTables::Try;
  // A node whose moves are searched by the workers: the root (ply 1), and
  // below it the eldest brother of the node above, at each ply, for the
  // caller's thread; for a worker, the nodes of its move that it splits.
  struct Split {
    std::array<Try, rules::kPlies> path{};  // the moves from the root to it, plies 1..ply-1
    // Each of those moves' place in its node's order: which slot the
    // one-thread search comes to first.
    std::array<std::int16_t, rules::kPlies> rank{};
    std::array<Try, rules::kMaxMoves> moves{};
    std::array<Slot, rules::kMaxMoves> slots{};
    int owner = 0;  // the worker, or threads_ for the caller's thread
    int ply = 0;
    int count = 0;
    int queued = 0;
    // No slot before this one is queued: where the search for the first
    // queued slot starts (moved on as it finds them taken).
    int firstQueued = 0;
    bool open = false;
  };
  // The split of owner (a worker, or threads_ for the caller's thread) at ply p.
  Split& SplitOf(int owner, int p) {
    return splits_[static_cast<std::size_t>(owner * (kMaxSearchDepth + 1) + p)];
  }
  // The root's moves of one iteration; false when it was stopped.
  template <class Lead>
  bool RunRoot(Lead& lead, int n, SearchState& s, SearchObserver& observer);
  // The node at ply p >= 2 that its split's path leads to (the lead has made
  // its moves), searched move by move with the window (alpha, beta); its
  // value (fail-soft) in `value`. False when stopped.
  template <class Lead>
  bool RunSplit(Lead& lead, int p, int alpha, int beta, SearchState& s, SearchObserver& observer,
                int& value);
  // Makes move k of the node at ply p (split p) and runs the node it leads
  // to as split p + 1 with the window (alpha, beta).
  template <class Lead>
  bool SplitBelow(Lead& lead, int p, int k, int alpha, int beta, SearchState& s,
                  SearchObserver& observer, int& value);
  // Root move k's value for the root (fail-soft) in `value`, searched a ply
  // down as split 2 with the root's window (alpha, beta); false when
  // stopped. Called with the lock held, and returns with it held.
  template <class Lead>
  bool RootMoveBelow(Lead& lead, int k, int alpha, int beta, SearchState& s,
                     SearchObserver& observer, std::unique_lock<std::mutex>& lock, int& value);
  // The same with the window (alpha, win), the value taken by the root's choice.
  template <class Lead>
  bool RootBelow(Lead& lead, int k, int alpha, RootChoice& choice, SearchState& s,
                 SearchObserver& observer, std::unique_lock<std::mutex>& lock);

  // The workers' side. With the lock held: takes slot k of the split for
  // worker w, searches it with the lock released (top: the slot the worker
  // took from its wait, else one taken inside another) and records the
  // result; returns with the lock held.
  void RunSlot(Worker& w, Split& split, int k, std::unique_lock<std::mutex>& lock, bool top);
  // Worker w's node at ply p, whose split's path and rank are set and whose
  // moves the worker has made, with the window (alpha, beta), fail-soft.
  int RunNode(Worker& w, int p, int alpha, int beta);
  // The value for the node at ply p of its move k (in w's split p) with the
  // window (floor, beta): the first with the window, the others with a null
  // window first.
  int MoveValue(Worker& w, int p, int k, int floor, int beta);
  // The same with the window alone.
  int MoveSearch(Worker& w, int p, int k, int alpha, int beta);
  // Worker w's node at ply p from its move `from` on, with its moves handed
  // out as slots; best and bestK (the place of the best move, or -1) are the
  // node's so far and are updated.
  void RunOwnSplit(Worker& w, int p, int from, int n, int alpha, int beta, int& best, int& bestK);
  // Whether the moves of `here` from k on are worth handing out: workers
  // wait with nothing queued for them, or what is queued comes after them in
  // the one-thread search's order (the next worker free takes them first).
  // (height: of the node.)
  bool HelpWanted(const Split& here, int k, int height);
  // With the lock held: whether a slot w is searching (or one it is searching
  // inside) was dropped, or the search was stopped.
  bool CancelledLocked(const Worker& w) const;
  // With the lock held: the queued slot the one-thread search would come to
  // first, among the open splits, or only among `within` and the splits
  // below its node; false when there is none.
  bool PickLocked(const Split* within, Split*& split, int& k);
  // With the lock held: slot k of the split was queued.
  static void QueuedLocked(Split& split, int k);
  // With the lock held: a result of the split came in, for its owner.
  void NotifyDoneLocked(const Split& split);
  // With the lock held: a slot of the split was queued, for the workers
  // that wait at or above its node.
  void NotifyQueuedLocked(const Split& split);
  // With the lock held: what worker `runner` searches was dropped.
  void NotifyCancelLocked(int runner);

  // Opens the split with the n moves in its `moves`.
  void OpenLocked(Split& split, int n);
  // Drops its slots and closes it.
  void CloseLocked(Split& split);
  // With the lock held: queue slot k of the split with the window (alpha,
  // beta), unless it is queued, running or done with it.
  void QueueLocked(Split& split, int k, int alpha, int beta);
  // With the lock held: drop the slots of the split from `from` to before `to`.
  void DropLocked(Split& split, int from, int to = rules::kMaxMoves);
  // With the lock held: the slots of the split from `from` on that wait for
  // a worker wait no more: a move that beat the bound is searched again, and
  // the bound it gives will most likely be the one they need.
  void HoldBackLocked(Split& split, int from);
  // With the lock held: drop every slot of every split, close the splits
  // and wait until no worker searches.
  void DropAllLocked(std::unique_lock<std::mutex>& lock);
  // With the lock held: waits until the slot is done, looking at the events
  // as it goes; false when the observer stopped the search (every worker is
  // then back and waiting).
  bool WaitDone(const Slot& slot, SearchState& s, SearchObserver& observer,
                std::unique_lock<std::mutex>& lock);
  // Whether iteration `depth` of a search of a position with `open` open
  // squares is shared among the workers, from the evaluations the iterations
  // before it took (work, by depth).
  [[nodiscard]] bool Shares(int depth, int open,
                            const std::array<std::int64_t, kMaxSearchDepth + 1>& work) const;
  // Whether the node at ply p, in iteration `depth`, is deep enough to be
  // split: its moves' subtrees have more than a ply of inner nodes.
  [[nodiscard]] static bool Splits(int p, int depth) { return depth >= p + 2; }

  Crew& crew_;
  const int threads_;
  const int aloneShare_;
  const std::int64_t splitWork_;
  OrderedTables& values_;  // shared by the workers
  std::vector<std::unique_ptr<Worker>> workers_;

  // Guarded by the crew's lock: the search in progress, as the workers take it in.
  Brief brief_;
  std::atomic<int> queued_{0};  // over all splits (written under the lock)
  std::unique_ptr<Split[]> splits_;
  std::unique_ptr<Split*[]> open_;  // the open splits
  int openCount_ = 0;
  // Workers that wait for the results of a split of theirs.
  std::atomic<int> waiting_{0};  // written under the lock
  std::int64_t handedOut_ = 0;   // guarded by the lock
  int sharedFrom_ = 0;           // the caller's thread
  // The caller's thread: the evaluations it made itself (the iterations it
  // searched alone).
  std::int64_t leadEvals_ = 0;
};

}  // namespace korvaldo::engine::pool
