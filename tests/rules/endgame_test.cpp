// End of game: the repetition ring, the loss without moves, and the draw
// countdown's arithmetic over the rounds of a game.
#include "rules/endgame.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "rules/apply.h"
#include "rules/movegen.h"

namespace korvaldo::rules {
namespace {

// Distinct positions: position k has one hole placed by k and k in cell (6,8).
Position Numbered(int k) {
  Position p;
  p.at(1 + k % 6, 1 + k / 6) = cellHole;
  p.at(6, 8) = static_cast<std::int16_t>(k);
  return p;
}

TEST(Ring, RepetitionAcrossTheWrap) {
  // Twelve positions 0..11 fill slots 1..10 and then 1, 2; the thirteenth
  // lands in slot 3, and the nine before it are 11, 10, 9, ..., 3.
  struct Case {
    int newest;  // the thirteenth position repeats this one
    int span, needed;
    bool repeated;
  };
  for (const Case k : {Case{3, 10, 1, true},    // the oldest still in the ring, beyond the wrap
                       Case{3, 9, 1, false},    // one slot short of it
                       Case{11, 2, 1, true},    // the one just before
                       Case{10, 10, 1, true},   // in slot 1, walking back from slot 3
                       Case{2, 10, 1, false},   // overwritten by the newest itself
                       Case{3, 10, 2, false},   // only once
                       Case{3, 1, 1, false},    // span too short
                       Case{3, 11, 1, false}})  // span too long
  {
    GameState g;
    for (int i = 0; i < 12; ++i) RecordPosition(g, Numbered(i));
    RecordPosition(g, Numbered(k.newest));
    EXPECT_EQ(g.historyIndex, 3);
    EXPECT_EQ(IsRepeated(g, k.span, k.needed), k.repeated)
        << k.newest << " span " << k.span << " needed " << k.needed;
  }
}

TEST(Ring, NeededCountsEveryEqualSlot) {
  GameState g;
  RecordPosition(g, Numbered(1));
  RecordPosition(g, Numbered(2));
  RecordPosition(g, Numbered(1));
  RecordPosition(g, Numbered(1));
  EXPECT_TRUE(IsRepeated(g, 4, 2));
  EXPECT_FALSE(IsRepeated(g, 4, 3));
  EXPECT_FALSE(IsRepeated(g, 3, 2));
}

TEST(Ring, ThePieceRecordIsPartOfThePosition) {
  GameState g;
  Position a = Numbered(4);
  RecordPosition(g, a);
  a.SetNoMoveFlag(kBlack, 1);
  RecordPosition(g, a);
  EXPECT_FALSE(IsRepeated(g, 10, 1));
}

TEST(Ring, EmptyOrCorruptIndexFindsNothingAndRecordingRestartsAtSlotOne) {
  GameState g;
  EXPECT_FALSE(IsRepeated(g, 10, 1));  // zeroed slots, index 0
  for (int index : {11, 400, -3}) {
    GameState h;
    h.historyIndex = index;  // as a damaged saved game might leave it
    EXPECT_FALSE(IsRepeated(h, 10, 1)) << index;
    RecordPosition(h, Numbered(5));
    EXPECT_EQ(h.historyIndex, 1) << index;
    EXPECT_EQ(h.positionHistory[1], Numbered(5));
  }
}

// The next turn: the opponent moves, the move is counted, and the round only
// when the first side is to move again, whichever side opened.
// A game of random legal moves recorded into the ring, past its wrap: as
// every turn begins, each side's last move reads back as it was played
// (nothing before its first); a ring whose newest position is not the real
// one reads back nothing.
TEST(Ring, EachSidesLastMoveReadsBackAsEveryTurnBegins) {
  const BoardShape shape{6, 8, false, false};
  GameState g;
  g.moveNumber = g.roundNumber = 1;
  Rng rng(7);
  Plies plies;
  std::array<std::optional<RingMove>, 3> played{};  // [1], [2]
  int moves = 0;
  for (; moves < 14; ++moves) {
    for (const int side : {kWhite, kBlack}) {
      EXPECT_EQ(LastMoveInRing(shape, g, side), played[static_cast<std::size_t>(side)])
          << "move " << g.moveNumber << " side " << side;
    }
    SetUpPlies(shape, plies, g.gamePosition, g.sideToMove);
    if (GenerateMoves(shape, plies, 1, rng) == 0) break;
    const Move m = plies.moveList[1][1];
    MakeMove(shape, plies.board[1], g.sideToMove, m.FromRow(), m.FromCol(), m.ToRow(), m.ToCol(),
             m.PunchRow(), m.PunchCol());
    g.gamePosition = plies.board[1];
    RecordPosition(g, g.gamePosition);
    played[static_cast<std::size_t>(g.sideToMove)] =
        RingMove{g.moveNumber, m.ToRow(), m.ToCol(), m.PunchRow(), m.PunchCol()};
    AdvanceTurn(g);
  }
  EXPECT_GT(moves, kHistorySlots + 1) << "the game must go past the ring's wrap";
  g.gamePosition = g.positionHistory[1];  // a damaged saved game
  EXPECT_EQ(LastMoveInRing(shape, g, kWhite), std::nullopt);
}

TEST(AdvanceTurn, CountsTheMoveAndTheRoundOfTheSideThatOpened) {
  struct Case {
    int firstSide, sideToMove, moveNumber, roundNumber;
    int nextSide, nextMove, nextRound;
  };
  for (const Case& c :
       {Case{kWhite, kWhite, 1, 1, kBlack, 2, 1}, Case{kWhite, kBlack, 2, 1, kWhite, 3, 2},
        Case{kBlack, kBlack, 7, 4, kWhite, 8, 4}, Case{kBlack, kWhite, 8, 4, kBlack, 9, 5}}) {
    GameState g;
    g.firstSide = c.firstSide;
    g.sideToMove = c.sideToMove;
    g.moveNumber = c.moveNumber;
    g.roundNumber = c.roundNumber;
    AdvanceTurn(g);
    EXPECT_EQ(g.sideToMove, c.nextSide) << c.firstSide << " " << c.moveNumber;
    EXPECT_EQ(g.moveNumber, c.nextMove) << c.firstSide << " " << c.moveNumber;
    EXPECT_EQ(g.roundNumber, c.nextRound) << c.firstSide << " " << c.moveNumber;
  }
}

TEST(CheckNoMoveLoss, TheSideWithoutMovesLosesAndWhiteWinsWhenBothHaveNone) {
  struct Case {
    int white, black, toMove;
    bool over;
    int winner;
  };
  for (const Case k :
       {Case{kNoMoveScore, 12, kBlack, true, kBlack}, Case{40, kNoMoveScore, kBlack, true, kWhite},
        Case{kNoMoveScore, kNoMoveScore, kWhite, true, kWhite},
        Case{kNoMoveScore, kNoMoveScore, kBlack, true, kWhite},
        Case{-32766, 32767, kWhite, false, 0}}) {
    GameState g;
    g.sideToMove = k.toMove;
    g.sideScore[1] = k.white;
    g.sideScore[2] = k.black;
    CheckNoMoveLoss(g);
    EXPECT_EQ(g.gameOver, k.over) << k.white << " " << k.black;
    EXPECT_EQ(g.winner, k.winner) << k.white << " " << k.black;
  }
}

TEST(DrawCountdown, StartKeepsTheRefuserTheDueRoundAndWhitesCoordinates) {
  GameState g;
  g.sideToMove = kBlack;
  g.roundNumber = 7;
  g.gamePosition.SetPiece(kWhite, 4, 6);
  g.gamePosition.SetPiece(kBlack, 1, 2);
  StartDrawCountdownState(g);
  EXPECT_TRUE(g.drawCountdownOn);
  EXPECT_EQ(g.drawRefuser, kWhite);
  EXPECT_EQ(g.drawDueRound, 17);
  EXPECT_EQ(g.drawMark[1], 4);
  EXPECT_EQ(g.drawMark[2], 6);
  EXPECT_FALSE(g.gameOver);
}

// Plays turns from the refusal in round 7 and reports the round, the mover
// and the refuser's moves (counting its move in round 7) when the draw comes.
struct DrawAt {
  int round, mover, refuserMoves;
};
DrawAt PlayUntilDraw(int firstSide, int refuser) {
  GameState g;
  g.firstSide = firstSide;
  g.roundNumber = 7;
  g.sideToMove = Opponent(refuser);  // the offer is made on the offerer's turn
  StartDrawCountdownState(g);
  int refuserMoves = 0;
  for (int turn = 0; turn < 100; ++turn) {
    if (turn > 0 && g.sideToMove == g.firstSide) ++g.roundNumber;
    if (g.sideToMove == refuser) ++refuserMoves;
    CheckDrawCountdown(g);
    if (g.gameOver) return {g.roundNumber, g.sideToMove, refuserMoves};
    g.sideToMove = Opponent(g.sideToMove);
  }
  return {0, 0, 0};
}

TEST(DrawCountdown, TheDrawComesRightAfterTheRefusersMoveInTheDueRound) {
  struct Case {
    int firstSide, refuser;
    DrawAt expected;
  };
  for (const Case k :
       {Case{kWhite, kBlack, {17, kBlack, 11}}, Case{kBlack, kBlack, {17, kBlack, 10}},
        Case{kWhite, kWhite, {17, kWhite, 10}}, Case{kBlack, kWhite, {17, kWhite, 11}}}) {
    const DrawAt d = PlayUntilDraw(k.firstSide, k.refuser);
    EXPECT_EQ(d.round, k.expected.round) << k.firstSide << k.refuser;
    EXPECT_EQ(d.mover, k.expected.mover) << k.firstSide << k.refuser;
    EXPECT_EQ(d.refuserMoves, k.expected.refuserMoves) << k.firstSide << k.refuser;
  }
}

TEST(DrawCountdown, ARepetitionEndsItAtOnceAndNothingHappensWithoutACountdown) {
  GameState g;
  g.roundNumber = 3;
  RecordPosition(g, Numbered(1));
  RecordPosition(g, Numbered(1));
  CheckDrawCountdown(g);
  EXPECT_FALSE(g.gameOver);  // no countdown running
  g.sideToMove = kWhite;
  StartDrawCountdownState(g);
  g.winner = 2;
  CheckDrawCountdown(g);  // WHITE offered, so WHITE is not the refuser
  EXPECT_TRUE(g.gameOver);
  EXPECT_EQ(g.winner, 0);
}

}  // namespace
}  // namespace korvaldo::rules
