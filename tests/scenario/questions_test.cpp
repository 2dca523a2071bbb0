// Questions and notices in whole runs of the program: a yes/no answer typed
// the moment the question's caret shows.
#include <gtest/gtest.h>

#include <string>

#include "moment.h"
#include "platform/key.h"
#include "scenario.h"

namespace korvaldo::testing {
namespace {

// WHITE resigns in the middle of its move entry; its "y" is sent the moment
// the terminal shows the caret at the end of the question, and counts.
TEST(Questions, AnAnswerTypedTheMomentTheCaretShowsCounts) {
  // Sound on: the question's tone plays before it may be answered.
  Scenario s("", 1);
  s.Dir().Write("KORVALDO.SET", kHumanAgainstComputer);
  const std::string question = "RESIGN (Y/N)? ";
  bool asked = false, answered = false;
  int askedAt = 0;
  double answeredAt = 0;
  s.onCreate = [&](match::Program& p) {
    s.Terminal().SetOnPresent([&](const platform::TextScreen& frame) {
      const ui::ScreenPos white = ui::MessageLinePos(p.Shape(), rules::kWhite);
      const bool shown = frame.RowText(white.row).substr(28, question.size()) == question;
      const bool caretThere = frame.CursorVisible() && frame.CursorRow() == white.row &&
                              frame.CursorCol() == white.col + static_cast<int>(question.size());
      if (!answered && shown && caretThere) {
        s.Terminal().PressNow(platform::Key::Char('y'));
        answered = true;
        answeredAt = s.Clock().Monotonic();
      }
    });
  };
  s.onPrompt = [&](int) {
    const rules::GameState& g = s.Program().Game();
    if (g.moveNumber < 3 || asked) return true;
    s.Type("r");
    asked = true;
    askedAt = g.moveNumber;
    return false;
  };
  std::string result;
  s.onLook = [&] {
    // A key that was lost leaves the question waiting: answer it "N".
    if (answered && s.Clock().Monotonic() > answeredAt + 2 && !s.Program().Game().gameOver) {
      s.Type("n");
      answeredAt = s.Clock().Monotonic();
    }
    return true;
  };
  s.onNextGamePrompt = [&] {
    result = s.Row(22);
    // "Y" once the quit prompt's tone has played.
    s.Terminal().Function(1, 0.1).Type("y", 0.5);
    return false;
  };
  EXPECT_EQ(s.Run(), 0);
  EXPECT_TRUE(answered);
  // The game ended at the question, by the resignation.
  EXPECT_EQ(s.Program().Game().moveNumber, askedAt);
  EXPECT_NE(result.find("BLACK WINS GAME NUMBER 1"), std::string::npos) << result;
}

}  // namespace
}  // namespace korvaldo::testing
