// The board model: sides, cell codes, the 7 x 9 position grid with its piece
// record in row 0, move records and the fixed move list, the per-ply board
// copies, the board shape settings, the random generator, and the shared
// geometry helpers. Everything here is plain data and pure functions.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>

namespace korvaldo::rules {

// Sides: 1 = WHITE, 2 = BLACK.
inline constexpr int kWhite = 1;
inline constexpr int kBlack = 2;
constexpr int Opponent(int side) {
  return 3 - side;
}

// Cell codes. Pieces: negative for WHITE, positive for BLACK; magnitude 2
// under the rook option, 1 otherwise.
inline constexpr std::int16_t cellEmpty = 0;
inline constexpr std::int16_t cellHole = 100;

inline constexpr int kGridRows = 7;  // row 0 is the piece record, rows 1..6 the squares
inline constexpr int kGridCols = 9;  // column 0 unused, columns 1..8 the squares
inline constexpr int kMaxBoardRows = 6;
inline constexpr int kMaxBoardCols = 8;
inline constexpr int kMinBoardRows = 4;
inline constexpr int kMinBoardCols = 6;

// A position: rows 0..6 by columns 0..8 of 16-bit cells. Row 0 is the piece
// record: (0,1),(0,2) WHITE's row and column, (0,3) WHITE's no-move flag,
// (0,4) BLACK's no-move flag, (0,5),(0,6) BLACK's row and column.
struct Position {
  std::array<std::array<std::int16_t, kGridCols>, kGridRows> cell{};

  std::int16_t& at(int row, int col) {
    assert(row >= 0 && row < kGridRows && col >= 0 && col < kGridCols);
    return cell[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
  }
  [[nodiscard]] std::int16_t at(int row, int col) const {
    assert(row >= 0 && row < kGridRows && col >= 0 && col < kGridCols);
    return cell[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
  }
  // Piece record of side s: coordinates in columns 1,2 (WHITE) or 5,6 (BLACK).
  [[nodiscard]] int PieceRow(int side) const { return at(0, side == kWhite ? 1 : 5); }
  [[nodiscard]] int PieceCol(int side) const { return at(0, side == kWhite ? 2 : 6); }
  void SetPiece(int side, int row, int col) {
    at(0, side == kWhite ? 1 : 5) = static_cast<std::int16_t>(row);
    at(0, side == kWhite ? 2 : 6) = static_cast<std::int16_t>(col);
  }
  // No-move flag of side s in column s + 2.
  [[nodiscard]] int NoMoveFlag(int side) const { return at(0, side + 2); }
  void SetNoMoveFlag(int side, int value) { at(0, side + 2) = static_cast<std::int16_t>(value); }

  friend bool operator==(const Position&, const Position&) = default;
};
static_assert(sizeof(Position) == kGridRows * kGridCols * sizeof(std::int16_t));

// A move record: field 0 is 1 when the record holds a move; fields 1,2 from
// row and column ((0,0) for a placement); 3,4 to; 5,6 punch ((0,0) for a placement).
struct Move {
  std::array<std::int16_t, 7> field{};

  [[nodiscard]] bool InUse() const { return field[0] > 0; }
  [[nodiscard]] int FromRow() const { return field[1]; }
  [[nodiscard]] int FromCol() const { return field[2]; }
  [[nodiscard]] int ToRow() const { return field[3]; }
  [[nodiscard]] int ToCol() const { return field[4]; }
  [[nodiscard]] int PunchRow() const { return field[5]; }
  [[nodiscard]] int PunchCol() const { return field[6]; }
  void Clear() { field.fill(0); }
  static Move Of(int fr, int fc, int tr, int tc, int pr, int pc) {
    Move m;
    m.field = {1,
               static_cast<std::int16_t>(fr),
               static_cast<std::int16_t>(fc),
               static_cast<std::int16_t>(tr),
               static_cast<std::int16_t>(tc),
               static_cast<std::int16_t>(pr),
               static_cast<std::int16_t>(pc)};
    return m;
  }
  friend bool operator==(const Move&, const Move&) = default;
};
static_assert(sizeof(Move) == 7 * sizeof(std::int16_t));

inline constexpr int kMaxMoves = 300;
inline constexpr int kPlies = 12;  // plies 0..11

// The moves listed for one ply: entries 1..count, at most 300. Entry 0 is unused
// (the count lives in count).
struct MoveList {
  std::array<Move, kMaxMoves + 1> entry{};
  int count = 0;

  [[nodiscard]] const Move& operator[](int i) const {
    assert(i >= 1 && i <= kMaxMoves);
    return entry[static_cast<std::size_t>(i)];
  }
  Move& operator[](int i) {
    assert(i >= 1 && i <= kMaxMoves);
    return entry[static_cast<std::size_t>(i)];
  }
};

// The board shape chosen for a game, and its orientation on the screen.
struct BoardShape {
  int rows = 0;             // boardRows, 4..6
  int cols = 0;             // boardCols, 6..8
  bool rookOption = false;  // pieces slide orthogonally instead of stepping
  bool flipRows = false;    // board row 1 is drawn at the bottom of the screen
};

// The random generator behind RandomInt: a small, seedable generator owned by
// the program, so a seed makes a whole run reproducible.
class Rng {
 public:
  explicit Rng(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);
  // A uniform single-precision number in [0, 1) (24 random bits).
  float Uniform();
  // One draw as a whole 64-bit number (the same step as Uniform), for
  // seeding a generator of its own.
  std::uint64_t Next() {
    state_ += kStep;
    return Mix(state_);
  }
  // A uniform integer 1..n (n >= 1).
  int RandomInt(int n);
  // Moves on by `draws` numbers at once: the generator is then where that many
  // calls of Uniform (one per RandomInt) would have left it.
  void Skip(std::uint64_t draws) { state_ += draws * kStep; }
  // What RandomInt(n) gives `ahead` draws from now (0: the next one), without
  // moving on; inline, for code that reads the stream ahead in bulk.
  // (RandomInt(n) is the integer part of bits / 2^24 x n + 1, exactly.)
  [[nodiscard]] int RandomIntAhead(std::uint64_t ahead, int n) const {
    const std::uint64_t bits = Bits24(state_ + (ahead + 1) * kStep);
    return static_cast<int>((bits * static_cast<std::uint64_t>(n)) >> 24) + 1;
  }

 private:
  static constexpr std::uint64_t kStep = 0x9E3779B97F4A7C15ULL;
  static constexpr std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // splitmix64's output for a state, cut to its top 24 bits. (Its last step,
  // z ^= z >> 31, leaves those bits as they are.)
  static constexpr std::uint64_t Bits24(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z >> 40;
  }
  std::uint64_t state_ = 0;
};

// The per-ply scratch of the rules and the search: twelve board images, the
// side to move at each ply, the move lists, and the order arrays of the listing.
struct Plies {
  std::array<Position, kPlies> board{};
  std::array<int, kPlies> sideAtPly{};
  std::array<MoveList, kPlies> moveList{};
  std::array<int, 101> rowOrder{}, colOrder{}, punchRowOrder{}, punchColOrder{};
};

// Geometry helpers.
constexpr bool IsOnBoard(const BoardShape& s, int row, int col) {
  return row >= 1 && row <= s.rows && col >= 1 && col <= s.cols;
}
constexpr int DisplayRowOf(const BoardShape& s, int row) {
  return s.flipRows ? s.rows - row + 1 : row;
}
constexpr int DisplayColOf(int col) {
  return col;
}

// Board operations on the plies.
void CopyPly(Plies& p, int ply);
void LocatePieces(const BoardShape& s, Plies& p, int ply);
void LoadPosition(const BoardShape& s, Plies& p, const Position& position, int sideToMove);
void SetUpPlies(const BoardShape& s, Plies& p, const Position& position, int sideToMove);

// The piece code of a side under the shape's rook option.
constexpr std::int16_t PieceCode(const BoardShape& s, int side) {
  const int magnitude = s.rookOption ? 2 : 1;
  return static_cast<std::int16_t>(side == kWhite ? -magnitude : magnitude);
}

}  // namespace korvaldo::rules
