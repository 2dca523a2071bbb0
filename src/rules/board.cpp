// Board operations and the random generator.
#include "rules/board.h"

namespace korvaldo::rules {

void Rng::Seed(std::uint64_t seed) { state_ = seed; }

float Rng::Uniform() {
  // splitmix64: small, fast, and good enough for shuffling moves.
  state_ += kStep;
  return static_cast<float>(Bits24(state_)) / 16777216.0f;
}

int Rng::RandomInt(int n) {
  // In double the 24-bit draw times a board-sized n is exact, matching RandomIntAhead: a draw of
  // 0.5 with n = 6 gives 4.
  const int r = static_cast<int>(static_cast<double>(Uniform()) * n + 1.0);
  return r > n ? n : r;
}

void CopyPly(Plies& p, int ply) {
  assert(ply >= 1 && ply < kPlies);
  p.board[static_cast<std::size_t>(ply)] = p.board[static_cast<std::size_t>(ply - 1)];
}

void LocatePieces(const BoardShape& s, Plies& p, int ply) {
  Position& b = p.board[static_cast<std::size_t>(ply)];
  // This also resets both no-move flags (columns 3 and 4). A side without a piece keeps (0,0),
  // which GenerateMoves treats as still to be placed.
  for (int c = 1; c <= 6; ++c) b.at(0, c) = 0;
  for (int r = 1; r <= s.rows; ++r) {
    for (int c = 1; c <= s.cols; ++c) {
      const int v = b.at(r, c);
      if (v == -1 || v == -2) b.SetPiece(kWhite, r, c);
      if (v == 1 || v == 2) b.SetPiece(kBlack, r, c);
    }
  }
}

void LoadPosition(const BoardShape& s, Plies& p, const Position& position, int sideToMove) {
  p.board[0] = position;
  p.sideAtPly[0] = sideToMove;
  for (int ply = 1; ply < kPlies; ++ply) {
    // Plies 0 and 1 share sideToMove, then sides alternate: WHITE to move gives 1, 1, 2, 1, 2.
    p.sideAtPly[static_cast<std::size_t>(ply)] = (ply % 2 == 1) ? sideToMove : Opponent(sideToMove);
  }
  LocatePieces(s, p, 0);
}

void SetUpPlies(const BoardShape& s, Plies& p, const Position& position, int sideToMove) {
  LoadPosition(s, p, position, sideToMove);
  // Copied after loading, so ply 1 inherits the rebuilt piece record.
  CopyPly(p, 1);
}

}  // namespace korvaldo::rules
