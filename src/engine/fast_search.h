// The fast build of the computer's search. It plays exactly the game of Search
// (search.h): the same moves tried in the same order, the same windows, values,
// best line, chosen move and evaluation count, and the same calls of the hooks
// with the same arguments. What differs is how it gets there:
//   - positions are bit sets (bitboard.h), one small copy per node;
//   - a leaf counts the moves of both sides instead of listing them (each
//     node has a random stream of its own, node_stream.h, so a leaf that
//     draws nothing changes no other node's order);
//   - a node where moves are tried lists them lazily: the destination order
//     at once, the punch squares of a destination only when the search gets
//     to it;
//   - the leaves below a step are scored from what they share (the other
//     piece's reach and rings, and the mover's at the destination in hand)
//     without being made.
// Nothing is allocated: the search object holds fixed tables (about 14 kB).
// Besides the whole search it can search one root move of an iteration with
// a given lower bound, as the one-thread search would when it got there: the
// parallel search (search_pool.h) is made of such pieces.
#pragma once

#include <array>
#include <cstdlib>

#include "engine/bitboard.h"
#include "engine/node_stream.h"
#include "engine/search.h"
#include "engine/search_state.h"
#include "rules/board.h"

namespace korvaldo::engine {

// The moves of one node in the listing's order, made on demand. Entry i of the
// full listing is the i-th candidate while i < 300; with more than 300
// candidates entry 300 is the last one. A destination's punch orders are
// drawn when the search first reaches it, and its punch squares are picked
// out one row at a time as they are asked for.
class LazyListing {
 public:
  struct Entry {
    int to;
    int punch;  // kNoSquare for a placement
  };
  // An order array of the listing, indices 1..n.
  using Order = std::array<std::int8_t, 2 * rules::kMaxBoardCols + 2>;

  // Lists side's moves on board (which must stay unchanged while entries are
  // read), drawing from rng exactly what GenerateMoves draws. Returns the count.
  int List(const BoardMasks& masks, const BitBoard& board, int side, rules::Rng& rng);

  [[nodiscard]] int Count() const { return count_; }
  // The candidates before the 300 cap: above 300, which moves are listed
  // depends on the listing's order.
  [[nodiscard]] int Total() const { return from_ < 0 ? count_ : total_; }
  // The square the piece moves from, kNoSquare for a placement.
  [[nodiscard]] int From() const { return from_; }
  // Whether the entry read last is the first of its destination.
  [[nodiscard]] bool NewDestination() const { return newDestination_; }
  // The entry read last.
  [[nodiscard]] Entry Last() const { return last_; }

  // The entry after the one read last (the first after List).
  [[gnu::always_inline]] Entry Next() {
    const int i = ++index_;
    if (from_ < 0) {
      last_ = {place_[static_cast<std::size_t>(i - 1)], kNoSquare};
      return last_;
    }
    newDestination_ = false;
    if (leftInDestination_ == 0 || (i == rules::kMaxMoves && total_ > rules::kMaxMoves)) {
      MoveOn(i);
    } else {
      --leftInDestination_;
      last_.punch = PickPunch();
    }
    return last_;
  }

  // Entry i, 1..Count(), read from the start of its destination; Next goes
  // on from it.
  Entry At(int i);

  // A step's listing by destination: the destinations in the listing's
  // order, the punch squares each one has before the cap, and a
  // destination's punch squares in the listing's order (after which Next
  // and At start afresh from At).
  [[nodiscard]] int DestinationCount() const { return destinationCount_; }
  [[nodiscard]] int DestinationAt(int place) const {
    return dest_[static_cast<std::size_t>(place)];
  }
  [[nodiscard]] int PerDestination() const { return perDestination_; }
  void PunchOrder(int place, std::int8_t* out);
  // The place (from 0) of punch square `punch` in that order, worked out
  // without reading the squares before it one by one.
  int PunchRank(int place, int punch);

 private:
  // Next, when it moves on to a new destination or to the last candidate.
  void MoveOn(int i);
  void LoadPunches(int destination);
  // The next punch square of the loaded destination: the next candidate in
  // the row order, and within its row in the column order.
  int PickPunch() {
    if (rowPending_ == 0) EnterRow();
    const int place = std::countr_zero(rowPending_);
    rowPending_ &= rowPending_ - 1;
    return rowBase_ + punchCols_[static_cast<std::size_t>(place + 1)] - 1;
  }
  // Moves on to the next row of the row order that holds a candidate.
  void EnterRow() {
    rowBase_ = candidateRows_[static_cast<std::size_t>(scanRow_++)];
    // The row's candidates, each moved to the bit of its column's place in
    // the column order (places past the board's columns name column 9, which
    // is never a candidate).
    static_assert(rules::kMaxBoardCols == 8);
    const unsigned row = static_cast<unsigned>(candidates_ >> rowBase_) & 0xFFu;
    const auto at = [&](std::size_t j) { return ((row >> (punchCols_[j + 1] - 1)) & 1u) << j; };
    rowPending_ = at(0) | at(1) | at(2) | at(3) | at(4) | at(5) | at(6) | at(7);
  }

  const BoardMasks* masks_ = nullptr;
  const BitBoard* board_ = nullptr;
  rules::Rng punchStream_;  // the generator where the first punch shuffle starts
  int count_ = 0;
  int total_ = 0;           // candidates before the 300 cap
  int perDestination_ = 0;  // punch squares of every destination
  int destinationCount_ = 0;
  int from_ = kNoSquare;
  std::array<std::int8_t, kSquareBits> dest_{};   // destinations in listing order
  std::array<std::int8_t, kSquareBits> place_{};  // placements in listing order
  // Where reading has got to: the entry read last, its destination's place
  // in the order, and the punches of that destination not read yet.
  int index_ = 0;
  Entry last_{kNoSquare, kNoSquare};
  bool newDestination_ = false;
  int destination_ = -1;
  int leftInDestination_ = 0;
  // The punches of that destination: the candidates, the rows that hold one
  // (their first squares, in the row order) and how many of them were
  // entered, the candidates of that row not read yet by their places in the
  // column order.
  SquareSet candidates_ = 0;
  std::array<int, rules::kMaxBoardRows> candidateRows_{};
  int scanRow_ = 0;
  int rowBase_ = 0;
  unsigned rowPending_ = 0;
  Order punchRows_{}, punchCols_{};
};

// What every leaf below one step's node shares: the position less the
// mover's piece, the other piece's reach and rings, and, for the
// destination in hand, the mover's reach and rings there.
struct LeafFrame {
  int mover = 0, other = 0, leafSide = 0;
  int otherSquare = kNoSquare;
  int emptyAfter = 0;   // empty squares of a leaf
  int punchFactor = 0;  // punch squares per destination at a leaf
  SquareSet emptyBase = 0;
  int destination = kNoSquare;
  RingProfile moverRings, otherRings;
  Reach moverReach, otherReach;

  void Begin(const BoardMasks& m, const BitBoard& here, int moverSide, int leafSideToMove) {
    mover = moverSide;
    other = rules::Opponent(moverSide);
    leafSide = leafSideToMove;
    const int from = here.piece[static_cast<std::size_t>(mover)];
    otherSquare = here.piece[static_cast<std::size_t>(other)];
    emptyAfter = here.emptyCount - 1;
    punchFactor = emptyAfter - 1;
    emptyBase = here.empty | Bit(from);
    destination = kNoSquare;
    MakeRingProfile(m, otherSquare < 0 ? kUnplacedCentre : otherSquare, here.holes, otherRings);
  }
  void SetDestination(const BoardMasks& m, const BitBoard& here, int to) {
    destination = to;
    const SquareSet empty = emptyBase & ~Bit(to);
    MakeReach(m, empty, to, moverReach);
    if (otherSquare >= 0) MakeReach(m, empty, otherSquare, otherReach);
    MakeRingProfile(m, to, here.holes, moverRings);
  }
  [[nodiscard]] int Capped(int destinations) const {
    const int n = destinations * punchFactor;
    return n > rules::kMaxMoves ? rules::kMaxMoves : n;
  }
  [[nodiscard]] int MoverCount(int punch) const {
    return Capped(ReachAfterPunch(moverReach, punch));
  }
  [[nodiscard]] int OtherCount(int punch) const {
    return otherSquare < 0 ? emptyAfter : Capped(ReachAfterPunch(otherReach, punch));
  }
};

// The search, fast. Same constructor and entry points as Search.
template <class Hooks>
class FastSearch {
 public:
  FastSearch(const rules::BoardShape& shape, rules::Plies& plies, rules::Rng& rng,
             SearchState& state, Hooks& hooks)
      : shape_(shape), plies_(plies), rng_(rng), s_(state), hooks_(hooks) {}

  // As Search::SearchBestMove, on the position in plies.board[0] with the sides
  // of plies.sideAtPly. Reads plies and changes nothing in them; draws one
  // number from rng, the seed of the nodes' streams.
  void SearchBestMove() {
    const int lastDepth = Prepare();
    const std::uint64_t searchSeed = StartSearch(s_, hooks_, rng_);
    RunIterations(s_, lastDepth, [&](int) {
      BeginRoot(searchSeed);
      SearchNode();
      return !s_.searchAbort;
    });
  }

  // The pieces of a search split at the root (search_pool.h).
  //
  // Takes in the position and the sides of plies, works out maxDepth; returns
  // the depth of the last iteration (maxDepth, or the depth limit below it).
  int Prepare() {
    BuildMasks(shape_, masks_);
    node_[0] = FromPosition(masks_, plies_.board[0]);
    for (int p = 0; p < rules::kPlies; ++p) side_[Ix(p)] = plies_.sideAtPly[Ix(p)];
    return LastIterationDepth(shape_, plies_.board[0], s_);
  }
  // Starts iteration `depth` of the search seeded with searchSeed and lists
  // the root's moves; returns their count.
  int BeginIteration(std::uint64_t searchSeed, int depth) {
    BeginIterationWindows(s_, depth);
    BeginRoot(searchSeed);
    rules::Rng stream(key_[1]);
    return listing_[1].List(masks_, node_[1], side_[1], stream);
  }
  // Searches the root's move `index` of the iteration begun, with the root's
  // lower bound alpha (its upper bound is always a win), as the whole search
  // does when it gets to that move with that bound. Returns the move's value
  // for the root; the state holds the evaluations counted and the best line
  // below the root. A stop (searchAbort, set through the hooks) leaves a
  // value of no use.
  int SearchRootMove(int index, int alpha) {
    if (s_.iterDepth >= 2) return SearchMoveAt(1, index, alpha, kWinValue);
    // The depth-1 iteration: the move leads to a leaf.
    BeginMoveSearch(1, alpha, kWinValue);
    const int value = VisitLeaf(MakeChild(1, index), 0);
    s_.currentPly = 0;
    return -value;
  }
  // Makes the move `index` of the node at ply p (the root, or one a chain of
  // BeginMoveAt made) and lists the moves of the node it leads to, at ply
  // p + 1; returns their count.
  int BeginMoveAt(int p, int index) {
    const BitBoard& child = MakeChild(p, index);
    rules::Rng stream(key_[Ix(p + 1)]);
    return listing_[Ix(p + 1)].List(masks_, child, side_[Ix(p + 1)], stream);
  }
  // Searches the move `index` of the node at ply p that BeginMoveAt made (or
  // of the root), with that node's window (alpha, beta), as the whole search
  // does when it gets to that move with that window (the node below it must
  // not be a leaf: iterDepth > p). Returns the move's value for the node; the
  // state holds the evaluations counted and the best line below it.
  int SearchMoveAt(int p, int index, int alpha, int beta) {
    BeginMoveSearch(p, alpha, beta);
    (void)MakeChild(p, index);
    SearchNode();
    s_.currentPly = 0;
    return -s_.plyValue[Ix(p + 1)];
  }
  // The move `index` of the node at ply p (the root, or one BeginMoveAt
  // made), as a move record.
  rules::Move MoveAt(int p, int index) {
    (void)listing_[Ix(p)].At(index);
    return LastMove(p);
  }

 private:
  static constexpr std::size_t Ix(int i) { return static_cast<std::size_t>(i); }

  // One move of the node at ply p searched on its own: no stop yet, no
  // evaluation counted, the best line below it clear, the node's window.
  void BeginMoveSearch(int p, int alpha, int beta) {
    s_.searchAbort = false;
    s_.evalCount = 0;
    for (int q = p + 1; q <= kMaxSearchDepth; ++q) s_.bestLine[Ix(q)].field[0] = 0;
    s_.plyAlpha[Ix(p)] = alpha;
    s_.plyBeta[Ix(p)] = beta;
    s_.currentPly = p;
  }
  // The position after the move `index` of the node at ply p, made in
  // node_[p + 1], with its stream's key.
  BitBoard& MakeChild(int p, int index) {
    LazyListing& list = listing_[Ix(p)];
    const LazyListing::Entry e = list.At(index);
    BitBoard& child = node_[Ix(p + 1)];
    child = node_[Ix(p)];
    MakeBitMove(child, side_[Ix(p)], list.From(), e.to, e.punch);
    key_[Ix(p + 1)] = ChildKey(key_[Ix(p)], index);
    return child;
  }

  // The root of an iteration begun: the position the search started from,
  // the iteration's stream.
  void BeginRoot(std::uint64_t searchSeed) {
    node_[1] = node_[0];
    key_[1] = RootKey(searchSeed, s_.iterDepth);
  }

  // One node at the ply below currentPly; its position is already in node_[p]
  // (the parent's position with the parent's move made).
  void SearchNode() {
    if (s_.searchAbort) return;
    const int level = hooks_.DiagLevel();
    // Written twice: once for a node that is traced, and once for one that
    // is not, where every test of the level is gone.
    if (level > 0) {
      Node<true>(level);
    } else {
      Node<false>(level);
    }
  }

  // SearchNode once the node has read the diagnostics level.
  template <bool kTraced>
  void Node(int level) {
    const int diag = kTraced ? level : 0;
    s_.lastDiagLevel = level;
    const int p = ++s_.currentPly;
    BitBoard& here = node_[Ix(p)];
    if (diag > 0) ShowBoard(here, node_[Ix(p - 1)].noMoveBits);
    if (s_.iterDepth < p) {
      ScoreLeaf(p, here, diag);
      return;
    }

    const int side = side_[Ix(p)];
    LazyListing& list = listing_[Ix(p)];
    rules::Rng stream(key_[Ix(p)]);
    const int count = list.List(masks_, here, side, stream);
    s_.mobility[Ix(side)] = count;
    if (count < 1) here.noMoveBits |= static_cast<std::uint8_t>(1u << side);

    OpenNodeWindow(s_, p);
    if (count < 1) {
      s_.plyValue[Ix(p)] = kLossValue;
      Exit(diag);
      return;
    }

    const int from = list.From();
    const bool childIsLeaf = s_.iterDepth < p + 1;
    // Leaves below a step are scored from what they share (frame_) without
    // being made, from the second leaf of a destination on: a node cut off
    // after one or two moves does not pay for the frame. A placement, or a
    // node being traced, makes its leaves.
    const bool quickLeaves = childIsLeaf && from >= 0 && diag == 0;
    bool frameBegun = false;
    for (int i = 1; i <= count; ++i) {
      s_.plyTry[Ix(p)] = i;
      if (MoveTried(s_, hooks_)) {
        Exit(diag);
        return;
      }
      // Every listed move is legal: it is made at once, on the child's copy.
      const LazyListing::Entry e = list.Next();
      int value = 0;
      if (quickLeaves && !list.NewDestination()) {
        if (!frameBegun) {
          frame_.Begin(masks_, here, side, side_[Ix(p + 1)]);
          frameBegun = true;
        }
        value = QuickLeaf(here, side, from, e.to, e.punch);
      } else if (childIsLeaf) {
        BitBoard child = here;
        MakeBitMove(child, side, from, e.to, e.punch);
        if (diag > 0) ShowTry(diag, p, side, i, count, from, e.to, child, here);
        value = VisitLeaf(child, hooks_.DiagLevel());
      } else {
        // Made in place: a copy through the stack would be read whole just
        // after its fields were written one by one, which stalls.
        BitBoard& child = node_[Ix(p + 1)];
        child = here;
        MakeBitMove(child, side, from, e.to, e.punch);
        if (diag > 0) ShowTry(diag, p, side, i, count, from, e.to, child, here);
        key_[Ix(p + 1)] = ChildKey(key_[Ix(p)], i);
        SearchNode();
        value = s_.plyValue[Ix(p + 1)];
      }
      s_.plyValue[Ix(p)] = -value;
      if (diag > 0) {
        // Taking the move back: the trace line is dimmed and ply p shows its
        // own position again, with the piece record of the ply above.
        hooks_.HighlightTrace(0, p);
        ShowBoard(here, node_[Ix(p - 1)].noMoveBits);
      }
      if (s_.searchAbort) {
        Exit(diag);
        return;
      }
      if (-value > s_.plyBest[Ix(p)]) {
        s_.plyBest[Ix(p)] = -value;
        RecordBest(p);
      }
      if (diag > 0) hooks_.ShowNodeResult(s_, p);
      if (s_.plyBest[Ix(p)] >= s_.plyBeta[Ix(p)]) break;
      if (s_.plyBest[Ix(p)] > s_.plyAlpha[Ix(p)]) s_.plyAlpha[Ix(p)] = s_.plyBest[Ix(p)];
    }
    s_.plyValue[Ix(p)] = s_.plyBest[Ix(p)];
    Exit(diag);
  }

  // The trace of a move made at ply p.
  void ShowTry(int diag, int p, int side, int i, int count, int from, int to, const BitBoard& child,
               const BitBoard& here) {
    TraceTry(p, side, i, count, from, to);
    ShowBoard(child, here.noMoveBits);
    if (diag == 2) hooks_.WaitKey();
    hooks_.ShowWindow(s_, p);
  }

  // SearchNode for a child that is a leaf, on the child's position as made by
  // the parent, once the child has read the diagnostics level. Returns the
  // leaf's value (also left in plyValue).
  [[gnu::always_inline]] int VisitLeaf(const BitBoard& leaf, int diag) {
    s_.lastDiagLevel = diag;
    const int p = ++s_.currentPly;
    if (diag > 0) ShowBoard(leaf, node_[Ix(p - 1)].noMoveBits);
    const int value = Score(p, leaf);
    --s_.currentPly;
    if (diag > 0) ShowBoard(leaf, node_[Ix(p - 1)].noMoveBits);
    return value;
  }

  // SearchNode for a leaf below a step from `from` to `to` punching `punch`
  // on here, scored from what the node's leaves share (frame_) without making
  // the move. A leaf that finds the trace switched on is made after all.
  [[gnu::always_inline]] int QuickLeaf(const BitBoard& here, int side, int from, int to,
                                       int punch) {
    const int diag = hooks_.DiagLevel();
    if (diag > 0) {
      BitBoard child = here;
      MakeBitMove(child, side, from, to, punch);
      return VisitLeaf(child, diag);
    }
    s_.lastDiagLevel = diag;
    const int p = ++s_.currentPly;
    if (frame_.destination != to) frame_.SetDestination(masks_, here, to);
    const LeafFrame& f = frame_;
    const int moverCount = f.MoverCount(punch);
    const int otherCount = f.OtherCount(punch);
    // The leaf's side to move is listed first; if it has no move, its flag
    // leaves the other side with none either.
    const bool moverFirst = f.leafSide == f.mover;
    const int count = moverFirst ? moverCount : otherCount;
    const int second = count < 1 ? 0 : (moverFirst ? otherCount : moverCount);
    s_.mobility[Ix(f.leafSide)] = count;
    s_.mobility[Ix(rules::Opponent(f.leafSide))] = second;
    int value = kLossValue;
    if (count >= 1) {
      const int moverOpen = OpenAfterPunch(f.moverRings, punch);
      const int otherOpen = OpenAfterPunch(f.otherRings, punch);
      value = moverFirst ? PlyValue(moverCount, moverOpen, otherCount, otherOpen)
                         : PlyValue(otherCount, otherOpen, moverCount, moverOpen);
    }
    s_.plyValue[Ix(p)] = value;
    ++s_.evalCount;
    hooks_.OnEvaluated(s_);
    --s_.currentPly;
    return value;
  }

  // A leaf in node_[p] (reached through SearchNode).
  void ScoreLeaf(int p, const BitBoard& here, int diag) {
    (void)Score(p, here);
    Exit(diag);
  }

  // Counts both sides' moves at a leaf, as listing them would, and scores it.
  // (Listing the side to move first sets its no-move flag when it has none,
  // and then the other side lists nothing. The flags of a leaf are not kept:
  // nothing reads them after it.)
  [[gnu::always_inline]] int Score(int p, const BitBoard& leaf) {
    const int side = side_[Ix(p)];
    const int other = rules::Opponent(side);
    const int count = CountMoves(masks_, leaf, side);
    const int otherCount = count < 1 ? 0 : CountMoves(masks_, leaf, other);
    s_.mobility[Ix(side)] = count;
    s_.mobility[Ix(other)] = otherCount;
    const int value = LeafValue(leaf, side, count, other, otherCount);
    s_.plyValue[Ix(p)] = value;
    ++s_.evalCount;
    hooks_.OnEvaluated(s_);
    return value;
  }

  // EvaluatePly with the two counts just made.
  [[gnu::always_inline]] int LeafValue(const BitBoard& b, int side, int count, int other,
                                       int otherCount) const {
    return PlyValueBits(masks_, b, side, count, other, otherCount);
  }

  // The entry of ply p's listing read last as a move record.
  rules::Move LastMove(int p) {
    const LazyListing& list = listing_[Ix(p)];
    const LazyListing::Entry e = list.Last();
    const int from = list.From();
    if (from < 0) return rules::Move::Of(0, 0, RowOf(e.to), ColOf(e.to), 0, 0);
    return rules::Move::Of(RowOf(from), ColOf(from), RowOf(e.to), ColOf(e.to), RowOf(e.punch),
                           ColOf(e.punch));
  }

  // The entry of ply p's listing just tried became its best move. Inlined
  // in the search's loop; the root's display is out of line.
  [[gnu::always_inline]] void RecordBest(int p) {
    s_.bestLine[Ix(p)] = LastMove(p);
    if (p == 1) RecordRootBest();
  }
  [[gnu::noinline]] void RecordRootBest() {
    if (!RootBestIsChosen(s_)) return;
    s_.chosenMove = s_.bestLine[1];
    s_.chosenScore = s_.plyBest[1];
    hooks_.ShowBestLine(s_, s_.iterDepth - 1);
  }

  void Exit(int diag) {
    const int p = s_.currentPly--;
    // The ply above: its position with its move made, its own piece record.
    if (diag > 0) ShowBoard(node_[Ix(p)], node_[Ix(p - 1)].noMoveBits);
  }

  // The diagnostics trace wants board images: rebuilt from the bits and the
  // position the search started from (the cells no move has touched).
  void ShowBoard(const BitBoard& b, std::uint8_t noMoveBits) {
    rules::Position image = plies_.board[0];
    for (int r = 1; r <= shape_.rows; ++r) {
      for (int c = 1; c <= shape_.cols; ++c) {
        const SquareSet bit = Bit(SquareOf(r, c));
        if ((b.empty & bit) != 0) image.at(r, c) = rules::cellEmpty;
        if ((b.holes & bit) != 0) image.at(r, c) = rules::cellHole;
      }
    }
    for (const int side : {rules::kWhite, rules::kBlack}) {
      const int sq = b.piece[Ix(side)];
      if (sq < 0) continue;
      image.SetPiece(side, RowOf(sq), ColOf(sq));
      // A piece that has moved carries the code the move gave it.
      if (sq != node_[0].piece[Ix(side)]) {
        image.at(RowOf(sq), ColOf(sq)) = rules::PieceCode(shape_, side);
      }
    }
    for (const int side : {rules::kWhite, rules::kBlack}) {
      image.SetNoMoveFlag(side, (noMoveBits >> side) & 1);
    }
    hooks_.ShowPlyBoard(image);
  }

  void TraceTry(int p, int side, int i, int count, int from, int to) {
    const int r = from < 0 ? 0 : RowOf(from);
    const int c = from < 0 ? 0 : ColOf(from);
    hooks_.TraceMove(s_, 1, p, side, i, count, r, c, RowOf(to), ColOf(to), true);
  }

  const rules::BoardShape& shape_;
  rules::Plies& plies_;
  rules::Rng& rng_;
  SearchState& s_;
  Hooks& hooks_;
  BoardMasks masks_;
  std::array<BitBoard, rules::kPlies> node_{};
  std::array<LazyListing, rules::kPlies> listing_{};
  std::array<int, rules::kPlies> side_{};
  // The stream key of the node at each ply of the line being searched.
  std::array<std::uint64_t, rules::kPlies> key_{};
  LeafFrame frame_;
};

// Runs the whole fast search on the position loaded in ply 0 (see FastSearch).
template <class Hooks>
void FastSearchBestMove(const rules::BoardShape& shape, rules::Plies& plies, rules::Rng& rng,
                        SearchState& state, Hooks& hooks) {
  FastSearch<Hooks>(shape, plies, rng, state, hooks).SearchBestMove();
}

}  // namespace korvaldo::engine
