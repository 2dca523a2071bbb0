// A hint in a whole run of the program: "H" at a human side's prompt shows
// the computer's move for it after the prompt, leaves the game as it was, and
// the player's own move is the one played.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "moment.h"
#include "platform/key.h"
#include "rules/apply.h"
#include "rules/movegen.h"
#include "scenario.h"

namespace korvaldo::testing {
namespace {

TEST(Hint, ShowsTheComputersMoveAndLeavesTheGameUntouched) {
  Scenario s;
  s.Dir().Write("KORVALDO.SET", "1,2,.1,2\r\n0\r\n7,4,2,3\r\n");  // WHITE human, BLACK level 2
  s.answers.level = 2;
  enum class Stage { kPlay, kAsked, kTyped, kDone } stage = Stage::kPlay;
  Moment before;
  std::size_t historyBefore = 0;
  std::string hintLine, typed, played;
  int hintMove = 0;
  s.onPrompt = [&](int) {
    const rules::GameState& g = s.Program().Game();
    // WHITE's piece is on the board and BLACK has answered: ask for a hint.
    if (stage != Stage::kPlay || g.moveNumber < 3) return stage == Stage::kPlay;
    before = MomentOf(s);
    historyBefore = s.Program().Match().takeBack.Size();
    hintMove = g.moveNumber;
    s.Type("h");
    stage = Stage::kAsked;
    return false;
  };
  s.onLook = [&] {
    const std::string line = LineOf(s, rules::kWhite);
    if (stage == Stage::kAsked && line.rfind("YOUR MOVE? HINT: ", 0) == 0) {
      hintLine = line;
      EXPECT_EQ(MomentOf(s), before);
      EXPECT_EQ(s.Program().Match().takeBack.Size(), historyBefore);
      const std::optional<std::string> digits = s.MoveDigits(rules::kWhite);
      if (!digits) return false;
      typed = *digits;
      s.Type(typed);
      stage = Stage::kTyped;
    } else if (stage == Stage::kTyped && s.Program().Game().moveNumber > hintMove) {
      played = s.Program().Game().moveNumber == hintMove + 1 ? line : "";
      stage = Stage::kDone;
      s.Terminal().Function(1, 0.1).Type("y", 0.1);
      return false;
    }
    return true;
  };
  EXPECT_EQ(s.Run(), 0);
  ASSERT_EQ(stage, Stage::kDone);
  // The hint is a legal move for WHITE in MoveText's notation.
  const std::string hint = hintLine.substr(17, hintLine.find_last_not_of(' ') - 16);
  bool legal = false;
  const rules::BoardShape& shape = s.Program().Shape();
  const rules::Position& b = before.game.gamePosition;
  rules::Plies plies;
  rules::Rng rng(1);
  rules::SetUpPlies(shape, plies, b, rules::kWhite);
  const int count = rules::GenerateMoves(shape, plies, 1, rng);
  for (int i = 1; i <= count; ++i) {
    const rules::Move& m = plies.moveList[1][static_cast<std::size_t>(i)];
    legal =
        legal || rules::MoveText(shape, m.ToRow(), m.ToCol(), m.PunchRow(), m.PunchCol()) == hint;
  }
  EXPECT_TRUE(legal) << hint;
  // The move played is the one typed: its text leads WHITE's line.
  const std::string typedText = typed.substr(0, 1) + "," + typed.substr(1, 1) + " (" +
                                typed.substr(2, 1) + "," + typed.substr(3, 1) + ")";
  EXPECT_EQ(played.substr(0, typedText.size()), typedText);
}

}  // namespace
}  // namespace korvaldo::testing
