// The instructions viewer: paging and wrapping, long lines, the bars and
// colours, the screen put back cell for cell, missing, unreadable and empty
// files, the installed copy, and the reader's display lines.
#include "screens/instructions.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "note_log.h"
#include "support/world.h"

namespace korvaldo::screens {
namespace {

using platform::Key;
using testing::World;

// The title bar fills the row exactly: 34 + 12 + 34 = 80 columns, so it can be compared with a
// whole row of text.
const std::string kTitleBar = std::string(34, '\xDB') + "INSTRUCTIONS" + std::string(34, '\xDB');
// Again 80 columns, 22 + 36 + 22; a change to the wording has to change the padding with it.
const std::string kHelpBar =
    std::string(22, '\xDB') + "HIT SPACE BAR TO SCROLL, ESC TO EXIT" + std::string(22, '\xDB');
const std::string kBlankRow(80, ' ');

// Runs each test in a fresh temporary directory, which is the current one.
class Viewer : public ::testing::Test {
 protected:
  // mkdtemp writes the unique name over the X's in place, so it is given the string's own writable
  // buffer. The tests then use relative paths, which resolve inside the new directory.
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvaldo-doc-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    state_.installedCopy = "installed/KORVALDO.DOC";  // absent unless a test writes it
    w_.sound.AddOutput(std::make_unique<testing::NoteLog>(notes_));
  }
  void TearDown() override {
    // The process leaves the temporary directory before it is deleted, and the next test starts
    // from the directory this one found.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }

  // Parent directories are made only when the path names some, as "installed/KORVALDO.DOC" does
  // and plain "KORVALDO.DOC" does not. Binary mode keeps CR, LF and control bytes exactly as the
  // test wrote them.
  static void Write(const std::string& path, const std::string& text) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Numbered(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "LINE " + std::to_string(i) + "\n";
    return text;
  }
  // The text must be at most 80 characters long: the subtraction is unsigned and would wrap round
  // to a huge count for a longer one.
  static std::string Padded(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

  // Checks that rows 2..21 show the given lines, blank rows after them.
  std::function<void()> ExpectPage(std::vector<std::string> lines, const char* label) {
    // The check runs later, when the script reaches it while the viewer is waiting for a key. The
    // lines are therefore captured by value; the label is only a pointer and must outlive the
    // script, as a string literal does.
    return [this, lines, label] {
      for (int row = 2; row <= 21; ++row) {
        const std::size_t i = static_cast<std::size_t>(row - 2);
        EXPECT_EQ(w_.Row(row), i < lines.size() ? Padded(lines[i]) : kBlankRow)
            << label << " row " << row;
      }
    };
  }
  static std::vector<std::string> Lines(int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) v.push_back("LINE " + std::to_string(i));
    return v;
  }

  World w_;
  // Passed to each call by the same test, so whatever the viewer keeps in it, such as the chosen
  // background, carries over between calls.
  InstructionsState state_;
  // The NoteLog added in SetUp holds a reference to this vector, so the tones of successive calls
  // pile up here.
  std::vector<std::string> notes_;
  std::filesystem::path dir_;
  std::filesystem::path previous_;
};

TEST_F(Viewer, PagesOfTwentyLinesThenTheTextStartsAgainWithTheOpeningTone) {
  Write("KORVALDO.DOC", Numbered(45));
  w_.terminal.Then(ExpectPage(Lines(1, 20), "page 1"))
      .Type(" ")
      .Then(ExpectPage(Lines(21, 40), "page 2"))
      .Type("x")  // any key turns the page
      .Then(ExpectPage(Lines(41, 45), "page 3"))
      .Press(Key::Extended(platform::scan::kDown))
      .Then(ExpectPage(Lines(1, 20), "page 4"))
      .Press(Key::Char(platform::kEsc));
  ShowInstructions(w_.ui, state_);
  EXPECT_EQ(w_.terminal.Remaining(), 0u);
  EXPECT_EQ(notes_, (std::vector<std::string>{"2000/0.5", "0/0.1",  // opening
                                              "55/0.5", "0/0.1", "55/0.5", "0/0.1", "55/0.5",
                                              "0/0.1",                 // three page turns
                                              "2000/0.5", "0/0.1",     // opened again from the top
                                              "2000/0.5", "0/0.1"}));  // closing
}

// PgUp goes back one page, from the last page too; on the first page it
// does nothing, and every other key but Esc still turns the page forward.
TEST_F(Viewer, PageUpGoesBackOnePage) {
  const Key pgUp = Key::Extended(platform::scan::kPageUp);
  Write("KORVALDO.DOC", Numbered(45));
  // PgUp comes before anything else here, so the first check shows that it neither moves from page
  // 1 nor wraps to the last page.
  w_.terminal.Press(pgUp)
      .Then(ExpectPage(Lines(1, 20), "PgUp on page 1"))
      .Type(" ")
      .Type(" ")
      .Then(ExpectPage(Lines(41, 45), "page 3"))
      .Press(pgUp)
      .Then(ExpectPage(Lines(21, 40), "back to page 2"))
      .Press(pgUp)
      .Then(ExpectPage(Lines(1, 20), "back to page 1"))
      .Type("x")
      .Then(ExpectPage(Lines(21, 40), "forward to page 2"))
      .Press(Key::Char(platform::kEsc));
  ShowInstructions(w_.ui, state_);
  EXPECT_EQ(w_.terminal.Remaining(), 0u);
}

TEST_F(Viewer, AFileOfExactlyTwoPagesWrapsWithoutABlankPage) {
  Write("KORVALDO.DOC", Numbered(40));
  w_.terminal.Type("  ").Then(ExpectPage(Lines(1, 20), "wrapped")).Press(Key::Char(platform::kEsc));
  ShowInstructions(w_.ui, state_);
  EXPECT_EQ(w_.terminal.Remaining(), 0u);
}

TEST_F(Viewer, ALongLineShowsItsFirstEightyCharactersOnly) {
  // The first line has 83 characters. B, C and D must be dropped rather than carried to the next
  // row, since NEXT is expected there.
  Write("KORVALDO.DOC", std::string(80, 'A') + "BCD\r\nNEXT\r\n");
  w_.terminal.Then(ExpectPage({std::string(80, 'A'), "NEXT"}, "cut"))
      .Press(Key::Char(platform::kEsc));
  ShowInstructions(w_.ui, state_);
}

TEST_F(Viewer, BarsAndTextColoursForColourAndMonochromeDisplays) {
  struct Case {
    bool colour;
    std::uint8_t bar;
  } const cases[] = {{true, platform::MakeAttribute(4, 7)},
                     {false, platform::MakeAttribute(15, 0)}};
  Write("KORVALDO.DOC", "HELLO\n");
  for (const auto& c : cases) {
    // A new world and state for each display, so the second case does not inherit the background
    // or the screen of the first.
    World w;
    InstructionsState state;
    state.installedCopy = state_.installedCopy;
    w.settings.colourOn = c.colour;
    w.terminal
        .Then([&] {
          EXPECT_EQ(w.Row(1), kTitleBar);
          EXPECT_EQ(w.Row(22), kHelpBar);
          for (int col = 1; col <= 80; ++col) {
            EXPECT_EQ(w.screen.AttrAt(1, col), c.bar) << col;
            EXPECT_EQ(w.screen.AttrAt(22, col), c.bar) << col;
          }
          // The background is read inside the callback because the viewer picks it during the
          // call; before ShowInstructions runs there is no choice to compare with.
          const std::uint8_t text = c.colour ? platform::MakeAttribute(15, state.background)
                                             : platform::MakeAttribute(0, 7);
          for (int row = 2; row <= 21; ++row) {
            EXPECT_EQ(w.screen.AttrAt(row, 1), text) << row;
            EXPECT_EQ(w.screen.AttrAt(row, 80), text) << row;
          }
          EXPECT_EQ(w.screen.CurrentAttribute(), 7);  // 7 on 0 while a key is awaited
        })
        .Press(Key::Char(platform::kEsc));
    ShowInstructions(w.ui, state);
    if (c.colour) {
      EXPECT_GE(state.background, 3);
      EXPECT_LE(state.background, 6);
    }
  }
}

TEST_F(Viewer, TheBackgroundChosenAtTheFirstCallStaysForTheRun) {
  Write("KORVALDO.DOC", "HELLO\n");
  std::vector<int> seen;
  for (int call = 0; call < 6; ++call) {
    // The background is the high half of the attribute byte: 15 on 4 is 0x4F, and shifting it
    // right by 4 gives 4.
    w_.terminal.Then([&] { seen.push_back(w_.screen.AttrAt(2, 1) >> 4); })
        .Press(Key::Char(platform::kEsc));
    ShowInstructions(w_.ui, state_);
  }
  // This has to be an assertion that stops the test, as the lines below read seen[0].
  ASSERT_EQ(seen.size(), 6u);
  for (int bg : seen) EXPECT_EQ(bg, seen[0]);
  EXPECT_GE(seen[0], 3);
  EXPECT_LE(seen[0], 6);
}

TEST_F(Viewer, EscapeRestoresTheScreenCellForCellWithItsColours) {
  // A screen of varied characters and colours on every row.
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      // Character and attribute follow different formulas, so neighbouring cells differ in both
      // and a shifted or swapped restore shows. Row 1, column 1 gets 10 and 14; row 25, column 80
      // gets 415 % 256 = 159 and 405 % 256 = 149.
      w_.screen.SetCell(row, col,
                        {static_cast<std::uint8_t>((row * 7 + col * 3) % 256),
                         static_cast<std::uint8_t>((row * 13 + col) % 256)});
    }
  }
  const platform::TextScreen before = w_.screen;
  Write("KORVALDO.DOC", Numbered(30));
  // One page is turned before Esc, so the saved screen has to survive a second page being drawn.
  w_.terminal.Type(" ").Press(Key::Char(platform::kEsc));
  ShowInstructions(w_.ui, state_);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(w_.screen.CellAt(row, col), before.CellAt(row, col)) << row << "," << col;
    }
  }
}

TEST_F(Viewer, MissingUnreadableAndEmptyFilesCloseAtOnce) {
  state_.builtInCopy = {};  // nothing to fall back on
  // An empty file can be opened, so it sounds the opening and the closing tones; the others sound
  // a single pair.
  struct Case {
    const char* label;
    std::function<void()> make;
    std::vector<std::string> tones;
  } const cases[] = {
      {"missing", [] {}, {"2000/0.5", "0/0.1"}},
      // Only a regular file is read: a directory, or a FIFO that would block
      // the viewer, counts as no file.
      {"directory",
       [] { std::filesystem::create_directory("KORVALDO.DOC"); },
       {"2000/0.5", "0/0.1"}},
      {"fifo", [] { ASSERT_EQ(mkfifo("KORVALDO.DOC", 0600), 0); }, {"2000/0.5", "0/0.1"}},
      {"empty", [] { Write("KORVALDO.DOC", ""); }, {"2000/0.5", "0/0.1", "2000/0.5", "0/0.1"}},
  };
  for (const auto& c : cases) {
    // Each case leaves its own entry under this name, and mkfifo fails if one exists. remove_all
    // takes a file, a directory or a FIFO alike, and does not mind when there is none.
    std::filesystem::remove_all("KORVALDO.DOC");
    c.make();
    World w;
    std::vector<std::string> notes;
    w.sound.AddOutput(std::make_unique<testing::NoteLog>(notes));
    w.screen.Print("GAME SCREEN");
    const platform::TextScreen before = w.screen;
    // No key is scripted: waiting for one would end the test with ScriptExhausted.
    ShowInstructions(w.ui, state_);
    EXPECT_EQ(notes, c.tones) << c.label;
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(w.Row(row), before.RowText(row)) << c.label;
    EXPECT_EQ(w.screen.AttrAt(1, 1), before.AttrAt(1, 1)) << c.label;
  }
}

TEST_F(Viewer, TheLocalFileComesFirstThenTheInstalledCopyThenTheBuiltInOne) {
  // Neither file: the copy built into the program, the shipped text itself.
  std::ifstream in(KORVALDO_SHIPPED_DOC, std::ios::binary);
  ASSERT_TRUE(in) << KORVALDO_SHIPPED_DOC;
  // Stream buffer iterators copy every byte, whitespace included, which the exact comparison with
  // the built-in copy needs.
  const std::string shipped{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(BuiltInDoc(), shipped);
  const std::vector<std::string> lines = SplitDocLines(shipped);
  // More than 40 lines are needed for two full pages, and for begin() + 40 to stay within the
  // vector.
  ASSERT_GT(lines.size(), 40u);
  w_.terminal.Then(ExpectPage({lines.begin(), lines.begin() + 20}, "built-in page 1"))
      .Type(" ")
      .Then(ExpectPage({lines.begin() + 20, lines.begin() + 40}, "built-in page 2"))
      .Press(Key::Char(platform::kEsc));
  ShowInstructions(w_.ui, state_);
  EXPECT_EQ(w_.terminal.Remaining(), 0u);

  Write(state_.installedCopy, "INSTALLED\n");
  w_.terminal.Then(ExpectPage({"INSTALLED"}, "installed")).Press(Key::Char(platform::kEsc));
  ShowInstructions(w_.ui, state_);

  // The installed copy written above is still there, so this shows that the local file wins over
  // it.
  Write("KORVALDO.DOC", "LOCAL\n");
  w_.terminal.Then(ExpectPage({"LOCAL"}, "local")).Press(Key::Char(platform::kEsc));
  ShowInstructions(w_.ui, state_);
}

// Installed under any prefix (the programs in PREFIX/bin, the instructions in
// PREFIX/share/korvaldo), the program finds the copy beside it; without one
// there, the place the build was configured to install it.
TEST_F(Viewer, TheInstalledCopyIsFoundUnderThePrefixOfTheProgram) {
  const std::filesystem::path prefix = std::filesystem::current_path() / "elsewhere";
  const std::string program = (prefix / "bin" / "korvaldo").string();
  const std::string configured = InstalledDocPathFor("");
  // Nothing exists under the prefix yet, so the program's own path must give the configured place;
  // the same call gives another answer once the file is written below.
  EXPECT_EQ(InstalledDocPathFor(program), configured);
  // rfind with position 0 matches only at the start, so npos means that the configured path does
  // not lie under the prefix.
  EXPECT_EQ(configured.rfind(prefix.string(), 0), std::string::npos) << configured;
  const std::string beside = (prefix / "share" / "korvaldo" / "KORVALDO.DOC").string();
  Write(beside, "INSTALLED HERE\n");
  EXPECT_EQ(InstalledDocPathFor(program), beside);
}

TEST(SplitDocLines, LineEndsTabsAndControlBytes) {
  // A line feed ends a line rather than starting a new one, so "A\nB\n" gives two lines and an
  // empty text none. Tabs go to the next multiple of 8: after 78 characters a tab adds 2 spaces,
  // and the "yz" behind it falls past column 80. The case with a zero byte gives its length, 8,
  // because a plain literal would stop at that byte.
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } const cases[] = {
      {"", {}},
      {"\n", {""}},
      {"\n\n", {"", ""}},
      {"A\nB\n", {"A", "B"}},
      {"A\r\nB", {"A", "B"}},
      {"A\r", {"A"}},
      {"x\ry\n", {"x\ry"}},  // a CR inside a line is shown as its glyph
      {std::string("a\0b\x1b[2J\n", 8), {std::string("a\0b\x1b[2J", 7)}},
      {"\t|", {"        |"}},
      {"ab\tc\t\td", {"ab      c               d"}},
      {std::string(81, 'x') + "\nok", {std::string(80, 'x'), "ok"}},
      {std::string(78, 'x') + "\tyz", {std::string(78, 'x') + "  "}},
      {std::string(200, '\t') + "z", {std::string(80, ' ')}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitDocLines(c.bytes), c.lines) << c.bytes;
}

TEST(ScreenRect, SaveWritesTheHeaderAndCellsRowByRowAndRestoreUsesTheHeader) {
  platform::TextScreen screen;
  screen.SetCell(3, 5, {'a', 0x17});
  screen.SetCell(3, 6, {'b', 0x28});
  screen.SetCell(4, 5, {'c', 0x39});
  screen.SetCell(4, 6, {'d', 0x4A});
  ScreenBuffer buffer;
  SaveScreenRect(screen, 3, 5, 4, 6, buffer);
  // The two leading bytes are the extents less one, 4 - 3 and 6 - 5. Four pairs of character and
  // attribute follow, then two zero bytes, 12 bytes in all.
  EXPECT_EQ(buffer, (ScreenBuffer{1, 1, 'a', 0x17, 'b', 0x28, 'c', 0x39, 'd', 0x4A, 0, 0}));

  // The size comes from the buffer and only the new top-left corner from the caller; columns 79
  // and 80 just fit.
  RestoreScreenRect(screen, 10, 79, buffer);
  EXPECT_EQ(screen.CellAt(10, 79), (platform::Cell{'a', 0x17}));
  EXPECT_EQ(screen.CellAt(10, 80), (platform::Cell{'b', 0x28}));
  EXPECT_EQ(screen.CellAt(11, 79), (platform::Cell{'c', 0x39}));
  EXPECT_EQ(screen.CellAt(11, 80), (platform::Cell{'d', 0x4A}));

  RestoreScreenRect(screen, 25, 80, buffer);  // only the top-left cell lies on the screen
  EXPECT_EQ(screen.CellAt(25, 80), (platform::Cell{'a', 0x17}));
  // The cells that would fall in column 81 or row 26 are dropped, not wrapped, so the neighbour is
  // still blank.
  EXPECT_EQ(screen.CellAt(25, 79), (platform::Cell{' ', 7}));

  const platform::TextScreen before = screen;
  // This header calls for 6 by 6 cells, 72 bytes, but only one cell follows. Nothing may be drawn,
  // not even the 'x' that is there.
  RestoreScreenRect(screen, 1, 1, ScreenBuffer{5, 5, 'x', 7});  // shorter than its header says
  EXPECT_EQ(screen.CellAt(1, 1), before.CellAt(1, 1));
}

}  // namespace
}  // namespace korvaldo::screens
