// A long unattended match on the virtual clock: the computer plays both
// sides game after game, nobody presses a key, and every wait for the next
// game runs out by itself. After every game the result is counted once in
// the totals and in KORVALDO.SCR, and KORVALDO.TMP is gone.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "match/saved_game.h"
#include "match/score_file.h"
#include "match/settings_file.h"
#include "platform/key.h"
#include "scenario.h"
#include "support/saved_game_diagram.h"

#ifndef KORVALDO_SOAK_GAMES
#define KORVALDO_SOAK_GAMES 1000
#endif

namespace korvaldo::testing {
namespace {

constexpr int kGames = KORVALDO_SOAK_GAMES;
constexpr match::MatchTally kEarlierTotals{3, 12, 4};
constexpr const char* kEarlierTotalsFile = " 3             12            4 \r\n";

// The side the result line names: 0 a draw, 1 WHITE, 2 BLACK; -1 none.
int WinnerOnResultLine(const std::string& line, int game) {
  const std::string number = "GAME NUMBER " + std::to_string(game) + " IN ";
  if (line.find(number) == std::string::npos) return -1;
  if (line.find("WHITE WINS " + number) != std::string::npos) return 1;
  if (line.find("BLACK WINS " + number) != std::string::npos) return 2;
  if (line.find("DRAW IN " + number) != std::string::npos) return 0;
  return -1;
}

TEST(Soak, AComputerOnlyMatchRunsUnattendedToItsEnd) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kComputerOnly);
  s.Dir().Write("KORVALDO.SCR", kEarlierTotalsFile);
  // A game saved by an earlier run stands where every game's end must remove
  // it; the first game resumes it.
  const match::SavedGame planted = SavedGameDiagram({"........",  //
                                                     "........",  //
                                                     "........",  //
                                                     "........",  //
                                                     "........",  //
                                                     "........"},
                                                    {rules::kWhite, rules::kWhite, 1, 1});
  const std::string plantedFile = match::WriteSavedGame(planted);
  s.Dir().Write("KORVALDO.TMP", plantedFile);

  match::MatchTally expected = kEarlierTotals;
  int checkedGame = 0;
  int failures = 0;  // games whose checks failed; the match stops at the first
  s.onNextGamePrompt = [&] {
    const match::MatchState& match = s.Program().Match();
    const int game = match.gameNumber;
    if (game != checkedGame) {
      checkedGame = game;
      const int winner = WinnerOnResultLine(s.Row(22), game);
      if (winner >= 0) expected[static_cast<std::size_t>(winner)] += 1;
      match::MatchTally inFile{};
      const bool fileRead = match::ReadScoreFile(s.Dir().Read("KORVALDO.SCR"), inFile);
      const bool ok = winner >= 0 && match.matchTally == expected && fileRead &&
                      inFile == expected && !s.Dir().Exists("KORVALDO.TMP");
      EXPECT_TRUE(ok) << "game " << game << ": " << s.Row(22);
      if (!ok) ++failures;
      // Another saved game that the end of the next game must remove.
      s.Dir().Write("KORVALDO.TMP", plantedFile);
    }
    if (game < kGames && failures == 0) return true;  // nobody presses a key
    s.Press(platform::Key::Function(1));
    s.Type("y");
    return false;
  };
  const double start = s.Clock().Monotonic();
  EXPECT_EQ(s.Run(), 0);

  const match::MatchState& match = s.Program().Match();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(match.gameNumber, kGames);
  EXPECT_EQ(checkedGame, kGames);
  const match::MatchTally& t = match.matchTally;
  EXPECT_EQ(t[0] + t[1] + t[2], kEarlierTotals[0] + kEarlierTotals[1] + kEarlierTotals[2] + kGames);
  EXPECT_EQ(t, expected);
  // Every wait for the next game ran its 600 seconds out.
  EXPECT_GE(s.Clock().Monotonic() - start, (kGames - 1) * 600.0);
  // The quit came while the next game was awaited: the planted game stays,
  // the totals and the settings are written.
  EXPECT_EQ(s.Dir().Read("KORVALDO.TMP"), plantedFile);
  match::MatchTally inFile{};
  EXPECT_TRUE(match::ReadScoreFile(s.Dir().Read("KORVALDO.SCR"), inFile));
  EXPECT_EQ(inFile, t);
  ui::Settings settings;
  bool flipRows = false;
  EXPECT_TRUE(match::ReadSettingsFile(s.Dir().Read("KORVALDO.SET"), settings, flipRows));
  EXPECT_TRUE(ui::BothComputer(settings));
  RecordProperty("games", match.gameNumber);
  RecordProperty("draws", t[0] - kEarlierTotals[0]);
  RecordProperty("whiteWins", t[1] - kEarlierTotals[1]);
  RecordProperty("blackWins", t[2] - kEarlierTotals[2]);
  RecordProperty("virtualSeconds", static_cast<int>(s.Clock().Monotonic() - start));
}

}  // namespace
}  // namespace korvaldo::testing
