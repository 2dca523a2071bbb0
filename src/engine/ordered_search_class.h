// The ordered search's class: its members declared by the file that defines
// them, and the state they share. The definitions are in
//   ordered_order.h          move order: the stored move, killers,
//                            countermoves, history and static guesses
//   ordered_leaves.h         leaves: the one leaf value, and the frontier
//                            node whose moves lead to leaves
//   ordered_killer_proofs.h  frontier proofs: cut-offs of frontier nodes
//                            shown through their killers, without streams
//   ordered_node.h           the inner node: one loop for placements, one
//                            for steps, and the pieces of a node searched on
//                            several threads
//   ordered_root.h           the root: the iteration, the root's loop with
//                            its tie rule (ordered_root_choice.h), the line
//                            of play
// ordered_search.h includes them all; include that one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/bitboard.h"
#include "engine/fast_search.h"
#include "engine/node_stream.h"
#include "engine/ordered_root_choice.h"
#include "engine/ordered_tables.h"
#include "engine/search.h"
#include "engine/search_state.h"
#include "rules/board.h"

namespace korvaldo::engine {

// The ordered search. Same constructor as FastSearch, with the tables.
// Hooks as for Search, without the diagnostics trace (DiscardKeys, Poll,
// CheckInterrupt, OnEvaluated, ClearBestLine, ShowBestLine).
template <class Hooks>
class OrderedSearch {
 public:
  OrderedSearch(const rules::BoardShape& shape, rules::Plies& plies, rules::Rng& rng,
                SearchState& state, Hooks& hooks, OrderedTables& tables)
      : OrderedSearch(shape, plies, rng, state, hooks, tables, tables) {}
  // With a table of values shared with other searches (on other threads) and
  // the killers, history and scratch of its own.
  OrderedSearch(const rules::BoardShape& shape, rules::Plies& plies, rules::Rng& rng,
                SearchState& state, Hooks& hooks, OrderedTables& values, OrderedTables& own)
      : shape_(shape), plies_(plies), rng_(rng), s_(state), hooks_(hooks), v_(values), t_(own) {}

  using Try = OrderedTables::Try;

  // The root (ordered_root.h): the whole search, and the pieces of a search
  // whose root moves are searched elsewhere (on several threads,
  // ordered_split.h).
  void SearchBestMove();
  int Prepare();
  void BeginSearch();
  void EndSearch();
  void BeginIteration(std::uint64_t searchSeed, int depth);
  // Searches the root of the iteration begun on this thread alone, as
  // SearchBestMove does: an iteration too small to share.
  void SearchIterationHere() { SearchRoot(); }
  int ListRoot();
  // Where the root move listed at `index` stands in RootMoves().
  [[nodiscard]] int RootPlace(int index) const { return rootPlace_[Ix(index)]; }
  // Counts, for the order of the next iteration, the evaluations that root
  // move m's subtree took elsewhere (on other threads).
  void TakeRootWork(RootWork& from) { rootWork_.Take(from); }
  [[nodiscard]] const RootWork& RootWorkCounts() const { return rootWork_; }
  [[nodiscard]] const Try* RootMoves() const { return t_.tries[1].data(); }
  int SearchRootMove(const Try& m, int alpha, int beta);
  void Choose(const Try& m, int value);

  // A node below the root searched move by move on several threads
  // (ordered_node.h).
  void EnterMove(int p, const Try& m);
  int SearchMoveAt(int p, const Try& m, int alpha, int beta);
  int ListMovesAt(int p, Try* out);
  bool ExactAt(int p, int& value) const;
  void KeepBestAt(int p, const Try& m, bool cut);
  void KeepLineAt(int p, const Try& m, int value, int alpha, int beta);

 private:
  static constexpr std::size_t Ix(int i) { return static_cast<std::size_t>(i); }
  static constexpr int kFewOpen = 20;
  static constexpr std::size_t kFewOpenRoom = std::size_t{1} << 15;
  // How far the open-space terms of two sides' scores can lie apart.
  static constexpr int kOpenSpan = 2 * kSquareBits;

  // A move tried: the events, and every fourth one the keyboard check.
  bool Stopped() { return MoveTried(s_, hooks_); }

  // Move order (ordered_order.h).
  [[nodiscard]] int HistoryAt(int side, int to, int punch) const;
  OrderedTables::Killer* CounterAt(int p, int side);
  void Reward(int p, int side, int to, int punch, int height);
  [[nodiscard]] bool ByValue(int p, int side) const;
  [[nodiscard]] std::int32_t ValueOrder(const LeafFrame& f, int side, int to, int punch) const;
  int Order(int p, int side, const BitBoard& here, OrderedTables::Killer best, Try* moves,
            int count, LazyListing& list);

  // Leaves and the frontier (ordered_leaves.h).
  int Leaf(int p, const BitBoard& leaf);
  int LeafValue(int p, const BitBoard& leaf) const;
  [[nodiscard]] bool StepsOverCap(const BitBoard& b, int side) const;
  // The leaves of one destination whose punch squares lie in the same
  // sets, and the most any of them gives the node above them.
  struct LeafClass {
    SquareSet punches = 0;
    int most = kLossValue;
  };
  int LeafClasses(const LeafFrame& f, SquareSet punches, std::array<LeafClass, 16>& out) const;
  int Frontier(int p, int alpha, int beta, OrderedTables::Killer hint, bool& capped,
               OrderedTables::Killer& bestMove, bool everyCandidate = false);

  // Frontier proofs through killers (ordered_killer_proofs.h).
  // The leaves that the killer's punch square makes below the moves of a
  // height-2 node to one destination: for each destination of the other
  // piece, the position of such a leaf but for the node's own punch, as
  // reach and rings of both pieces, from which every punch's leaf is valued.
  struct KillerLeaves {
    int to = kNoSquare;     // the node's destination
    int punch = kNoSquare;  // the killer's punch square
    int from = kNoSquare;   // the other piece's square
    SquareSet stepped = 0;  // the empty squares after the node's step, before its punch
    SquareSet built = 0;    // the other piece's destinations whose leaves are made
    RingProfile stepperRings;
    // The other piece's rings at each of its destinations, for the killer's
    // punch square: the same whatever the node's destination.
    int ringsPunch = kNoSquare;
    SquareSet ringsBuilt = 0;
    std::array<RingProfile, kSquareBits> moverRings{};
    struct Base {
      Reach mover, stepper;
      RingProfile moverRings;
    };
    std::array<Base, kSquareBits> at{};
  };
  [[nodiscard]] bool StreamlessChildren(int p) const;
  bool FrontierChild(int p, int to, int punch, bool shared, SquareSet sharedPunches, int k,
                     int floor, int beta, bool& capped, int& v);
  void BeginKillerLeaves(int p, int to, int punch);
  bool KillerProof(int p, int punch, int beta, int& least, bool& over, int& shownAt);
  bool SharedKillerCut(int p, int to, int punch, int beta, int& value, bool& capped);
  typename KillerLeaves::Base& KillerLeaf(int p, int d);
  SquareSet SharedKillerCuts(int p, int to, int killerPunch, SquareSet punches, int beta,
                             bool& capped, int& most, int& mostPunch);
  const RingProfile& MoverRings(int p, int d);
  SquareSet KingKillerCuts(int p, SquareSet punches, int beta, bool& capped, int& most,
                           int& mostPunch);
  bool ProveFrontierCut(int q, int beta, int& value, bool& capped, SquareSet tried = 0);

  // The inner node (ordered_node.h).
  //
  // A step's moves at node p, by destination: which punch squares each one
  // has in the listing (all of them below the cap; over it, the first 299
  // candidates and the last), and, worked out only for the destinations
  // whose moves are searched, each move's listing index.
  // The rook's longest slide is the rows and columns less one each.
  static constexpr int kMaxDestinations = rules::kMaxBoardRows + rules::kMaxBoardCols - 2;

  struct StepMoves {
    int from = kNoSquare;
    int count = 0;  // destinations
    int perDestination = 0;
    bool capped = false;
    std::uint32_t indexed = 0;  // by place: the indices are known
    std::uint32_t ranked = 0;   // by place: one move's index was worked out
    std::array<std::int8_t, kMaxDestinations> to{};
    std::array<SquareSet, kMaxDestinations> punches{};
    std::array<std::array<std::int16_t, kSquareBits>, kMaxDestinations> index{};
  };
  int SetUpStep(int p, const BitBoard& here, int side, StepMoves& m, bool listed = false);
  void IndexDestination(int p, StepMoves& m, int d);
  void IndexDestination(int p, StepMoves& m, int d, std::int8_t* order);
  int IndexOf(int p, StepMoves& m, int d, int punch);
  static int PlaceOf(const StepMoves& m, int to);
  int Child(int p, int alpha, int beta);
  int Node(int p, int alpha, int beta, bool& capped);
  int SearchChild(int p, int k, int index, int floor, int beta, bool& capped);
  template <class SearchFn>
  int TriedInTurn(int k, int floor, int beta, bool& capped, SearchFn child);
  int Placements(int p, int alpha, int beta, OrderedTables::Killer hint, bool& capped,
                 OrderedTables::Killer& bestMove);
  int Steps(int p, int alpha, int beta, OrderedTables::Killer hint, bool& capped,
            OrderedTables::Killer& bestMove);

  // The root's loop and the line of play (ordered_root.h).
  void SearchRoot();
  rules::Move MoveOf(int from, int to, int punch) const;
  void FillLine(const Try& m, int value);
  bool LineMoveAt(int p, int w, Try& out);

  // The state that the parts share.
  const rules::BoardShape& shape_;
  rules::Plies& plies_;
  rules::Rng& rng_;
  SearchState& s_;
  Hooks& hooks_;
  OrderedTables& v_;  // the values and best moves
  OrderedTables& t_;  // the killers, history and scratch
  BoardMasks masks_;
  std::array<BitBoard, rules::kPlies> node_{};
  std::array<LazyListing, rules::kPlies> listing_{};
  std::array<StepMoves, rules::kPlies> steps_{};
  std::array<int, rules::kPlies> side_{};
  std::array<std::uint64_t, rules::kPlies> key_{};
  std::array<OrderedTables::Killer, rules::kPlies> into_{};  // the move that made node_[p]
  LeafFrame frame_;
  KillerLeaves killerLeaves_;
  std::uint64_t rootKey_ = 0;
  int rootFrom_ = kNoSquare;
  OrderedTables::Killer prevBest_{};
  RootWork rootWork_;
  std::array<std::int16_t, rules::kMaxMoves + 1> rootPlace_{};  // by listing index
};

}  // namespace korvaldo::engine
