// The end of a game where a side's only moves punch the square its piece
// leaves, resumed from a saved game of a 4 x 6 board with one empty square:
// such a side is not shut in, a person may enter that move and the computer
// plays it.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "match/saved_game.h"
#include "scenario.h"
#include "support/saved_game_diagram.h"

namespace korvaldo::testing {
namespace {

struct Square {
  int row;
  int col;
};

// Every square a hole but the two pieces and one empty square, in round 12.
match::SavedGame OneEmptySquare(Square white, Square black, Square empty, int sideToMove) {
  std::vector<std::string> rows(4, "######");
  const auto put = [&](Square at, char what) {
    rows[static_cast<std::size_t>(at.row - 1)][static_cast<std::size_t>(at.col - 1)] = what;
  };
  put(empty, '.');
  put(white, 'W');
  put(black, 'B');
  return SavedGameDiagram(rows,
                          {sideToMove, rules::kBlack, sideToMove == rules::kBlack ? 23 : 24, 12});
}

TEST(ShutIn, ASideWhoseOnlyMovesPunchTheSquareItLeavesIsNotShutIn) {
  struct Case {
    const char* name;
    const char* settings;  // who plays WHITE and BLACK, at level 1
    match::SavedGame start;
    const char* typed;  // WHITE's keys, "" for none
    const char* result;
    int lastMove;  // the move number the game ended at
    bool moved;    // the side to move played its move
  };
  const Square corner{4, 1}, walled{2, 5}, beside{1, 6}, free{1, 5};
  const char* kHumanWhite = "1,2,.1,1\r\n0\r\n7,4,2,3\r\n";
  const char* kComputers = "2,2,.1,1\r\n0\r\n7,4,2,3\r\n";
  const Case cases[] = {
      // The game of the record: BLACK could step to 1,5 and punch 2,5, and
      // WHITE has no move at all, so BLACK wins at the start of its turn.
      {"the side to move has it, its opponent nothing", kHumanWhite,
       OneEmptySquare(corner, walled, free, rules::kBlack), "",
       "BLACK WINS GAME NUMBER 1 IN 12 ROUNDS", 23, false},
      {"the side not to move has it, the side to move nothing", kComputers,
       OneEmptySquare(corner, walled, free, rules::kWhite), "",
       "BLACK WINS GAME NUMBER 1 IN 12 ROUNDS", 24, false},
      // Both pieces beside the empty square: the side to move steps there and
      // punches the square it left. That shuts both sides in, and WHITE wins.
      {"WHITE, a person, enters it", kHumanWhite,
       OneEmptySquare(walled, beside, free, rules::kWhite), "1525",
       "WHITE WINS GAME NUMBER 1 IN 13 ROUNDS", 25, true},
      {"WHITE, the computer, plays it", kComputers,
       OneEmptySquare(walled, beside, free, rules::kWhite), "",
       "WHITE WINS GAME NUMBER 1 IN 13 ROUNDS", 25, true},
      {"BLACK, the computer, plays it", kHumanWhite,
       OneEmptySquare(beside, walled, free, rules::kBlack), "",
       "WHITE WINS GAME NUMBER 1 IN 12 ROUNDS", 24, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    s.Dir().Write("KORVALDO.SET", c.settings);
    s.Dir().Write("KORVALDO.TMP", match::WriteSavedGame(c.start));
    bool typed = false;
    s.onPrompt = [&](int side) {
      EXPECT_EQ(side, rules::kWhite);
      if (!typed) s.Type(c.typed);
      typed = true;
      return false;
    };
    std::string result;
    int lastMove = 0;
    rules::Position end{};
    s.onNextGamePrompt = [&] {
      result = s.Row(22);
      lastMove = s.Program().Game().moveNumber;
      end = s.Program().Game().gamePosition;
      Quit(s);
      return false;
    };
    EXPECT_EQ(s.Run(), 0);
    EXPECT_NE(result.find(c.result), std::string::npos) << result;
    EXPECT_EQ(lastMove, c.lastMove);
    // The mover stands on 1,5 and its square is a hole.
    const int mover = c.start.sideToMove;
    const int code = mover == rules::kWhite ? -1 : 1;
    EXPECT_EQ(end.at(free.row, free.col) == code, c.moved);
    EXPECT_EQ(end.at(walled.row, walled.col) == rules::cellHole, c.moved);
  }
}

}  // namespace
}  // namespace korvaldo::testing
