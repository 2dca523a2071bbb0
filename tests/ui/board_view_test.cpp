// Board rendering and the shared screen utilities, read back from the text
// screen: every cell code on colour and monochrome displays, both board
// orientations, the trace panel rows and highlighting, the cursor bracket and
// line snapshots.
#include "ui/board_view.h"
#include "ui/screen_geometry.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/world.h"
#include "ui/move_entry.h"

namespace korvaldo::ui {
namespace {

using platform::MakeAttribute;

// The display settings of a monochrome display.
void UseMonochrome(ui::Settings& s) {
  // Both sides and the tie share colour 7 on background 0, so colour no longer tells them apart.
  // The expected tables rely on the brightness or underline of the piece letter instead.
  s.colourOn = false;
  s.palette = ui::PaletteFor(false);
  s.bgColour = 0;
  s.borderColour = 0;
  s.whiteColour = 7;
  s.blackColour = 7;
  s.tieColour = 7;
  s.lightSquareColour = 7;
}

// One screen line of a board square: five characters with the attribute of each at the same index.
// A square is three such lines tall.
struct Line {
  std::string chars;
  std::array<std::uint8_t, 5> attrs;
};

// Reads columns left to left + 4 of one row. The cast to char lets codes above 127, such as the
// shading character B1, compare equal to the escapes written in the expected strings.
Line ReadLine(const platform::TextScreen& scr, int row, int left) {
  Line out{"", {}};
  for (int i = 0; i < 5; ++i) {
    out.chars += static_cast<char>(scr.CharAt(row, left + i));
    out.attrs[static_cast<std::size_t>(i)] = scr.AttrAt(row, left + i);
  }
  return out;
}

// Expected attributes for a line drawn in one colour pair throughout. Lines with a separately
// coloured letter list their five attributes by hand.
std::array<std::uint8_t, 5> Same(std::uint8_t a) {
  return {a, a, a, a, a};
}

// Draws one code on an otherwise empty board in a fresh world per case, then checks the three
// lines of the square, the cells beside it and the colours left behind. Negative piece codes take
// whiteColour and positive ones blackColour, while the hole looks the same with either sign.
TEST(DrawSquare, EveryCodeOnBothDisplays) {
  struct Case {
    int code;
    bool colour;
    bool lightSquare;
    Line outer;  // first and third line
    Line middle;
  };
  const std::string shade(5, '\xB1');
  // MakeAttribute takes the foreground first and the background second, so a light monochrome
  // square is black on 7 and a dark one is 7 on black.
  const std::uint8_t monoLight = MakeAttribute(0, 7), monoDark = MakeAttribute(7, 0);
  // These colour only the letter of a monochrome piece: foreground 15 for negative codes,
  // foreground 1 for positive codes. Both stand on black even when the square around them is
  // shaded.
  const std::uint8_t bright = MakeAttribute(15, 0), under = MakeAttribute(1, 0);
  // clang-format off
  const std::vector<Case> cases = {
      // Colour display: tieColour 2, whiteColour 7, blackColour 4, light squares on 3.
      {0, true, true, {"     ", Same(MakeAttribute(2, 3))}, {"     ", Same(MakeAttribute(2, 3))}},
      {0, true, false, {"     ", Same(MakeAttribute(2, 0))}, {"     ", Same(MakeAttribute(2, 0))}},
      {-1, true, true, {"     ", Same(MakeAttribute(7, 3))}, {"  \x02  ", Same(MakeAttribute(7, 3))}},
      {1, true, false, {"     ", Same(MakeAttribute(4, 0))}, {"  \x01  ", Same(MakeAttribute(4, 0))}},
      {-2, true, false, {"     ", Same(MakeAttribute(7, 0))}, {" \xF0R\xF0 ", Same(MakeAttribute(7, 0))}},
      {2, true, true, {"     ", Same(MakeAttribute(4, 3))}, {" \xF0R\xF0 ", Same(MakeAttribute(4, 3))}},
      {100, true, true, {"XXXXX", Same(MakeAttribute(1, 7))}, {"XXXXX", Same(MakeAttribute(1, 7))}},
      {-100, true, false, {"XXXXX", Same(MakeAttribute(1, 7))}, {"XXXXX", Same(MakeAttribute(1, 7))}},
      // Monochrome: shading on light squares, the letter on black.
      {0, false, true, {shade, Same(monoLight)}, {shade, Same(monoLight)}},
      {0, false, false, {"     ", Same(monoDark)}, {"     ", Same(monoDark)}},
      {-1, false, true, {shade, Same(monoLight)},
       {"\xB1\xB1P\xB1\xB1", {monoLight, monoLight, bright, monoLight, monoLight}}},
      {1, false, false, {"     ", Same(monoDark)},
       {"  P  ", {monoDark, monoDark, under, monoDark, monoDark}}},
      {-2, false, false, {"     ", Same(monoDark)},
       {" \xF0R\xF0 ", {monoDark, monoDark, bright, monoDark, monoDark}}},
      {2, false, true, {shade, Same(monoLight)},
       {"\xB1\xF0R\xF0\xB1", {monoLight, monoLight, under, monoLight, monoLight}}},
      {100, false, false, {"XXXXX", Same(MakeAttribute(0, 7))}, {"XXXXX", Same(MakeAttribute(0, 7))}},
  };
  // clang-format on
  for (const Case& k : cases) {
    testing::World w;
    w.settings.plainBoard = true;  // the squares alone, without their numbers
    // A colour case keeps the world's default settings, which are the values listed at the top of
    // the table.
    if (!k.colour) UseMonochrome(w.settings);
    // Board (1,1) is light, (1,2) dark; on 6 rows row 1 is lines 4..6.
    const int col = k.lightSquare ? 1 : 2;
    // Squares are five columns wide and column 1 starts at screen column 29, so column 2 starts at
    // 29 + 5 = 34.
    const int left = k.lightSquare ? 29 : 34;
    rules::Position grid;
    grid.at(1, col) = static_cast<std::int16_t>(k.code);
    // The return value is the code found on the grid, sign included, whatever was drawn for it.
    EXPECT_EQ(DrawSquare(w.ui, grid, 1, col), k.code);
    const std::string what = std::to_string(k.code) + (k.colour ? " colour" : " mono") +
                             (k.lightSquare ? " light" : " dark");
    for (int line : {4, 6}) {
      const Line got = ReadLine(w.screen, line, left);
      EXPECT_EQ(got.chars, k.outer.chars) << what << " line " << line;
      EXPECT_EQ(got.attrs, k.outer.attrs) << what << " line " << line;
    }
    const Line mid = ReadLine(w.screen, 5, left);
    EXPECT_EQ(mid.chars, k.middle.chars) << what;
    EXPECT_EQ(mid.attrs, k.middle.attrs) << what;
    // Nothing beside the square, and the neutral colours afterwards.
    EXPECT_EQ(w.screen.CellAt(5, left - 1), platform::Cell{}) << what;
    // The square covers left to left + 4, so left + 5 is the first column beyond it. A default
    // Cell is what a new screen holds, so equality means that the cell was not written.
    EXPECT_EQ(w.screen.CellAt(5, left + 5), platform::Cell{}) << what;
    EXPECT_EQ(w.screen.Foreground(), 7) << what;
    EXPECT_EQ(w.screen.Background(), w.settings.bgColour) << what;
  }
}

// The codes sit next to the known ones (2 and 100, with either sign), and 32767 is the largest
// value the 16-bit grid cell can hold. Such a code is still returned, but no cell may change.
TEST(DrawSquare, AnUnknownCodeLeavesTheScreenAsItWas) {
  for (int code : {3, -3, 99, 101, -99, 32767}) {
    testing::World w;
    w.screen.SetColour(5, 2);
    // Each row gets its own letter, from b on row 1 to z on row 25, so a scroll would show up as
    // well as a stray write. The rows follow one another because a full 80-character line carries
    // the cursor to the next.
    for (int r = 1; r <= 25; ++r) w.screen.Print(std::string(80, static_cast<char>('a' + r % 26)));
    // Flat copy of the screen indexed by (r - 1) * 80 + c - 1, so row 25, column 80 lands on 1999,
    // the last of the 2000 entries.
    std::array<platform::Cell, 25 * 80> saved{};
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c)
        saved[static_cast<std::size_t>((r - 1) * 80 + c - 1)] = w.screen.CellAt(r, c);
    rules::Position grid;
    grid.at(3, 3) = static_cast<std::int16_t>(code);
    EXPECT_EQ(DrawSquare(w.ui, grid, 3, 3), code);
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c)
        ASSERT_EQ(w.screen.CellAt(r, c), saved[static_cast<std::size_t>((r - 1) * 80 + c - 1)])
            << code << " at " << r << "," << c;
  }
}

TEST(DrawSquare, OrientationMovesRowsButNotParity) {
  struct Case {
    int rows;
    bool flip;
    int row, col;
    int top, left;
  };
  for (const Case k :
       {Case{6, false, 1, 1, 4, 29}, Case{6, true, 1, 1, 19, 29}, Case{6, true, 6, 1, 4, 29},
        Case{4, true, 1, 8, 17, 64}, Case{5, false, 5, 7, 18, 59}, Case{5, true, 2, 3, 15, 39}}) {
    testing::World w;
    w.settings.plainBoard = true;
    w.shape = {k.rows, 8, false, k.flip};
    rules::Position grid;
    DrawSquare(w.ui, grid, k.row, k.col);
    // Equal parity of board row and column means light. Using the display row here would invert
    // the shades of a flipped board with an even number of rows.
    const bool light = (k.row % 2) == (k.col % 2);
    const std::uint8_t attr = MakeAttribute(2, light ? 3 : 0);
    for (int line = k.top; line <= k.top + 2; ++line)
      EXPECT_EQ(ReadLine(w.screen, line, k.left).attrs, Same(attr)) << k.rows << k.flip << k.row;
    // With the check at top + 3, this fixes the height at exactly three lines.
    EXPECT_EQ(w.screen.CellAt(k.top - 1, k.left), platform::Cell{}) << k.rows << k.flip << k.row;
    EXPECT_EQ(w.screen.CellAt(k.top + 3, k.left), platform::Cell{}) << k.rows << k.flip << k.row;
  }
}

TEST(DrawBoard, DrawsEverySquareAndEndsAfterTheLastOne) {
  for (bool flip : {false, true}) {
    testing::World w;
    w.settings.plainBoard = true;
    w.shape = {4, 6, false, flip};
    rules::Position grid;
    grid.at(1, 1) = -1;
    grid.at(4, 6) = 1;
    grid.at(2, 3) = rules::cellHole;
    grid.at(0, 1) = 1;  // the piece record is never drawn
    RedrawBoard(w.ui, grid);
    for (int r = 1; r <= 4; ++r) {
      for (int c = 1; c <= 6; ++c) {
        const int top = ui::ScreenRowOf(w.shape, rules::DisplayRowOf(w.shape, r));
        const int left = ui::ScreenColOf(c);
        const char expected = grid.at(r, c) == -1                ? '\x02'
                              : grid.at(r, c) == 1               ? '\x01'
                              : grid.at(r, c) == rules::cellHole ? 'X'
                                                                 : ' ';
        EXPECT_EQ(w.screen.CharAt(top + 1, left + 2), static_cast<std::uint8_t>(expected))
            << r << c;
        // An empty square shows a space, which an untouched cell could show too. Only the changed
        // attribute proves that the square was really drawn.
        EXPECT_NE(w.screen.AttrAt(top, left), platform::Cell{}.attr) << r << c;
      }
    }
    // Board row 4, column 6 is drawn last: lines 17..19 unflipped, 8..10 flipped.
    EXPECT_EQ(w.screen.CursorRow(), flip ? 10 : 19);
    // Column 6 starts at 29 + 5 * 5 = 54 and ends at 58, so the cursor rests on 59, just past the
    // square.
    EXPECT_EQ(w.screen.CursorCol(), 59);
    EXPECT_EQ(w.screen.CurrentAttribute(), MakeAttribute(7, w.settings.bgColour));
  }
}

// The numbers a player types stand in the corners of the edge squares: the
// display row in the top-left corner of the left column's squares, the column
// in the bottom-right corner of the bottom row's. Every cell else is what the
// plain board shows, so a piece and a hole are drawn as they always are and
// carry no number. A click on a number picks the square it names.
TEST(DrawBoard, NumbersTheEdgeSquaresOnEveryBoardSize) {
  for (int rows = 4; rows <= 6; ++rows) {
    for (int cols = 6; cols <= 8; ++cols) {
      for (const bool flip : {false, true}) {
        for (const bool colour : {true, false}) {
          // The same position is drawn in two worlds that differ only in plainBoard. The plain one
          // then serves as the expected picture for each cell that carries no number.
          testing::World w, plain;
          for (testing::World* x : {&w, &plain}) {
            x->shape = {rows, cols, false, flip};
            if (!colour) UseMonochrome(x->settings);
          }
          plain.settings.plainBoard = true;
          // By display square: pieces and holes on both numbered edges; the
          // bottom-left square stays empty and carries both numbers.
          const auto board = [&](int displayRow) {
            // DisplayRowOf is its own inverse, so it also turns a display row into a board row: on
            // a flipped board of 6, row 1 maps to 6 and 6 maps back to 1.
            return rules::DisplayRowOf(w.shape, displayRow);
          };
          rules::Position grid;
          grid.at(board(2), 1) = -1;
          grid.at(board(3), 1) = rules::cellHole;
          grid.at(board(rows), 2) = 2;
          // The negated hole code must suppress the number just as the positive one does on the
          // left edge.
          grid.at(board(rows), cols) = -rules::cellHole;
          grid.at(board(1), 3) = 1;  // inside the board: no number either way
          DrawBoard(w.ui, grid);
          DrawBoard(plain.ui, grid);

          const std::string what = std::to_string(rows) + " x " + std::to_string(cols) +
                                   (flip ? " flipped" : "") + (colour ? " colour" : " mono");
          // Where each number goes: the cell, the digit, the display square.
          struct Number {
            int row, col;
            char digit;
            ScreenPos square;
          };
          std::vector<Number> numbers;
          for (int d = 1; d <= rows; ++d) {
            // Only empty squares in the left column get a row number, in the first cell of their
            // top line. One digit is enough, as rows stop at 6 and columns at 8.
            if (grid.at(board(d), 1) == rules::cellEmpty)
              numbers.push_back({ui::ScreenRowOf(w.shape, d), 29, char('0' + d), {d, 1}});
          }
          for (int c = 1; c <= cols; ++c) {
            // Column numbers sit two lines down and four cells right of the square's top-left
            // corner, which is its last cell. The bottom-left square passes both tests and so
            // yields two entries.
            if (grid.at(board(rows), c) == rules::cellEmpty)
              numbers.push_back({ui::ScreenRowOf(w.shape, rows) + 2,
                                 ui::ScreenColOf(c) + 4,
                                 char('0' + c),
                                 {rows, c}});
          }
          // 4 x 6 in colour, either way up: rows 1 and 4 on lines 8 and 17; on
          // line 19 columns 1, 3, 4 and 5 (a rook on 2, a hole on 6).
          if (rows == 4 && cols == 6 && colour) {
            // The list above is computed with the same geometry helpers as the program may use, so
            // this one size is also pinned to literal text: two row numbers plus columns 1, 3, 4
            // and 5 make six.
            ASSERT_EQ(numbers.size(), 6u);
            EXPECT_EQ(w.Row(8, 29, 29) + w.Row(17, 29, 29), "14");
            EXPECT_EQ(w.Row(19, 29, 58), "    1         3    4    5XXXXX");
          }
          for (const Number& n : numbers) {
            // The digit's square is held by display row, but its shade depends on the board row,
            // hence the conversion back.
            const bool light =
                (rules::DisplayRowOf(w.shape, n.square.row) % 2) == (n.square.col % 2);
            const std::uint8_t attr =
                light ? MakeAttribute(0, w.settings.lightSquareColour) : MakeAttribute(7, 0);
            EXPECT_EQ(w.screen.CellAt(n.row, n.col),
                      (platform::Cell{static_cast<std::uint8_t>(n.digit), attr}))
                << what << " at " << n.row << "," << n.col;
            // The position is set directly in the mouse state, with no terminal report, because
            // MouseSquare works from these fields. Its answer is a display square, so it is
            // compared without undoing the flip.
            w.mouse.mouseRow = n.row;
            w.mouse.mouseCol = n.col;
            EXPECT_EQ(MouseSquare(w.ui), n.square) << what << " at " << n.row << "," << n.col;
          }
          for (int r = 1; r <= platform::kScreenRows; ++r) {
            for (int c = 1; c <= platform::kScreenCols; ++c) {
              bool numbered = false;
              for (const Number& n : numbers) numbered = numbered || (n.row == r && n.col == c);
              if (!numbered) {
                // Covers the whole screen, so a number written in a wrong place fails here even if
                // the right cell is also correct.
                ASSERT_EQ(w.screen.CellAt(r, c), plain.screen.CellAt(r, c))
                    << what << " at " << r << "," << c;
              }
            }
          }
          // Writing the numbers must leave the cursor and colours where the plain board leaves
          // them, for whatever is printed next.
          EXPECT_EQ(w.screen.CursorRow(), plain.screen.CursorRow()) << what;
          EXPECT_EQ(w.screen.CursorCol(), plain.screen.CursorCol()) << what;
          EXPECT_EQ(w.screen.CurrentAttribute(), plain.screen.CurrentAttribute()) << what;
        }
      }
    }
  }
}

TEST(ClearStatusLine, BlanksRowTwoAndLeavesTheCursorAtItsStart) {
  testing::World w;
  w.screen.SetColour(14, 4);
  // Three full lines fill rows 1 to 3, so the neighbours above and below the status line can show
  // any spill.
  for (int r = 1; r <= 3; ++r) w.screen.Print(std::string(80, 'Z'));
  ClearStatusLine(w.ui);
  EXPECT_EQ(w.Row(2), std::string(80, ' '));
  // The blanks must take the neutral 7 on 1, not the 14 on 4 that was current before the call.
  for (int c = 1; c <= 80; ++c) ASSERT_EQ(w.screen.AttrAt(2, c), MakeAttribute(7, 1));
  EXPECT_EQ(w.Row(1), std::string(80, 'Z'));
  EXPECT_EQ(w.Row(3), std::string(80, 'Z'));
  EXPECT_EQ(w.screen.CursorRow(), 2);
  EXPECT_EQ(w.screen.CursorCol(), 1);
}

TEST(TracePanelRow, StaysBetweenTheFirstBoardLineAndRow22) {
  struct Case {
    int rows, k, row;
  };
  for (const Case c :
       {Case{6, 1, 4}, Case{6, 0, 4}, Case{6, -7, 4}, Case{6, 19, 22}, Case{6, 20, 22},
        Case{6, 300, 22}, Case{4, 1, 8}, Case{4, 15, 22}, Case{4, 16, 22}, Case{5, 3, 8}}) {
    EXPECT_EQ(TracePanelRow(rules::BoardShape{c.rows, 8, false, false}, c.k), c.row)
        << c.rows << " rows, line " << c.k;
  }
}

// Mode 1 adds 8 to foregrounds up to 8, so 8 becomes 16 while 9 stays. The other modes tried, 2
// and 0, subtract 8 from foregrounds above 8, so 12 becomes 4 while 8 stays. Repeating a mode on
// the examples 3 or 12 therefore changes nothing more.
TEST(HighlightTraceLine, BrightensOrDimsTheForegroundOnTheTextBackground) {
  struct Case {
    int mode, before, after;
  };
  for (const Case k :
       {Case{1, 8, 16}, Case{1, 3, 11}, Case{1, 9, 9}, Case{1, 16, 16}, Case{2, 16, 8},
        Case{2, 12, 4}, Case{2, 8, 8}, Case{0, 15, 7}, Case{2, 31, 23}}) {
    testing::World w;  // 6 rows: trace line 2 is screen row 5
    w.screen.Locate(5, 1);
    // Background 5 differs from the text background, so the test can see that the line's
    // background is replaced along with its foreground.
    w.screen.SetColour(k.before, 5);
    w.screen.Print("A");
    w.screen.SetColour(2, 6);
    w.screen.Print(" ");  // spaces keep their colours
    w.screen.SetColour(k.before, 5);
    w.screen.Locate(5, 25);
    w.screen.Print("BC");  // column 25 is the last of the panel
    HighlightTraceLine(w.ui, k.mode, 2);
    const std::uint8_t expected = MakeAttribute(k.after, w.settings.bgColour);
    const std::string what = std::to_string(k.mode) + ": " + std::to_string(k.before);
    EXPECT_EQ(w.screen.CellAt(5, 1), (platform::Cell{'A', expected})) << what;
    EXPECT_EQ(w.screen.CellAt(5, 2), (platform::Cell{' ', MakeAttribute(2, 6)})) << what;
    EXPECT_EQ(w.screen.CellAt(5, 25), (platform::Cell{'B', expected})) << what;
    EXPECT_EQ(w.screen.CellAt(5, 26), (platform::Cell{'C', MakeAttribute(k.before, 5)})) << what;
  }
}

// Mode 1 remembers the cursor and colours, mode 2 puts them back. The foregrounds include 20,
// above the 16 plain colours, and 0, which must not be mistaken for nothing remembered.
TEST(CursorState, BracketKeepsCursorAndColoursAndLeavesTheLastCellAlone) {
  for (int fg : {14, 20, 0}) {
    testing::World w;
    // A marker in the bottom-right cell, with colours used nowhere else here, shows that
    // remembering and restoring do not use that cell as storage.
    w.screen.SetCell(25, 80, platform::Cell{'Q', MakeAttribute(11, 4)});
    w.screen.Locate(5, 7);
    w.screen.SetColour(fg, 2);
    CursorState(w.ui, 1);
    w.screen.Locate(12, 40);
    w.screen.SetColour(3, 0);
    w.screen.Print("tick");
    CursorState(w.ui, 3);  // other modes do nothing
    EXPECT_EQ(w.screen.CursorRow(), 12);
    CursorState(w.ui, 2);
    EXPECT_EQ(w.screen.CursorRow(), 5);
    EXPECT_EQ(w.screen.CursorCol(), 7);
    EXPECT_EQ(w.screen.Foreground(), fg);
    EXPECT_EQ(w.screen.Background(), 2);
    EXPECT_EQ(w.screen.CellAt(25, 80), (platform::Cell{'Q', MakeAttribute(11, 4)}));
  }
}

// There is a single remembered state, not a stack: restoring gives row 9, column 9 in 6 on 1, and
// the earlier 3,3 is lost. Nested brackets would thus not return to the outer position.
TEST(CursorState, ASecondRememberReplacesTheFirst) {
  testing::World w;
  w.screen.Locate(3, 3);
  CursorState(w.ui, 1);
  w.screen.Locate(9, 9);
  w.screen.SetColour(6, 1);
  CursorState(w.ui, 1);
  w.screen.Locate(20, 20);
  w.screen.SetColour(1, 1);
  CursorState(w.ui, 2);
  EXPECT_EQ(w.screen.CursorRow(), 9);
  EXPECT_EQ(w.screen.CursorCol(), 9);
  EXPECT_EQ(w.screen.CurrentAttribute(), MakeAttribute(6, 1));
}

TEST(SaveRestoreLine, PutsBackCharactersAndColoursFromTheColumnOn) {
  for (int col : {29, 1, 80}) {
    testing::World w;
    w.screen.Locate(12, 1);
    for (int c = 1; c <= 80; ++c) {
      // Colours change from cell to cell and the characters 34 to 113 do not repeat, so a line put
      // back one column off cannot pass.
      w.screen.SetColour(c % 32, c % 8);
      w.screen.PutChar(static_cast<std::uint8_t>(33 + c));
    }
    // One entry more than the row has columns, so the 1-based column is the index and entry 0
    // stays unused.
    std::array<platform::Cell, 81> before{};
    for (int c = 1; c <= 80; ++c) before[static_cast<std::size_t>(c)] = w.screen.CellAt(12, c);
    LineBuffers buffers;
    SaveRestoreLine(w.ui, 12, col, buffers, 1);
    // The buffers hold column col through 80: 52 cells from column 29, the whole 80 from column 1,
    // and one from column 80.
    EXPECT_EQ(buffers.cols, 81 - col);  // cells held
    w.screen.Locate(12, 1);
    w.screen.SetColour(7, 1);
    w.screen.Print(std::string(80, '?'));
    SaveRestoreLine(w.ui, 12, col, buffers, 2);
    // Cells left of the column must keep the overwritten text, as they were never saved. With
    // column 1 there are none and the loop does not run.
    for (int c = 1; c < col; ++c)
      EXPECT_EQ(w.screen.CellAt(12, c), (platform::Cell{'?', MakeAttribute(7, 1)}))
          << col << ":" << c;
    for (int c = col; c <= 80; ++c)
      EXPECT_EQ(w.screen.CellAt(12, c), before[static_cast<std::size_t>(c)]) << col << ":" << c;
  }
}

}  // namespace
}  // namespace korvaldo::ui
