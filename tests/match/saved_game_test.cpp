/*
 * Builds one small game in progress and checks how it becomes the text of a saved game and comes
 * back. Lines cuts that text up and Join puts it together again, so a test can swap or drop one
 * line by its index from 0 and feed the result to the reader. The cases separate values the reader
 * repairs and accepts from values that make it stop and return false. The last test takes the same
 * sample through the live game state, shape and clocks instead of text.
 */
#include "match/saved_game.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace korvaldo::match {
namespace {

// A game of 5 rows and 7 columns under the rook option, BLACK to move in
// round 7, with a draw countdown running.
SavedGame SampleGame() {
  SavedGame g;
  g.gameTime = 345;
  g.sideTime = {0, 170, 175};
  g.sideToMove = 2;
  g.firstSide = 1;
  g.moveNumber = 13;
  g.roundNumber = 7;
  g.rookOption = true;
  g.boardRows = 5;
  g.boardCols = 7;
  rules::Position& p = g.gamePosition;
  // Cells and piece records have to agree: white stands on (2,3) as -2 and black on (4,5) as 2,
  // and SetPiece records the same squares below. The reader refuses a file in which a record names
  // a square without the piece, or a piece stands unrecorded, so moving one here means changing
  // both.
  p.at(2, 3) = -2;
  p.at(4, 5) = 2;
  p.at(1, 1) = rules::cellHole;
  p.at(3, 3) = rules::cellHole;
  p.SetPiece(rules::kWhite, 2, 3);
  p.SetPiece(rules::kBlack, 4, 5);
  // Slot 3 is the current slot and equals the game position. Slot 2 holds a different board with a
  // single cell set, and slot 1 stays untouched so that a line of zeros can be checked.
  g.historyIndex = 3;
  g.positionHistory[3] = p;
  g.positionHistory[2].at(4, 5) = 2;
  g.drawCountdownOn = true;
  g.drawRefuser = 1;
  g.drawDueRound = 17;
  g.drawMark = {0, 2, 3};
  return g;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  // Text after the last CR LF is not returned as a line, and this check catches it: an a, CR LF
  // and a b leave start at 3 against a size of 4.
  EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
  return lines;
}

std::string Join(const std::vector<std::string>& lines, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count && i < lines.size(); ++i) text += lines[i] + "\r\n";
  return text;
}

int NumbersIn(const std::string& line) {
  std::istringstream in(line);
  int n = 0;
  for (std::string word; in >> word;) ++n;
  return n;
}

TEST(SavedGame, FileOfAFiveBySevenGameIsTwentyTwoLines) {
  const std::vector<std::string> lines = Lines(WriteSavedGame(SampleGame()));
  // 4 header lines, 6 for the position, 1 for historyIndex, 10 ring slots and 1 draw line make 22.
  // A wrong count ends the test here, since the indexing below could run past the vector.
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[0], " 345           170           175 ");
  EXPECT_EQ(lines[1], " 2             1 ");
  EXPECT_EQ(lines[2], " 13            7            -1 ");
  EXPECT_EQ(lines[3], " 5             7 ");
  // White's row and column stand in places 1 and 2 counted from 0, black's in places 5 and 6. With
  // the five board rows that follow this makes 6 lines of 8 numbers, and 6 x 8 = 48 is the length
  // of a ring slot's line.
  EXPECT_EQ(lines[4], " 0  2  3  0  0  4  5  0 ");
  EXPECT_EQ(lines[5], " 0  100  0  0  0  0  0  0 ");
  EXPECT_EQ(lines[6], " 0  0  0 -2  0  0  0  0 ");
  for (int i = 4; i <= 9; ++i) EXPECT_EQ(NumbersIn(lines[static_cast<std::size_t>(i)]), 8);
  EXPECT_EQ(lines[10], " 3 ");
  for (int i = 11; i <= 20; ++i) EXPECT_EQ(NumbersIn(lines[static_cast<std::size_t>(i)]), 48);
  std::string emptySlot;
  for (int i = 0; i < 48; ++i) emptySlot += " 0 ";
  EXPECT_EQ(lines[11], emptySlot);  // slot 1 was never written
  // A flag that is on is written as -1, and its minus sign takes the place a blank holds before a
  // positive number.
  EXPECT_EQ(lines[21], "-1             1             17            2             3 ");
}

TEST(SavedGame, WhatIsWrittenReadsBackFieldForField) {
  const SavedGame original = SampleGame();
  SavedGame read;
  EXPECT_TRUE(ReadSavedGame(WriteSavedGame(original), read));
  EXPECT_EQ(read, original);
}

// The repairs between the lines, each from one changed line of the sample.
TEST(SavedGame, ReaderRepairsOutOfRangeHeaderValues) {
  struct Case {
    std::size_t line;
    const char* replacement;
    int SavedGame::*field;
    int expected;
  };
  const Case cases[] = {
      {1, " 0             1 ", &SavedGame::sideToMove, 1},  // side to move 0 -> WHITE
      {1, " 3             1 ", &SavedGame::sideToMove, 1},
      {1, " 2             0 ", &SavedGame::firstSide, 1},
      {1, " 2             2 ", &SavedGame::firstSide, 2},
      {2, " 0             7  0 ", &SavedGame::moveNumber, 1},  // move number 0 -> 1
      {2, " 13           -4  0 ", &SavedGame::roundNumber, 1},
      {2, " 13            7  0 ", &SavedGame::roundNumber, 7},
  };
  const std::vector<std::string> lines = Lines(WriteSavedGame(SampleGame()));
  for (const Case& c : cases) {
    std::vector<std::string> changed = lines;
    changed[c.line] = c.replacement;
    SavedGame g;
    EXPECT_TRUE(ReadSavedGame(Join(changed, changed.size()), g)) << c.replacement;
    EXPECT_EQ(g.*c.field, c.expected) << c.replacement;
  }
  std::vector<std::string> changed = lines;
  // Negative clocks become 0 one by one: -5 and -1 are repaired while the 12 between them is kept,
  // and the file still counts as complete.
  changed[0] = "-5             12            -1 ";
  SavedGame g;
  EXPECT_TRUE(ReadSavedGame(Join(changed, changed.size()), g));
  EXPECT_EQ(g.gameTime, 0);
  EXPECT_EQ(g.sideTime[1], 12);
  EXPECT_EQ(g.sideTime[2], 0);
  changed[0] = " 359999        359999        359999 ";  // 99:59:59, the most a clock shows
  EXPECT_TRUE(ReadSavedGame(Join(changed, changed.size()), g));
  EXPECT_EQ(g.sideTime[2], kMaxClock);
}

// An empty ring slot of the sample's size whose last cell is 7.
std::string BadRingLine() {
  std::string line;
  // 47 zeros and the 7 keep the count at the right 48, so the refusal must come from the cell's
  // value and not from a short line.
  for (int i = 0; i < 47; ++i) line += " 0 ";
  return line + " 7 ";
}

// A damaged file is not complete; the fields read before the damage keep
// their new values, the others keep what the game held before.
TEST(SavedGame, DamagedFilesStopWhereTheyFail) {
  struct Case {
    const char* what;
    std::size_t line;                        // the line to change
    std::optional<std::string> replacement;  // none: the file ends before this line
    bool headerRead;                         // lines 1..3 were taken
    bool sizeRead;                           // line 4 was taken
  };
  // Rows and columns are taken together or not at all: with 5 rows and 9 columns the 5 is valid,
  // yet boardRows keeps its old 0 because the 9 is refused.
  const Case cases[] = {
      {"empty file", 0, std::nullopt, false, false},
      {"a game clock of 1E+308", 0, " 1E+308        170           175 ", false, false},
      {"a clock past 99:59:59", 0, " 345           360000        175 ", false, false},
      {"only the clocks", 1, std::nullopt, false, false},
      {"ends after the header", 4, std::nullopt, true, true},
      {"too many rows", 3, " 7             7 ", true, false},
      {"too few rows", 3, " 3             7 ", true, false},
      {"too many columns", 3, " 5             9 ", true, false},
      {"too few columns", 3, " 5             5 ", true, false},
      {"negative size", 3, "-5             7 ", true, false},
      {"size too large for 16 bits", 3, " 5             99999 ", true, false},
      {"only the rows of the size", 3, " 5 ", true, false},
      {"a cell that is no cell code", 6, " 0  0  0 -2  0  3  0  0 ", true, true},
      {"a cell of -100", 6, " 0  0  0 -2  0 -100  0  0 ", true, true},
      {"a piece row off the board", 4, " 0  6  3  0  0  4  5  0 ", true, true},
      {"a piece column off the board", 4, " 0  2  3  0  0  4  8  0 ", true, true},
      {"a negative piece row", 4, " 0 -1  3  0  0  4  5  0 ", true, true},
      {"a record of a square without the piece", 4, " 0  3  3  0  0  4  5  0 ", true, true},
      {"a piece on the board the record lacks", 4, " 0  0  0  0  0  4  5  0 ", true, true},
      {"a second piece of a side", 7, " 0  0  0  0  0  2  0  0 ", true, true},
      {"historyIndex 11", 10, " 11 ", true, true},
      {"historyIndex -1", 10, "-1 ", true, true},
      {"a bad cell in the ring", 15, BadRingLine(), true, true},
      {"ends in the ring", 14, std::nullopt, true, true},
      {"drawRefuser 3", 21, "-1             3             17            2             3 ", true,
       true},
      {"draw line cut short", 21, "-1             1             17 ", true, true},
      {"a negative due round", 21, "-1             1            -5             2             3 ",
       true, true},
      {"a draw mark of 99", 21, "-1             1             17            99            3 ", true,
       true},
      {"not a number", 2, " seven         7            -1 ", false, false},
  };
  const SavedGame sample = SampleGame();
  const std::vector<std::string> lines = Lines(WriteSavedGame(sample));
  for (const Case& c : cases) {
    std::vector<std::string> changed = lines;
    std::size_t count = changed.size();
    if (c.replacement) {
      changed[c.line] = *c.replacement;
    } else {
      count = c.line;
    }
    SavedGame g;
    // These differ from the sample's 5, 7 and 13, so the checks below can tell a field the reader
    // set from one it left alone.
    g.boardRows = 0;
    g.boardCols = 0;
    g.moveNumber = -9;
    EXPECT_FALSE(ReadSavedGame(Join(changed, count), g)) << c.what;
    EXPECT_EQ(g.moveNumber, c.headerRead ? 13 : -9) << c.what;
    EXPECT_EQ(g.boardRows, c.sizeRead ? 5 : 0) << c.what;
    EXPECT_EQ(g.boardCols, c.sizeRead ? 7 : 0) << c.what;
    // Nothing is ever written outside the stored rows and columns.
    for (int r = 0; r < rules::kGridRows; ++r) {
      for (int col = 0; col < rules::kGridCols; ++col) {
        if (r > 5 || col > 7) {
          EXPECT_EQ(g.gamePosition.at(r, col), 0) << c.what;
        }
      }
    }
  }
}

TEST(SavedGame, DrawFieldsReadBeforeADamagedRefuserStay) {
  std::vector<std::string> lines = Lines(WriteSavedGame(SampleGame()));
  // The flag before the refuser is stored by the time 5 is refused, so drawCountdownOn is true
  // while drawRefuser keeps its 0.
  lines[21] = "-1             5             17            2             3 ";
  SavedGame g;
  EXPECT_FALSE(ReadSavedGame(Join(lines, lines.size()), g));
  EXPECT_TRUE(g.drawCountdownOn);
  EXPECT_EQ(g.drawRefuser, 0);
  EXPECT_EQ(g.historyIndex, 3);
  EXPECT_EQ(g.positionHistory[3], SampleGame().gamePosition);
}

TEST(SavedGame, GameStateGoesOutAndComesBackWhole) {
  rules::GameState game;
  rules::BoardShape shape{5, 7, true, false};
  GameClocks clocks{345, {0, 170, 175}, {0, 4, 9}};
  const SavedGame sample = SampleGame();
  RestoreGameState(sample, game, shape, clocks);
  EXPECT_EQ(shape.rows, 5);
  EXPECT_EQ(shape.cols, 7);
  EXPECT_TRUE(shape.rookOption);
  EXPECT_EQ(clocks.moveTime[2], 9);  // not part of the file
  // Saving needs shape and clocks beside the game, since the size, the rook option and the times
  // are held there. Equality with the sample also shows that the history and draw fields survived
  // the trip.
  EXPECT_EQ(SaveGameState(game, shape, clocks), sample);
}

}  // namespace
}  // namespace korvaldo::match
