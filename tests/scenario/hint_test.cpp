// A hint in a whole run of the program: "H" at a human side's prompt shows
// the computer's move for it after the prompt, leaves the game as it was, and
// the player's own move is the one played; Esc during its search asks
// whether to show the best move so far, on the other side's line, which
// shows that side's last move again after the answer.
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

TEST(Hint, EscAsksWhetherToShowTheBestMoveSoFarAndPutsTheOtherLineBack) {
  for (const char answer : {'y', 'n'}) {
    SCOPED_TRACE(answer);
    Scenario s;
    s.Options().thinkLimit = 30;  // BLACK answers WHITE's placement at the limit
    s.Dir().Write("KORVALDO.SET", "1,2,.1,9\r\n0\r\n7,4,2,3\r\n");  // BLACK at level 9
    s.answers = {6, 8, false, 9, 0};
    const std::string question = "SHOW THE BEST MOVE SO FAR (Y/N)? ";
    enum class Stage { kPlay, kAsked, kStopped, kQuestion, kDone } stage = Stage::kPlay;
    std::string blackBefore, blackAfter, whiteAfter, asked;
    double stoppedAt = 0;
    s.onCreate = [&](match::Program& p) {
      s.Terminal().SetTimePerRead(0.01);  // the search takes virtual time
      s.Terminal().SetOnPresent([&](const platform::TextScreen& frame) {
        const auto line = [&](int side) {
          return std::string(frame.RowText(ui::MessageLinePos(p.Shape(), side).row).substr(28));
        };
        // Esc once the hint's search has a best move; the answer to its question.
        if (stage == Stage::kAsked && line(rules::kWhite).rfind("BEST MOVE (", 0) == 0) {
          s.Terminal().PressNow(platform::Key::Char(platform::kEsc));
          stage = Stage::kStopped;
          stoppedAt = s.Clock().Monotonic();
        } else if (stage == Stage::kStopped && line(rules::kBlack).rfind(question, 0) == 0) {
          asked = line(rules::kBlack);
          s.Terminal().PressNow(platform::Key::Char(static_cast<std::uint8_t>(answer)));
          stage = Stage::kQuestion;
        }
      });
    };
    s.onPrompt = [&](int) {
      if (stage != Stage::kPlay) return false;
      if (s.Program().Game().moveNumber < 3) return true;
      blackBefore = LineOf(s, rules::kBlack);
      s.Type("h");
      stage = Stage::kAsked;
      return false;
    };
    s.onLook = [&] {
      if (stage == Stage::kStopped && s.Clock().Monotonic() > stoppedAt + 5) {
        ADD_FAILURE() << "no question; BLACK's line: " << LineOf(s, rules::kBlack);
        asked = LineOf(s, rules::kBlack);
        s.Type("n");  // whatever was asked, so that the run goes on
        stage = Stage::kQuestion;
      }
      if (stage != Stage::kQuestion) return true;
      // The hint's search is over: the hint shown, or the prompt alone again.
      whiteAfter = LineOf(s, rules::kWhite);
      if (whiteAfter.rfind("YOUR MOVE? ", 0) != 0 || LineOf(s, rules::kBlack) == asked) {
        return true;
      }
      blackAfter = LineOf(s, rules::kBlack);
      stage = Stage::kDone;
      Quit(s);
      return false;
    };
    EXPECT_EQ(s.Run(), 0);
    ASSERT_EQ(stage, Stage::kDone);
    EXPECT_EQ(blackBefore.substr(1, 1), ",") << "BLACK's last move: " << blackBefore;
    EXPECT_EQ(blackAfter, blackBefore);
    EXPECT_EQ(whiteAfter.rfind("YOUR MOVE? HINT: ", 0) == 0, answer == 'y') << whiteAfter;
  }
}

}  // namespace
}  // namespace korvaldo::testing
