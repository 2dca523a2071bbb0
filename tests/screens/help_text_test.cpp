// The --help text and the instructions file shipped with the game: what
// they must mention, and that both are plain text that fits 80 columns.
#include "screens/help_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace korvaldo::screens {
namespace {

// Lines of at most 80 columns, 7-bit printable characters only; the number of lines.
int ExpectPlainText(const std::string& text, const char* what) {
  std::istringstream in(text);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    EXPECT_LE(line.size(), 80u) << what << " line " << lines << ": " << line;
    for (char c : line) {
      EXPECT_TRUE(c >= 32 && c < 127) << what << " line " << lines << " has byte " << int(c);
    }
  }
  return lines;
}

TEST(HelpText, NamesTheLettersKeysEnvironmentAndFiles) {
  const std::string help = HelpText();
  ExpectPlainText(help, "help");
  EXPECT_EQ(help.back(), '\n');
  for (const char* part : {"C   colour",
                           "M   monochrome",
                           "S   silent",
                           "D   no mouse",
                           "either case",
                           "digits",
                           "mouse click",
                           "Esc or 0",
                           "R or F",
                           "take back",
                           "hint",
                           "!",
                           "Alt+1",
                           "Alt+0",
                           "Ctrl-C",
                           "F1",
                           "F10",
                           "Up, Down",
                           "KORVALDO_SEED=N",
                           "KORVALDO_WAV=FILE",
                           "--think=SECONDS",
                           "--plain-board",
                           "KORVALDO_THINK=SECONDS",
                           "KORVALDO_THREADS=N",
                           "NO_COLOR",
                           "KORVALDO.SET",
                           "KORVALDO.SCR",
                           "KORVALDO.TMP",
                           "KORVALDO.LOG",
                           "korvaldo-bench position",
                           "korvaldo-bench match",
                           "--replay [LOGFILE] [--game N]",
                           "Right, Space",
                           "Home, End",
                           "play on from the move shown",
                           "Esc or Q",
                           "KORVALDO.DOC",
                           "keep F1 or F10"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
}

TEST(ShippedInstructions, ArePlainTextOfSeveralPagesThatFitTheWindow) {
  std::ifstream in(KORVALDO_SHIPPED_DOC, std::ios::binary);
  ASSERT_TRUE(in) << KORVALDO_SHIPPED_DOC;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.find('\t'), std::string::npos);
  EXPECT_GT(ExpectPlainText(text, "KORVALDO.DOC"), 60);
  for (const char* part : {"READING THE SCREEN", "5,1 (0)", "4,1 (3,2) (7500)", "EVALS",
                           "BEST MOVE (N)", "DRAW IN", "PgUp", "Backspace"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
}

// The viewer shows the instructions 20 lines a page. No page holds a lone
// line: no paragraph is cut so that one of its lines stands alone on a
// page, no heading or line leading in to what follows ends a page, and the
// last page holds more than one line. Each heading has a blank line before
// it.
TEST(ShippedInstructions, AreLaidOutWithoutALoneLineOnAnyPage) {
  std::ifstream in(KORVALDO_SHIPPED_DOC, std::ios::binary);
  ASSERT_TRUE(in) << KORVALDO_SHIPPED_DOC;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  constexpr std::size_t kPage = 20;
  const auto blank = [&](std::size_t i) { return i >= lines.size() || lines[i].empty(); };
  const auto heading = [&](std::size_t i) {
    const std::string& l = lines[i];
    return !l.empty() && l.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ ,") == std::string::npos &&
           l[0] != ' ' && blank(i + 1) && i + 1 < lines.size();
  };
  int headings = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (heading(i)) {
      ++headings;
      EXPECT_TRUE(i > 0 && blank(i - 1)) << "no blank line before heading " << lines[i];
    }
    if (i + 1 < lines.size() && (i + 1) % kPage == 0) {
      // Line i ends a page, line i + 1 begins the next.
      const std::size_t page = i / kPage + 1;
      if (!blank(i) && !blank(i + 1)) {
        EXPECT_FALSE(blank(i - 1)) << "page " << page << " ends with a lone line: " << lines[i];
        EXPECT_FALSE(blank(i + 2))
            << "page " << page + 1 << " begins with a lone line: " << lines[i + 1];
      }
      std::size_t last = i;
      while (last > i + 1 - kPage && blank(last)) --last;
      EXPECT_FALSE(heading(last) || lines[last].back() == ':')
          << "page " << page << " ends with " << lines[last];
    }
  }
  EXPECT_GE(headings, 10);
  std::size_t lastPageText = 0;
  for (std::size_t i = (lines.size() - 1) / kPage * kPage; i < lines.size(); ++i)
    lastPageText += blank(i) ? 0 : 1;
  EXPECT_GT(lastPageText, 1u);
}

}  // namespace
}  // namespace korvaldo::screens
