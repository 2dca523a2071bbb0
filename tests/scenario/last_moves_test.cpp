// Each side's last move on its message line when a game goes on from a saved
// game: resumed by the next run, and played on from a replay with P. (Taking
// moves back brings the lines back too; the take-back tests compare them.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>

#include "match/replay.h"
#include "moment.h"
#include "platform/key.h"
#include "scenario.h"

namespace korvaldo::testing {
namespace {

using platform::Key;

// The line of the side not to move on the first frame of a game in
// progress: the line that keeps its last move while the other side moves.
void KeepFirstLineOfTheSideNotToMove(Scenario& s, std::string& line) {
  s.onCreate = [&s, &line](match::Program& p) {
    s.Terminal().SetOnPresent([&line, &p](const platform::TextScreen& frame) {
      if (!line.empty() || !p.Session().clockRunning) return;
      const int other = rules::Opponent(p.Game().sideToMove);
      line = std::string(frame.RowText(ui::MessageLinePos(p.Shape(), other).row).substr(28));
    });
  };
}

// WHITE at the keyboard against the computer; the game is quit at WHITE's
// prompt of move 5, where BLACK's line shows its move with its gain figure.
// The next run shows BLACK's move again, without the figure: no file keeps it.
TEST(LastMoves, AResumedGameShowsTheLastMoveOfTheSideNotToMove) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
  std::string beforeQuit;
  s.onPrompt = [&](int) {
    if (s.Program().Game().moveNumber < 5) return true;
    beforeQuit = LineOf(s, rules::kBlack);
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  ASSERT_EQ(s.Program().Game().sideToMove, rules::kWhite) << "the seed must let WHITE open";
  // "r,c (r,c) (gain)"
  const std::size_t figure = beforeQuit.find(") (");
  ASSERT_NE(figure, std::string::npos) << beforeQuit;

  std::string resumed;
  KeepFirstLineOfTheSideNotToMove(s, resumed);
  s.onPrompt = [&](int) {
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  EXPECT_EQ(resumed, beforeQuit.substr(0, figure + 1) + std::string(51 - figure, ' '));
}

// P at move 3 of a recorded game: the game played on shows the last move of
// the side that made move 3 as the replay showed it.
TEST(LastMoves, PlayingOnFromAReplayShowsTheLastMoveAsTheReplayShowedIt) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
  s.onPrompt = [&](int) {
    if (s.Program().Game().moveNumber < 5) return true;
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  std::filesystem::remove(s.Dir().File("KORVALDO.TMP"));  // no game in progress to replace
  const auto loaded = match::LoadReplay(s.Dir().File("KORVALDO.LOG"), 0);
  ASSERT_TRUE(std::holds_alternative<match::ReplaySource>(loaded));

  s.titleScreen = false;
  s.Options().replay = std::get<match::ReplaySource>(loaded);
  s.onPrompt = nullptr;
  std::string inReplay, playedOn;
  KeepFirstLineOfTheSideNotToMove(s, playedOn);
  const auto keepFirst = s.onCreate;
  s.onCreate = [&](match::Program& p) {
    keepFirst(p);
    platform::ScriptedTerminal& t = s.Terminal();
    t.Press(Key::Char(' '), 0.5).Press(Key::Char(' ')).Press(Key::Char(' '));
    t.Then([&] { inReplay = LineOf(s, rules::Opponent(s.Program().Game().sideToMove)); });
    t.Type("p");
  };
  s.onLook = [&] {
    if (playedOn.empty()) return true;
    Quit(s);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  EXPECT_EQ(inReplay.substr(1, 1), ",") << inReplay;
  EXPECT_EQ(playedOn, inReplay);
}

}  // namespace
}  // namespace korvaldo::testing
