// The message lines and the yes/no questions on a scripted terminal.
#include "ui/message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/world.h"
#include "ui/mouse.h"

namespace korvaldo::ui {
namespace {

using platform::Key;
using platform::MakeAttribute;
using testing::World;

// Keys typed this long after a question is shown arrive after its beep.
constexpr double kAfterBeep = 0.5;

// One board size and orientation, with the screen row expected for each side's message line.
struct LineCase {
  int rows;
  bool flip;
  int whiteRow;
  int blackRow;
};

// Each board row takes three screen rows. Six rows fill screen rows 4 to 21, so the lines are at 3
// and 22; four rows fill 8 to 19, so they are at 7 and 20. Flipping the board swaps the two sides'
// rows, and the column stays 29.
TEST(MessageLinePos, SitsJustOutsideEachSidesHomeEdge) {
  const std::vector<LineCase> cases = {
      {6, false, 3, 22}, {5, false, 5, 21}, {4, false, 7, 20},
      {6, true, 22, 3},  {5, true, 21, 5},  {4, true, 20, 7},
  };
  for (const LineCase& c : cases) {
    const rules::BoardShape shape{c.rows, 8, false, c.flip};
    SCOPED_TRACE(::testing::Message() << c.rows << " rows, flipped " << c.flip);
    EXPECT_EQ(MessageLinePos(shape, rules::kWhite), (ScreenPos{c.whiteRow, 29}));
    EXPECT_EQ(MessageLinePos(shape, rules::kBlack), (ScreenPos{c.blackRow, 29}));
  }
}

TEST(ShowMessage, WritesInTheSideStyleAndBlanksTheRestOfTheLine) {
  // Black's colour 4 becomes 12 in the bright style, because bright adds 8. The long text is
  // written first, so a shorter message that failed to blank the rest of the line would leave part
  // of it visible.
  World w;
  w.settings.blackColour = 4;
  w.settings.bgColour = 1;
  ShowMessage(w.ui, rules::kBlack, "A LONGER MESSAGE THAN THE NEXT", MessageStyle::kBright);
  ShowMessage(w.ui, rules::kBlack, "3,4", MessageStyle::kBright);
  // The line has 52 columns, 29 to 80. Three hold the text, which leaves 49 blanks.
  EXPECT_EQ(w.Row(22, 29, 80), "3,4" + std::string(49, ' '));
  EXPECT_EQ(w.screen.AttrAt(22, 29), MakeAttribute(12, 1));
  // The blanked part takes colour 7 on the background colour, not the colour of the side.
  EXPECT_EQ(w.screen.AttrAt(22, 32), MakeAttribute(7, 1));
  EXPECT_EQ(w.screen.AttrAt(22, 80), MakeAttribute(7, 1));
  // The cursor must end right after the text (29 + 3 = 32) and not after the blanks, because a
  // yes/no question echoes its answer at the cursor.
  EXPECT_EQ(w.screen.CursorRow(), 22);
  EXPECT_EQ(w.screen.CursorCol(), 32);
  EXPECT_EQ(w.Row(22, 1, 28), std::string(28, ' '));  // nothing left of the line
}

// Bright adds 8 to the side's colour and blink adds 24, which is 8 for bright and 16 for blinking:
// 7 gives 15 and 31, 4 gives 12 and 28.
TEST(ShowMessage, StylesGiveNormalBrightAndBlinkingSideColours) {
  struct StyleCase {
    int side;
    MessageStyle style;
    int foreground;
  };
  const std::vector<StyleCase> cases = {
      {rules::kWhite, MessageStyle::kNormal, 7},  {rules::kWhite, MessageStyle::kBright, 15},
      {rules::kWhite, MessageStyle::kBlink, 31},  {rules::kBlack, MessageStyle::kNormal, 4},
      {rules::kBlack, MessageStyle::kBright, 12}, {rules::kBlack, MessageStyle::kBlink, 28},
  };
  for (const StyleCase& c : cases) {
    World w;
    ShowMessage(w.ui, c.side, "X", c.style);
    const ScreenPos at = MessageLinePos(w.ui, c.side);
    EXPECT_EQ(w.screen.AttrAt(at.row, at.col), MakeAttribute(c.foreground, 1))
        << "side " << c.side << " style " << static_cast<int>(c.style);
  }
}

// Colours 3 on 5 match none of WHITE's styles (7, 15 or 31 on 1), so any change made for the
// unknown value would show.
TEST(SetMessageColour, AnUnknownStyleKeepsTheColours) {
  World w;
  w.screen.SetColour(3, 5);
  SetMessageColour(w.ui, rules::kWhite, static_cast<MessageStyle>(3));
  EXPECT_EQ(w.screen.CurrentAttribute(), MakeAttribute(3, 5));
}

TEST(ClearMessage, BlanksColumns29To80InTheSideNormalColour) {
  World w;
  // Printing 160 characters from column 1 wraps and fills rows 3 and 4, so blanking that ran past
  // column 80 would damage row 4.
  w.screen.Locate(3, 1);
  w.screen.Print(std::string(160, '#'));
  ClearMessage(w.ui, rules::kWhite);
  EXPECT_EQ(w.Row(3), std::string(28, '#') + std::string(52, ' '));
  EXPECT_EQ(w.screen.AttrAt(3, 29), MakeAttribute(7, 1));
  EXPECT_EQ(w.Row(4), std::string(80, '#'));  // the blanking stops at column 80
}

TEST(MessageAreaPos, LaterLinesRunAwayFromTheBoard) {
  struct AreaCase {
    bool flip;
    int side;
    int k;
    ScreenPos cursor;
  };
  // 6 rows: WHITE's line is row 3 (above the board) unless flipped.
  const std::vector<AreaCase> cases = {
      {false, rules::kWhite, 1, {3, 29}},  {false, rules::kWhite, 2, {6, 1}},
      {false, rules::kWhite, 5, {9, 1}},   {false, rules::kBlack, 1, {22, 29}},
      {false, rules::kBlack, 2, {19, 12}}, {false, rules::kBlack, 5, {16, 12}},
      {true, rules::kWhite, 2, {19, 12}},  {true, rules::kBlack, 2, {6, 1}},
  };
  for (const AreaCase& c : cases) {
    World w;
    w.shape.flipRows = c.flip;
    // The return value is the side's message line whatever k is; the position of line k is given
    // only through the cursor, so both are checked.
    const ScreenPos line = MessageAreaPos(w.ui, c.k, c.side);
    EXPECT_EQ(line, MessageLinePos(w.ui, c.side));
    EXPECT_EQ((ScreenPos{w.screen.CursorRow(), w.screen.CursorCol()}), c.cursor)
        << "flip " << c.flip << " side " << c.side << " line " << c.k;
  }
}

// Asks a question on the side's message line with the mouse available; the
// cursor after the question.
ScreenPos Ask(World& w, std::string_view text, int side = rules::kWhite) {
  // The side to move must match the side asked, since the echo takes its colour from the side to
  // move.
  w.game.sideToMove = side;
  // The button count has to be set before MouseInit, which asks the terminal for it; with no
  // buttons the mouse would stay unavailable and clicks would not count.
  w.terminal.SetMouseButtons(3);
  MouseInit(w.ui);
  ShowMessage(w.ui, side, text, MessageStyle::kBright);
  return {w.screen.CursorRow(), w.screen.CursorCol()};
}

TEST(AskYesNo, KeysOfEitherCaseAnswerAndEcho) {
  // The echo is compared over three columns, so NO is expected with a blank after it.
  struct KeyCase {
    const char* key;
    char answer;
    const char* echo;
  };
  for (const KeyCase& c : std::vector<KeyCase>{
           {"y", 'Y', "YES"}, {"Y", 'Y', "YES"}, {"n", 'N', "NO "}, {"N", 'N', "NO "}}) {
    World w;
    const ScreenPos end = Ask(w, "RESIGN (Y/N)? ");
    w.terminal.Type(c.key);
    EXPECT_EQ(AskYesNo(w.ui), c.answer) << c.key;
    EXPECT_EQ(w.Row(end.row, end.col, end.col + 2), c.echo) << c.key;
    EXPECT_EQ(w.screen.AttrAt(end.row, end.col), MakeAttribute(15, 1));
  }
}

TEST(AskYesNo, OtherKeysAreIgnored) {
  World w;
  const ScreenPos end = Ask(w, "RESIGN (Y/N)? ");
  w.terminal.Type("x1 ").Press(Key::Char(platform::kEsc)).Press(Key::Function(5)).Type("n");
  EXPECT_EQ(AskYesNo(w.ui), 'N');
  // Nothing may be left in the script: the ignored keys were read and dropped, and the n was the
  // key that answered.
  EXPECT_EQ(w.terminal.Remaining(), 0u);
  // The two letters of NO are followed by blanks up to column 80. The 14-character question leaves
  // the cursor at 43, so that is 79 - 43 = 36 blanks.
  EXPECT_EQ(w.Row(end.row, end.col, 80),
            "NO" + std::string(static_cast<std::size_t>(79 - end.col), ' '));
}

TEST(AskYesNo, TheEchoUsesTheBrightColourOfTheSideToMoveWhereverTheQuestionStands) {
  World w;
  // BLACK's bright colour is 4 + 8 = 12. The question is printed in 14, so an echo that kept the
  // current colour would be noticed. Its 19 characters from column 1 put the echo at column 20.
  w.game.sideToMove = rules::kBlack;
  w.screen.Locate(5, 1);
  w.screen.SetColour(14, 1);
  w.screen.Print("ROOK OPTION (Y/N)? ");
  w.terminal.Type("y");
  EXPECT_EQ(AskYesNo(w.ui), 'Y');
  EXPECT_EQ(w.Row(5, 20, 22), "YES");
  EXPECT_EQ(w.screen.AttrAt(5, 20), MakeAttribute(12, 1));
}

// An answer that doesn't fit before the right edge is cut to its first letter, not to as many
// letters as fit: YES at column 79 gives "Y" and leaves the dot in column 80, while NO at 79 just
// fits.
TEST(AskYesNo, TheEchoStaysInsideColumn80) {
  struct EdgeCase {
    int col;
    const char* key;
    std::string text;  // columns col..80 afterwards
  };
  const std::vector<EdgeCase> cases = {
      {78, "y", "YES"}, {79, "y", "Y."}, {80, "y", "Y"}, {79, "n", "NO"}, {80, "n", "N"},
  };
  for (const EdgeCase& c : cases) {
    World w;
    w.screen.Locate(10, 1);
    // The dots show which columns the echo left untouched.
    w.screen.Print(std::string(80, '.'));
    w.screen.Locate(10, c.col);
    w.terminal.Type(c.key);
    AskYesNo(w.ui);
    EXPECT_EQ(w.Row(10, c.col, 80), c.text) << "column " << c.col << " key " << c.key;
    // Text printed past column 80 would go on in the next row, so row 11 must stay blank.
    EXPECT_EQ(w.Row(11, 1, 3), "   ") << "column " << c.col << " key " << c.key;
  }
}

TEST(AskYesNo, AClickOnTheYOrTheNAnswers) {
  World w;
  const ScreenPos end = Ask(w, "RESIGN (Y/N)? ");  // the Y at end - 6, the N at end - 4
  w.terminal.Click(end.row, end.col - 6);
  EXPECT_EQ(AskYesNo(w.ui), 'Y');
  EXPECT_EQ(w.Row(end.row, end.col, end.col + 2), "YES");
  EXPECT_FALSE(w.mouse.mouseShown);

  // The letters are located relative to the cursor, so it is put back at the end of the question
  // before the second call; the first call printed its echo there.
  w.terminal.Click(end.row, end.col - 4);
  w.screen.Locate(end.row, end.col);
  EXPECT_EQ(AskYesNo(w.ui), 'N');
}

TEST(AskYesNo, ClicksBesideTheLettersOrOnAnotherRowAreIgnored) {
  // Offsets from the cursor after the question; the Y is at -6, the N at -4.
  const std::vector<ScreenPos> misses = {{0, -7}, {0, -5}, {0, -3}, {1, -6}, {-1, -4}};
  // The case at -5 is the slash between the two letters, and the last two cases have a letter's
  // column but the wrong row.
  for (const ScreenPos& off : misses) {
    World w;
    const ScreenPos end = Ask(w, "RESIGN (Y/N)? ");
    const ScreenPos m{end.row + off.row, end.col + off.col};
    // Each miss is followed by the answer the miss could not have given.
    const bool nearY = m.col <= end.col - 5;
    w.terminal.Click(m.row, m.col).Type(nearY ? "n" : "y");
    EXPECT_EQ(AskYesNo(w.ui), nearY ? 'N' : 'Y') << m.row << "," << m.col;
    // An empty script proves that the key gave the answer. A miss wrongly taken as the same letter
    // as that key would return the expected value but leave the key unread.
    EXPECT_EQ(w.terminal.Remaining(), 0u);
  }
}

// The press is over the N and the release over the Y, so Y shows that the release position
// decides. The 0.5 seconds between them stay below the one second without a report that would end
// the wait early.
TEST(AskYesNo, TheButtonIsTakenWhereItIsLetGo) {
  World w;
  const ScreenPos end = Ask(w, "RESIGN (Y/N)? ");
  w.terminal.MouseAt({end.row, end.col - 4, 1}).MouseAt({end.row, end.col - 6, 0}, 0.5);
  EXPECT_EQ(AskYesNo(w.ui), 'Y');
}

// A dialog, its answer and the game state expected afterwards. The winner of a resignation is the
// other side, 3 - side; 0 means there is none.
struct DialogCase {
  const char* name;
  int side;
  const char* key;
  const char* question;
  bool drawOffered;
  bool gameOver;
  int winner;
};

TEST(Dialogs, OfferAndResignAskTheSideToMoveAndSetTheGameState) {
  const std::vector<DialogCase> cases = {
      {"offer", rules::kWhite, "y", "OFFER A DRAW (Y/N)? ", true, false, 0},
      {"offer", rules::kBlack, "n", "OFFER A DRAW (Y/N)? ", false, false, 0},
      {"resign", rules::kWhite, "y", "RESIGN (Y/N)? ", false, true, 2},
      {"resign", rules::kBlack, "Y", "RESIGN (Y/N)? ", false, true, 1},
      {"resign", rules::kWhite, "n", "RESIGN (Y/N)? ", false, false, 0},
  };
  for (const DialogCase& c : cases) {
    World w;
    w.game.sideToMove = c.side;
    const ScreenPos line = MessageLinePos(w.ui, c.side);
    std::string shown;
    // The line is read from inside the script, while the dialog waits for its answer. The delay
    // puts both the reading and the key after the beep, during which input is dropped.
    w.terminal.Then([&] { shown = w.Row(line.row, 29, 80); }, kAfterBeep).Type(c.key);
    // The name is a character pointer, so it is made a string first; comparing the pointers would
    // compare addresses.
    if (std::string(c.name) == "offer") {
      OfferDraw(w.ui);
    } else {
      AskResign(w.ui);
    }
    SCOPED_TRACE(::testing::Message() << c.name << " side " << c.side << " key " << c.key);
    EXPECT_EQ(shown.substr(0, std::string(c.question).size()), c.question);
    EXPECT_EQ(w.game.drawOffered, c.drawOffered);
    EXPECT_EQ(w.game.gameOver, c.gameOver);
    EXPECT_EQ(w.game.winner, c.winner);
    // The question and its echo stay on the line.
    const std::string after = w.Row(line.row, 29, 80);
    EXPECT_EQ(after.substr(0, std::string(c.question).size()), c.question);
  }
}

TEST(Dialogs, AKeyOrAClickDuringTheBeepIsThrownAway) {
  // The early input says yes and the later key says no, so an offer that stands would mean the
  // early input had counted.
  for (bool click : {false, true}) {
    World w;
    w.terminal.SetMouseButtons(3);
    MouseInit(w.ui);
    // "OFFER A DRAW (Y/N)? " on row 3: its Y is at column 43.
    if (click) {
      w.terminal.Click(3, 43, 0.01);
    } else {
      w.terminal.Type("y", 0.01);
    }
    w.terminal.Type("n", kAfterBeep);
    OfferDraw(w.ui);
    EXPECT_FALSE(w.game.drawOffered) << "click " << click;
  }
}

TEST(AskAbort, RestoresTheLineByteForByteWhateverTheAnswer) {
  for (const char* key : {"n", "y"}) {
    World w;
    w.game.sideToMove = rules::kBlack;
    // A half-typed move: the prompt in BLACK's bright colour, the echo in 15.
    ShowMessage(w.ui, rules::kBlack, "YOUR MOVE? ", MessageStyle::kBright);
    // The cells of the line get different colours, and column 80 gets one of its own, so restoring
    // only the text, or stopping before the last column, would be caught.
    w.screen.SetColour(15, 1);
    w.screen.Print("3");
    w.screen.SetColour(2, 6);
    w.screen.Locate(22, 80);
    w.screen.Print("%");
    std::vector<platform::Cell> before;
    for (int c = 1; c <= 80; ++c) before.push_back(w.screen.CellAt(22, c));

    // Read while the question stands, this proves that the line really was overwritten before it
    // was restored.
    std::string asked;
    w.terminal.Then([&] { asked = w.Row(22, 29, 80); }, kAfterBeep).Type(key);
    const char answer = AskAbort(w.ui);

    // The answer is returned for yes as well as no; the line is put back in both cases.
    EXPECT_EQ(answer, key[0] == 'y' ? 'Y' : 'N');
    EXPECT_EQ(asked.substr(0, 36), "ABORT GAME AND START ANOTHER (Y/N)? ");
    // Screen columns count from 1 and the saved cells from 0, hence the c - 1.
    for (int c = 1; c <= 80; ++c) {
      EXPECT_EQ(w.screen.CellAt(22, c), before[static_cast<std::size_t>(c - 1)])
          << "key " << key << " column " << c;
    }
  }
}

}  // namespace
}  // namespace korvaldo::ui
