// A human turn, played on a scripted terminal: keys, clicks and commands,
// with the hint and the take-back request.
#include "ui/move_entry.h"
#include "ui/screen_geometry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/world.h"
#include "ui/message.h"
#include "ui/mouse.h"

namespace korvaldo::ui {
namespace {

using platform::Key;
using rules::kBlack;
using rules::kWhite;
using testing::World;

// Keys typed this long after a rejected square arrive after the new prompt's beep.
constexpr double kAfterPrompt = 1.0;

// A move was played, or the game ended during the entry.
bool Played(HumanOutcome outcome) {
  // Quitting, aborting, taking back and handing the side to the computer are not included. As a
  // finished game counts too, a test must also look at the board or the game state to know which
  // of the two happened.
  return outcome == HumanOutcome::kMoved || outcome == HumanOutcome::kGameOver;
}

// For a line of blanks find_last_not_of gives npos, and adding 1 wraps it to 0, so the whole
// string is erased and the result is empty.
std::string Trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// A square with its content: WHITE's pieces are negative and BLACK's positive, 1 for the normal
// piece and 2 with the rook option; 100 is a hole.
struct Cell {
  int row;
  int col;
  int code;
};

// WHITE (human) to move on a 6 x 8 board against a computer BLACK, mouse on.
struct Entry : ::testing::Test {
  World w;
  void SetUp() override {
    // The array is indexed by side, with WHITE at 1 and BLACK at 2. Kind 1 is a human and kind 2
    // the computer.
    w.settings.playerKind = {0, 1, 2};
    w.game.sideToMove = kWhite;
    // This must come before MouseInit, which asks the terminal whether it has a mouse.
    w.terminal.SetMouseButtons(3);
    MouseInit(w.ui);
  }
  void Put(const std::vector<Cell>& cells) {
    for (const Cell& c : cells)
      w.game.gamePosition.at(c.row, c.col) = static_cast<std::int16_t>(c.code);
  }
  [[nodiscard]] int At(int row, int col) const { return w.game.gamePosition.at(row, col); }
  // The blanks at the end are cut, so the prompt's own trailing space doesn't appear in the
  // expected texts.
  [[nodiscard]] std::string Line(int side = kWhite) const {
    return Trimmed(w.Row(MessageLinePos(w.ui, side).row, 29, 80));
  }
  // The screen cell in the middle of a square, by display row and column.
  [[nodiscard]] int ScreenRow(int displayRow) const {
    // A square is three screen rows high, so one below its top row is the middle. On six rows,
    // display row 1 starts at screen row 4 and its middle is 5.
    return ui::ScreenRowOf(w.shape, displayRow) + 1;
  }
  // A square is five columns wide, so two past its left edge is the middle: column 1 starts at 29
  // and its middle is 31.
  [[nodiscard]] static int ScreenCol(int col) { return ui::ScreenColOf(col) + 2; }
  // Records the message line when the script gets there.
  void Snap(std::string& into, double delay = 0.3) {
    // The string is held by reference and filled only when the script reaches this step inside
    // HumanMove, so it must outlive that call and be checked after it.
    w.terminal.Then([this, &into] { into = Line(); }, delay);
  }
};

// With no WHITE piece on the board, the turn is a placement: one square completes it and no punch
// is asked for.
TEST_F(Entry, APlacementAsksForOneSquareOnly) {
  std::string prompt, echo, square;
  Snap(prompt);
  w.terminal.Type("3");
  Snap(echo);
  w.terminal.Type("4");
  Snap(square, 0.3);  // the square shows half a second before it is taken
  EXPECT_TRUE(Played(HumanMove(w.ui)));
  EXPECT_EQ(prompt, "YOUR MOVE?");
  EXPECT_EQ(w.screen.AttrAt(3, 29), platform::MakeAttribute(15, 1));
  EXPECT_EQ(echo, "YOUR MOVE? 3");
  EXPECT_EQ(square, "YOUR MOVE? 3,4");
  EXPECT_EQ(At(3, 4), -1);
  // Once the move is played, the prompt is gone and the line holds only the move.
  EXPECT_EQ(Line(), "3,4");
  EXPECT_EQ(w.terminal.Remaining(), 0u);
}

TEST_F(Entry, KeysTypedDuringThePromptBeepAreThrownAway) {
  // The 3 comes 0.01 seconds into the beep. Had it counted, 3 and 2 would have made the square 3,2
  // and left 2,6 empty.
  w.terminal.Type("3", 0.01).Type("2").Type("6");
  EXPECT_TRUE(Played(HumanMove(w.ui)));
  EXPECT_EQ(At(2, 6), -1);
}

TEST_F(Entry, AClickDuringThePromptBeepIsThrownAwayButAHeldButtonCounts) {
  // The click is over before the beep ends, press and release both, so nothing of it is left to
  // act on.
  w.terminal.Click(ScreenRow(1), ScreenCol(1), 0.01).Type("26");
  EXPECT_TRUE(Played(HumanMove(w.ui)));
  EXPECT_EQ(At(2, 6), -1);
  EXPECT_EQ(At(1, 1), rules::cellEmpty);

  // The second part runs on the same board with BLACK as the human. BLACK has no piece yet, so
  // this is a placement again and one square is enough.
  w.game.sideToMove = kBlack;
  w.settings.playerKind = {0, 2, 1};
  // Only the press falls into the beep. The release comes after it, and the square under the
  // release is the one played.
  w.terminal
      .MouseAt({ScreenRow(1), ScreenCol(1), 1}, 0.01)  // pressed during the beep
      .MouseAt({ScreenRow(5), ScreenCol(5), 0}, 1.0);  // let go over 5,5
  EXPECT_TRUE(Played(HumanMove(w.ui)));
  EXPECT_EQ(At(5, 5), 1);
}

TEST_F(Entry, AMoveWithItsPunch) {
  // WHITE already has a piece here, so the turn needs a destination and then a square to punch.
  Put({{3, 3, -1}, {5, 5, 1}});
  std::string echo;
  // The digits 3 and 4 give the destination and the 1 starts the punch. The reading waits long
  // enough for the destination to be taken and the punch prompt to appear.
  w.terminal.Type("341");
  Snap(echo, kAfterPrompt);
  w.terminal.Type("1");
  EXPECT_TRUE(Played(HumanMove(w.ui)));
  EXPECT_EQ(echo, "YOUR MOVE? 3,4 PUNCH: 1");
  EXPECT_EQ(At(3, 3), rules::cellEmpty);
  EXPECT_EQ(At(3, 4), -1);
  EXPECT_EQ(At(1, 1), rules::cellHole);
  EXPECT_EQ(Line(), "3,4 (1,1)");
  // The six numbers are the row and column of the start, the destination and the punch, in that
  // order.
  EXPECT_EQ(w.game.chosenMove, rules::Move::Of(3, 3, 3, 4, 1, 1));
}

// The punch is judged with the piece already moved: 3,3 is empty by then and may become a hole,
// while the new square 3,4 may not.
TEST_F(Entry, PunchingTheVacatedSquareIsAccepted) {
  Put({{3, 3, -1}, {5, 5, 1}});
  w.terminal.Type("3433");
  EXPECT_TRUE(Played(HumanMove(w.ui)));
  EXPECT_EQ(At(3, 3), rules::cellHole);
  EXPECT_EQ(At(3, 4), -1);
}

// Backspace takes back the digit typed last, or the destination while the
// punch is asked for (nothing else: at the start it does nothing); Enter
// does nothing. Each case types its keys in steps and reads the line after
// each step; the move played is the one the line ends with.
TEST(EntryBackspace, TakesBackTheLastDigitOrTheDestination) {
  struct Step {
    const char* keys;  // "\b" is Backspace, "\r" Enter
    const char* line;  // the message line after the step
  };
  // The steps are typed in order within one turn. The last one completes the move, so its line
  // stays empty here and isn't compared.
  struct Case {
    const char* name;
    std::vector<Step> steps;
    rules::Move played;
  };
  const Case cases[] = {
      {"the row digit of the destination",
       {{"3\b", "YOUR MOVE?"}, {"4", "YOUR MOVE? 4"}, {"4", "YOUR MOVE? 4,4 PUNCH:"}, {"11", ""}},
       rules::Move::Of(3, 3, 4, 4, 1, 1)},
      {"the row digit of the punch",
       {{"34", "YOUR MOVE? 3,4 PUNCH:"},
        {"1", "YOUR MOVE? 3,4 PUNCH: 1"},
        {"\b", "YOUR MOVE? 3,4 PUNCH:"},
        {"22", ""}},
       rules::Move::Of(3, 3, 3, 4, 2, 2)},
      {"the destination while the punch is asked for",
       {{"34", "YOUR MOVE? 3,4 PUNCH:"},
        {"\b", "YOUR MOVE?"},
        {"2", "YOUR MOVE? 2"},
        {"4", "YOUR MOVE? 2,4 PUNCH:"},
        {"11", ""}},
       rules::Move::Of(3, 3, 2, 4, 1, 1)},
      {"nothing before the first digit, twice",
       {{"\b\b", "YOUR MOVE?"},
        {"3", "YOUR MOVE? 3"},
        {"4\b\b", "YOUR MOVE?"},
        {"44", "YOUR MOVE? 4,4 PUNCH:"},
        {"12", ""}},
       rules::Move::Of(3, 3, 4, 4, 1, 2)},
      {"Enter does nothing",
       {{"3\r", "YOUR MOVE? 3"},
        {"4\r", "YOUR MOVE? 3,4 PUNCH:"},
        {"1\r", "YOUR MOVE? 3,4 PUNCH: 1"},
        {"1", ""}},
       rules::Move::Of(3, 3, 3, 4, 1, 1)},
  };
  for (const Case& c : cases) {
    World w;
    w.settings.playerKind = {0, 1, 2};
    w.game.sideToMove = kWhite;
    w.game.gamePosition.at(3, 3) = -1;
    w.game.gamePosition.at(5, 5) = 1;
    // The list gets its full size first, because each scripted reading writes to its own index.
    std::vector<std::string> lines(c.steps.size());
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      // Only the very first key waits for the prompt's beep to end; the later ones follow 0.1
      // seconds apart.
      for (const char* k = c.steps[i].keys; *k != '\0'; ++k)
        w.terminal.Press(Key::Char(static_cast<std::uint8_t>(*k)),
                         i == 0 && k == c.steps[i].keys ? kAfterPrompt : 0.1);
      // A square is taken half a second after its second digit.
      w.terminal.Then(
          [&w, &lines, i] { lines[i] = Trimmed(w.Row(MessageLinePos(w.ui, kWhite).row, 29, 80)); },
          0.8);
    }
    EXPECT_TRUE(Played(HumanMove(w.ui))) << c.name;
    // Stops one short of the end, leaving out the step that plays the move.
    for (std::size_t i = 0; i + 1 < c.steps.size(); ++i)
      EXPECT_EQ(lines[i], c.steps[i].line) << c.name << ", step " << i + 1;
    EXPECT_EQ(w.game.chosenMove, c.played) << c.name;
  }
}

TEST(EntryRejections, EachRejectedSquareStartsThePromptAgain) {
  // The keys in rejected must be refused and those in valid then played; to and punch are the
  // squares as they should stand afterwards.
  struct RejectCase {
    const char* name;
    bool rook;
    std::vector<Cell> cells;  // WHITE's piece stands on (3,3)
    const char* rejected;
    const char* valid;
    Cell to;
    Cell punch;
  };
  // For example, 35 asks a piece on 3,3 to go two columns and is refused; 3211 then moves it to
  // 3,2 and punches 1,1. With the rook option a piece goes any distance along a row or column, so
  // 38 is accepted, but not diagonally or past a hole or a piece.
  const std::vector<RejectCase> cases = {
      {"two squares away", false, {{5, 5, 1}}, "35", "3211", {3, 2, -1}, {1, 1, 100}},
      {"onto a hole", false, {{3, 4, 100}}, "34", "3211", {3, 2, -1}, {1, 1, 100}},
      {"onto the opponent", false, {{3, 4, 1}}, "34", "3211", {3, 2, -1}, {1, 1, 100}},
      {"its own square", false, {{5, 5, 1}}, "33", "3211", {3, 2, -1}, {1, 1, 100}},
      {"punch the destination", false, {{5, 5, 1}}, "3434", "3211", {3, 2, -1}, {1, 1, 100}},
      {"punch a hole", false, {{1, 2, 100}}, "3412", "3211", {3, 2, -1}, {1, 1, 100}},
      {"punch the opponent", false, {{5, 5, 1}}, "3455", "3211", {3, 2, -1}, {1, 1, 100}},
      {"rook diagonal", true, {{5, 5, 2}}, "44", "3811", {3, 8, -2}, {1, 1, 100}},
      {"rook past a hole", true, {{3, 5, 100}}, "36", "6311", {6, 3, -2}, {1, 1, 100}},
      {"rook past the opponent", true, {{5, 3, 2}}, "63", "3111", {3, 1, -2}, {1, 1, 100}},
  };
  for (const RejectCase& c : cases) {
    World w;
    w.settings.playerKind = {0, 1, 2};
    w.game.sideToMove = kWhite;
    w.shape.rookOption = c.rook;
    // The code of the piece must match the option: 2 with it and 1 without, negative for WHITE.
    w.game.gamePosition.at(3, 3) = static_cast<std::int16_t>(c.rook ? -2 : -1);
    for (const Cell& cell : c.cells)
      w.game.gamePosition.at(cell.row, cell.col) = static_cast<std::int16_t>(cell.code);
    // A copy, compared again after the rejection. It matters most for a refused punch, where a
    // destination had already been accepted and must not leave the piece moved.
    const rules::Position before = w.game.gamePosition;
    std::string afterRejection;
    rules::Position positionAfterRejection;
    // The valid keys wait for the reading, which comes after the new prompt's beep; typed earlier
    // they would be thrown away.
    w.terminal.Type(c.rejected)
        .Then(
            [&] {
              afterRejection = Trimmed(w.Row(3, 29, 80));
              positionAfterRejection = w.game.gamePosition;
            },
            kAfterPrompt)
        .Type(c.valid);
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Played(HumanMove(w.ui)));
    EXPECT_EQ(afterRejection, "YOUR MOVE?");
    EXPECT_EQ(positionAfterRejection, before);
    EXPECT_EQ(w.game.gamePosition.at(c.to.row, c.to.col), c.to.code);
    EXPECT_EQ(w.game.gamePosition.at(c.punch.row, c.punch.col), c.punch.code);
    // The piece left its starting square only through the valid move.
    EXPECT_EQ(w.game.gamePosition.at(3, 3), rules::cellEmpty);
    EXPECT_EQ(w.terminal.Remaining(), 0u);
  }
}

TEST(EntryDigits, OnAFiveRowBoardA6IsNoRowButAn8IsAColumn) {
  World w;
  w.shape = {5, 8, false, false};
  w.settings.playerKind = {0, 1, 2};
  w.game.sideToMove = kWhite;
  // The 6 and the first 9 are no rows on a board of five, so they are passed over. The 5 is taken,
  // the second 9 is no column, and the 8 completes 5,8. An ignored digit doesn't drop the one
  // already entered.
  w.terminal.Type("6").Type("9").Type("5").Type("9").Type("8");
  EXPECT_TRUE(Played(HumanMove(w.ui)));
  EXPECT_EQ(w.game.gamePosition.at(5, 8), -1);
  EXPECT_EQ(w.terminal.Remaining(), 0u);
}

TEST_F(Entry, EscAndZeroDropTheSquareSoFar) {
  std::string afterEsc, afterZero;
  // Had the 3 or the 5 survived, the 2 typed later would have completed a square with it, and 2,6
  // would stay empty.
  w.terminal.Type("3").Press(Key::Char(platform::kEsc));
  // The prompt starts again with a beep, so the script waits it out before typing on.
  Snap(afterEsc, kAfterPrompt);
  w.terminal.Type("5").Type("0");
  Snap(afterZero, kAfterPrompt);
  w.terminal.Type("26");
  EXPECT_TRUE(Played(HumanMove(w.ui)));
  EXPECT_EQ(afterEsc, "YOUR MOVE?");
  EXPECT_EQ(afterZero, "YOUR MOVE?");
  EXPECT_EQ(At(2, 6), -1);
}

TEST_F(Entry, AbortAnsweredNoLeavesTheLineAsItWasAndKeepsTheDigits) {
  Put({{3, 3, -1}, {5, 5, 1}});
  std::vector<platform::Cell> before, after;
  std::string asked;
  // Makes a script step that saves all 80 cells of WHITE's line, colours included. It keeps a
  // reference to the list, which is filled only while HumanMove runs.
  auto snapCells = [this](std::vector<platform::Cell>& into) {
    return [this, &into] {
      into.clear();
      for (int c = 1; c <= 80; ++c) into.push_back(w.screen.CellAt(3, c));
    };
  };
  // The cells are saved with the 3 on the line, before the exclamation mark brings up the question
  // and again after the n. The 4 then completes 3,4 and the 11 is the punch.
  w.terminal.Type("3").Then(snapCells(before), 0.3).Type("!");
  Snap(asked, 0.5);
  w.terminal.Type("n").Then(snapCells(after), 0.3).Type("4").Type("11");
  EXPECT_TRUE(Played(HumanMove(w.ui)));
  EXPECT_EQ(asked, "ABORT GAME AND START ANOTHER (Y/N)?");
  EXPECT_EQ(after, before);
  EXPECT_EQ(At(3, 4), -1);  // the 3 typed before the question still counts
  EXPECT_EQ(At(1, 1), rules::cellHole);
}

TEST_F(Entry, AbortAnsweredYesEndsTheGameWithoutAMove) {
  Put({{3, 3, -1}});
  const rules::Position before = w.game.gamePosition;
  w.terminal.Type("3").Type("!").Type("y", 0.5);
  // An aborted game is over with winner 0, as an agreed draw is; the outcome is what tells them
  // apart.
  EXPECT_EQ(HumanMove(w.ui), HumanOutcome::kAborted);
  EXPECT_TRUE(w.game.gameOver);
  EXPECT_EQ(w.game.winner, 0);
  EXPECT_EQ(w.game.gamePosition, before);
}

TEST_F(Entry, ResignationEndsTheEntryOnYesAndPromptsAgainOnNo) {
  std::string afterNo;
  // The question is raised twice, with f and with R. After the no, the prompt starts afresh with
  // its beep, so the second key must wait.
  w.terminal.Type("f").Type("n", 0.5);
  Snap(afterNo, kAfterPrompt);
  w.terminal.Type("R").Type("y", 0.5);
  EXPECT_TRUE(Played(HumanMove(w.ui)));
  EXPECT_EQ(afterNo, "YOUR MOVE?");
  EXPECT_TRUE(w.game.gameOver);
  EXPECT_EQ(w.game.winner, kBlack);
  EXPECT_EQ(w.game.gamePosition, rules::Position{});
}

TEST_F(Entry, ADrawOfferAcceptedByTheComputerEndsTheEntry) {
  // With the scores level the computer accepts the offer; in the next test a score of 400 for its
  // own side, at index 2, makes it refuse.
  w.game.sideScore = {0, 0, 0};
  w.terminal.Type("d").Type("y", 0.5);
  EXPECT_TRUE(Played(HumanMove(w.ui)));
  EXPECT_TRUE(w.game.gameOver);
  EXPECT_EQ(w.game.winner, 0);
  // The offer is settled by the answer, so its flag must not stay set.
  EXPECT_FALSE(w.game.drawOffered);
}

TEST_F(Entry, ARefusedDrawOfferStartsTheCountdownAndPromptsAgain) {
  w.game.sideScore = {0, 0, 400};
  std::string afterRefusal;
  w.terminal.Type("D").Type("y", 0.5);
  Snap(afterRefusal, 3.0);  // after the computer's two pauses
  w.terminal.Type("25");
  EXPECT_TRUE(Played(HumanMove(w.ui)));
  EXPECT_EQ(afterRefusal, "YOUR MOVE?");
  // The refusal starts the countdown and withdraws the offer, but the game goes on and the same
  // turn ends with a normal placement.
  EXPECT_TRUE(w.game.drawCountdownOn);
  EXPECT_FALSE(w.game.drawOffered);
  EXPECT_FALSE(w.game.gameOver);
  EXPECT_EQ(At(2, 5), -1);
}

TEST_F(Entry, DIsIgnoredWhileACountdownRuns) {
  w.game.drawCountdownOn = true;
  std::string afterD;
  // If the D were taken, it would open the draw question. Instead the 3 stays on the line and the
  // 4 completes 3,4.
  w.terminal.Type("3").Type("D");
  Snap(afterD);
  w.terminal.Type("4");
  EXPECT_TRUE(Played(HumanMove(w.ui)));
  EXPECT_EQ(afterD, "YOUR MOVE? 3");
  EXPECT_EQ(At(3, 4), -1);
}

TEST_F(Entry, SwitchingTheSideToTheComputerEndsTheEntryWithoutAMove) {
  // The handler swaps the kinds with 3 - kind: 1 becomes 2, so WHITE turns from human to computer
  // while HumanMove is waiting for a key.
  w.console.SetKeyHandler(3, [this] { w.settings.playerKind[1] = 3 - w.settings.playerKind[1]; });
  w.console.EnableKey(3, true);
  w.terminal.Type("3").Function(3);
  EXPECT_EQ(HumanMove(w.ui), HumanOutcome::kComputerPlays);
  EXPECT_EQ(w.game.gamePosition, rules::Position{});
  EXPECT_FALSE(w.game.gameOver);
  // The pointer is shown for the entry and must be hidden on this way out too.
  EXPECT_FALSE(w.mouse.mouseShown);
}

TEST_F(Entry, AConfirmedQuitEndsTheEntryWithoutAMove) {
  // The flag is set from within the script, with a digit already typed; the entry has to notice it
  // without a further key.
  w.terminal.Type("3").Then([this] { w.session.quitRequested = true; });
  EXPECT_EQ(HumanMove(w.ui), HumanOutcome::kQuit);
  EXPECT_EQ(w.game.gamePosition, rules::Position{});
}

TEST_F(Entry, TheHintStandsAfterWhatIsTypedUntilTypingGoesOn) {
  Put({{3, 3, -1}, {5, 5, 1}});
  int asked = 0;
  const rules::Position before = w.game.gamePosition;
  // The entry calls this for each h. It must get the position as it stood at the start of the
  // turn, even with a digit typed.
  w.session.hint = [&]() -> std::optional<rules::Move> {
    ++asked;
    EXPECT_EQ(w.game.gamePosition, before);
    // The search's read-outs write on the side's message line.
    ShowMessage(w.ui, kWhite, "BEST MOVE (2): 2,2 (6,6) (40)", MessageStyle::kBright);
    // The hinted move differs from the one typed below, so playing the hint by mistake would show
    // in the chosen move.
    return rules::Move::Of(3, 3, 2, 2, 6, 6);
  };
  std::string first, typing, second, punch;
  // The first h comes before any digit and the second after the 3, and the hint must follow the
  // text in both cases. Each digit typed afterwards removes it.
  w.terminal.Type("h", kAfterPrompt);
  Snap(first);
  w.terminal.Type("3");
  Snap(typing);
  w.terminal.Type("h");
  Snap(second);
  w.terminal.Type("4");
  // A full second, because the finished square shows for half a second before the punch prompt
  // replaces it.
  Snap(punch, 1.0);
  w.terminal.Type("11");
  EXPECT_TRUE(Played(HumanMove(w.ui)));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(first, "YOUR MOVE? HINT: 2,2 (6,6)");
  EXPECT_EQ(typing, "YOUR MOVE? 3");
  EXPECT_EQ(second, "YOUR MOVE? 3 HINT: 2,2 (6,6)");
  EXPECT_EQ(punch, "YOUR MOVE? 3,4 PUNCH:");
  // The move played is the one typed, not the hint.
  EXPECT_EQ(w.game.chosenMove, rules::Move::Of(3, 3, 3, 4, 1, 1));
  EXPECT_EQ(At(3, 4), -1);
}

TEST_F(Entry, AHintWithoutAMoveLeavesTheLineAndAnAbortDuringItEndsTheEntry) {
  Put({{3, 3, -1}, {5, 5, 1}});
  bool abort = false;
  // The first call only writes over the line and finds nothing, so the entry has to draw its
  // prompt and the 3 again. The second call also ends the game, as an abort during the search
  // would.
  w.session.hint = [&]() -> std::optional<rules::Move> {
    ShowMessage(w.ui, kWhite, "BEST MOVE (2): 2,2 (6,6) (40)", MessageStyle::kBright);
    if (abort) w.game.gameOver = true;
    return std::nullopt;
  };
  std::string after;
  w.terminal.Type("3h", kAfterPrompt);
  Snap(after);
  // The flag changes only after the first hint is finished and its line has been read.
  w.terminal.Then([&] { abort = true; }).Type("h");
  EXPECT_EQ(HumanMove(w.ui), HumanOutcome::kAborted);
  EXPECT_EQ(after, "YOUR MOVE? 3");
  EXPECT_TRUE(w.game.gameOver);
  EXPECT_EQ(At(3, 3), -1);
}

TEST_F(Entry, UWithNothingToTakeBackLeavesTheEntryGoingOn) {
  Put({{3, 3, -1}, {5, 5, 1}});
  w.session.canTakeBack = false;
  std::string after;
  w.terminal.Type("3u", kAfterPrompt);
  Snap(after);
  // The 4 joins the 3 typed before the u to make 3,4, and the 11 is the punch.
  w.terminal.Type("411");
  EXPECT_TRUE(Played(HumanMove(w.ui)));
  EXPECT_EQ(after, "YOUR MOVE? 3");  // the entry goes on where it was
  EXPECT_FALSE(w.session.takeBackRequested);
  EXPECT_EQ(At(3, 4), -1);
}

TEST_F(Entry, UAsksTheMatchToTakeBackWhenThereIsAMoveToTakeBack) {
  Put({{3, 3, -1}, {5, 5, 1}});
  w.session.canTakeBack = true;
  const rules::Position before = w.game.gamePosition;
  w.terminal.Type("3U", kAfterPrompt);
  // The entry only sets the request and returns; the board is unchanged, so undoing the move is
  // left to the caller.
  EXPECT_EQ(HumanMove(w.ui), HumanOutcome::kTakeBack);
  EXPECT_TRUE(w.session.takeBackRequested);
  EXPECT_EQ(w.game.gamePosition, before);
  EXPECT_FALSE(w.game.gameOver);
}

TEST_F(Entry, AClickOnASquareEntersItInDisplayRows) {
  // Rows on the screen are counted from the other end when flipped: with six rows, 7 - 2 = 5.
  w.shape.flipRows = true;                                 // display row 2 is board row 5
  w.terminal.Click(ScreenRow(2) - 1, ui::ScreenColOf(5));  // the square's top left cell
  std::string echo;
  Snap(echo, 0.1);  // the clicked square shows a quarter second before it is taken
  EXPECT_TRUE(Played(HumanMove(w.ui)));
  EXPECT_EQ(echo, "YOUR MOVE? 2,5");
  // The board gets the piece in its own row 5, while the line keeps showing display row 2, both
  // during the entry and after the move.
  EXPECT_EQ(At(5, 5), -1);
  EXPECT_EQ(Line(), "2,5");
}

TEST_F(Entry, ClicksOutsideTheSquaresDoNothing) {
  // The squares cover columns 29 to 68, so 28 and 69, where a ninth column would start, are the
  // nearest misses on either side.
  w.terminal
      .Click(3, 40)                             // the message line
      .Click(ScreenRow(1), 28)                  // left of the board
      .Click(ScreenRow(1), ui::ScreenColOf(9))  // right of the board
      .Click(23, 40);                           // below it
  std::string afterClicks;
  Snap(afterClicks);
  w.terminal.Type("11");
  EXPECT_TRUE(Played(HumanMove(w.ui)));
  EXPECT_EQ(afterClicks, "YOUR MOVE?");
  EXPECT_EQ(At(1, 1), -1);
}

TEST_F(Entry, AClickAfterADigitReplacesItAndTheReleaseSquareCounts) {
  Put({{3, 4, -1}});
  std::string echo;
  // The click gives a whole square, so the 5 is dropped and not used as its row. The reports come
  // half a second apart; a gap of a full second would end the wait for the release early.
  w.terminal.Type("5")
      .MouseAt({ScreenRow(4), ScreenCol(4), 1})        // pressed over 4,4
      .MouseAt({ScreenRow(2), ScreenCol(5), 1}, 0.5)   // dragged
      .MouseAt({ScreenRow(2), ScreenCol(5), 0}, 0.5);  // let go over 2,5
  Snap(echo, 0.5);
  // The punch can be clicked as well, in the same turn.
  w.terminal.Click(ScreenRow(1), ScreenCol(1));
  EXPECT_TRUE(Played(HumanMove(w.ui)));
  EXPECT_EQ(echo, "YOUR MOVE? 2,5 PUNCH:");
  EXPECT_EQ(At(2, 5), -1);
  EXPECT_EQ(At(1, 1), rules::cellHole);
  EXPECT_EQ(At(3, 4), rules::cellEmpty);
}

TEST(MouseSquare, FindsTheSquareUnderThePointer) {
  struct PointCase {
    int rows;
    int mouseRow;
    int mouseCol;
    ScreenPos square;
  };
  // Squares are 3 rows by 5 columns, starting at column 29 and, for six rows, at row 4. Screen
  // position 7,34 is the first cell of square 2,2. On five rows the board starts at row 6, so
  // 20,63 is 14 rows and 34 columns in, which is square 5,7. Anywhere off the board gives 0,0.
  const std::vector<PointCase> cases = {
      {6, 4, 29, {1, 1}}, {6, 6, 33, {1, 1}},  {6, 7, 34, {2, 2}},  {6, 21, 68, {6, 8}},
      {6, 3, 29, {0, 0}}, {6, 22, 40, {0, 0}}, {6, 10, 28, {0, 0}}, {6, 10, 69, {0, 0}},
      {4, 8, 29, {1, 1}}, {4, 19, 68, {4, 8}}, {4, 20, 68, {0, 0}}, {5, 20, 63, {5, 7}},
  };
  for (const PointCase& c : cases) {
    World w;
    w.shape = {c.rows, 8, false, false};
    // The position is written directly into the mouse state, so no mouse setup or scripted click
    // is needed.
    w.mouse.mouseRow = c.mouseRow;
    w.mouse.mouseCol = c.mouseCol;
    EXPECT_EQ(MouseSquare(w.ui), c.square)
        << c.rows << " rows at " << c.mouseRow << "," << c.mouseCol;
  }
}

}  // namespace
}  // namespace korvaldo::ui
