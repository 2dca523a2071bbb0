// Questions and notices in whole runs of the program: a yes/no answer typed
// the moment the question's caret shows, a key typed the moment any other
// question or prompt shows, and the notice of a long think (the computer's,
// and a hint's) that says how to end it.
#include <gtest/gtest.h>

#include <functional>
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

// Every other question and prompt that empties the keyboard does so before
// it shows: a key sent the moment a presented frame shows its text counts.
// Sound on, so that a beep or the music of the end of a game plays just
// before each of them. The player's own answers differ from the key sent,
// and the move prompt is left to the key alone.
TEST(Questions, AKeyTypedTheMomentAQuestionShowsCounts) {
  struct Case {
    const char* name;
    const char* settings;
    int row;  // the question's row; 0: WHITE's message line
    std::string text;
    char key;
    std::function<bool(const match::Program&)> taken;
  };
  const Case cases[] = {
      {"board rows", kHumanAgainstComputer, 5, "NO. OF BOARD ROWS (4,5,6)? ", '6',
       [](const match::Program& p) { return p.Shape().rows == 6; }},
      {"board columns", kHumanAgainstComputer, 6, "NO. OF BOARD COLS (6,7,8)? ", '8',
       [](const match::Program& p) { return p.Shape().cols == 8; }},
      {"rook option", kHumanAgainstComputer, 4, "ROOK OPTION (Y/N)? ", 'y',
       [](const match::Program& p) { return p.Shape().rookOption; }},
      {"level", kHumanAgainstComputer, 1, "DIFFICULTY LEVEL (1,2,3,4,5,6,7,8,9)? ", '2',
       [](const match::Program& p) { return p.Settings().level == 2; }},
      {"move prompt", kHumanAgainstComputer, 0, "YOUR MOVE? ", '1',
       [](const match::Program& p) {
         const ui::ScreenPos at = ui::MessageLinePos(p.Shape(), rules::kWhite);
         return p.Screen().RowText(at.row).substr(28, 12) == "YOUR MOVE? 1";
       }},
      {"next game", kComputerOnly, 21, "PRESS ANY KEY FOR NEXT GAME", ' ',
       [](const match::Program& p) { return p.Match().gameNumber == 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s("", 1);
    s.Dir().Write("KORVALDO.SET", c.settings);
    double pressedAt = -1;
    bool taken = false;
    s.onCreate = [&](match::Program& p) {
      s.Terminal().SetOnPresent([&](const platform::TextScreen& frame) {
        if (pressedAt >= 0) return;
        const int row = c.row > 0 ? c.row : ui::MessageLinePos(p.Shape(), rules::kWhite).row;
        const std::string_view text = frame.RowText(row).substr(c.row > 0 ? 0 : 28);
        const std::size_t at = text.find(c.text);
        // Shown, and not answered yet.
        if (at == std::string_view::npos || (c.row != 21 && at != 0) ||
            text.substr(at + c.text.size(), 1) != " ") {
          return;
        }
        if (c.row == 0 && !p.Session().clockRunning) return;
        s.Terminal().PressNow(platform::Key::Char(static_cast<std::uint8_t>(c.key)));
        pressedAt = s.Clock().Monotonic();
      });
    };
    s.onPrompt = [&](int) { return c.row != 0; };
    s.onLook = [&] {
      if (pressedAt < 0 || s.Clock().Monotonic() < pressedAt + 1.5) return true;
      taken = c.taken(s.Program());
      s.Terminal().Function(1, 0.1).Type("y", 0.5);
      return false;
    };
    EXPECT_EQ(s.Run(), 0);
    EXPECT_GE(pressedAt, 0);
    EXPECT_TRUE(taken);
  }
}

// BLACK (the computer, level 9) thinks on a 6 x 8 board, or WHITE asks for
// a hint there; every look at the input takes 10 ms, so the search takes
// virtual time. After 10 s of thinking the line of the side that is not
// thinking says how to end it; Esc brings the question in its place, or the
// think ends at its limit and the line shows what it showed before. The
// computer's question is gone with its answer; a hint's leaves the line as
// it was before the think.
TEST(Questions, ALongThinkSaysHowToEndIt) {
  struct Case {
    const char* name;
    bool hint;
    int limit;  // the thinking-time limit (a think without the notice ends)
    bool esc;   // Esc ends the think at the notice, otherwise the limit
  };
  const Case cases[] = {
      {"the computer's move, ended by Esc", false, 20, true},
      {"the computer's move, ended by the limit", false, 12, false},
      // The limit lets BLACK answer WHITE's placement first.
      {"a hint, ended by Esc", true, 30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    s.Options().thinkLimit = c.limit;
    s.Dir().Write("KORVALDO.SET", "1,2,.1,9\r\n0\r\n7,4,2,3\r\n");  // BLACK at level 9
    s.answers = {6, 8, false, 9, 0};
    const std::string notice = c.hint ? "ESC: STOP THE HINT" : "ESC: PLAY THE BEST MOVE SO FAR";
    const std::string question =
        c.hint ? "SHOW THE BEST MOVE SO FAR (Y/N)? " : "ACCEPT CURRENT BEST MOVE (Y/N)? ";
    // The side that thinks, and the one whose line shows the notice.
    const int thinker = c.hint ? rules::kWhite : rules::kBlack;
    const int other = rules::Opponent(thinker);
    double thinkFrom = -1, noticeAt = -1, questionAt = -1, endedAt = -1;
    std::string lineBefore, lineAfter;
    bool asked = false;
    s.onCreate = [&](match::Program& p) {
      s.Terminal().SetTimePerRead(0.01);
      s.Terminal().SetOnPresent([&](const platform::TextScreen& frame) {
        const rules::GameState& g = p.Game();
        // The think of the test: BLACK's answer to WHITE's placement, or the
        // hint WHITE asks for at its second move.
        if (!p.Session().clockRunning || g.sideToMove != thinker || endedAt >= 0) return;
        if (c.hint ? !asked : g.moveNumber < 2) return;
        const ui::ScreenPos at = ui::MessageLinePos(p.Shape(), other);
        const std::string line(frame.RowText(at.row).substr(28));
        const std::string mine(
            frame.RowText(ui::MessageLinePos(p.Shape(), thinker).row).substr(28));
        const double now = s.Clock().Monotonic();
        // The think is over: the hint is shown, or the move announced.
        const bool over = c.hint ? mine.find("HINT: ") != std::string::npos
                                 : mine.size() > 2 && mine[1] == ',';
        if (over) {
          endedAt = now;
          lineAfter = line;
          return;
        }
        if (thinkFrom < 0) {
          thinkFrom = now;
          lineBefore = line;
        }
        if (noticeAt < 0 && line.rfind(notice, 0) == 0) {
          noticeAt = now;
          if (c.esc) s.Terminal().PressNow(platform::Key::Char(platform::kEsc));
        } else if (questionAt < 0 && line.rfind(question, 0) == 0) {
          questionAt = now;
          s.Terminal().PressNow(platform::Key::Char('y'));
        }
      });
    };
    s.onPrompt = [&](int) {
      const rules::GameState& g = s.Program().Game();
      if (!c.hint || g.moveNumber < 3) return true;
      if (!asked) s.Type("h");
      asked = true;
      return false;
    };
    s.onLook = [&] {
      if (c.esc && noticeAt >= 0 && questionAt < 0 && s.Clock().Monotonic() > noticeAt + 5) {
        ADD_FAILURE() << "no question after Esc";
        questionAt = s.Clock().Monotonic();
        s.Type("n");  // whatever was asked, so that the run goes on
      }
      if (endedAt < 0) return true;
      Quit(s);
      return false;
    };
    EXPECT_EQ(s.Run(), 0);
    ASSERT_GE(thinkFrom, 0);
    ASSERT_GE(noticeAt, 0);
    // A frame is shown every 40 ms or so; the hint's search begins when its
    // key arrives, up to 0.1 s after the frame its think is counted from.
    EXPECT_GE(noticeAt - thinkFrom, 10 - 0.05);
    EXPECT_LT(noticeAt - thinkFrom, 10 + 0.2);
    if (c.hint) {
      EXPECT_EQ(lineBefore.substr(1, 1), ",") << "BLACK's last move";
    }
    if (c.esc) {
      EXPECT_GT(questionAt, noticeAt);
      EXPECT_EQ(lineAfter, c.hint ? lineBefore : std::string(52, ' '));
    } else {
      EXPECT_LT(questionAt, 0);
      EXPECT_EQ(lineAfter, lineBefore);
    }
  }
}

}  // namespace
}  // namespace korvaldo::testing
