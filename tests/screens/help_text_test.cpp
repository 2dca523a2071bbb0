// The --help text and the instructions file shipped with the game: what
// they must mention, and that both are plain text that fits 80 columns.
#include "screens/help_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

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
}

}  // namespace
}  // namespace korvaldo::screens
