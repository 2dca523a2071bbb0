// The whole program on a scripted terminal and a virtual clock, with its data
// files in a temporary directory, and a player that answers whatever the
// screen asks: the set-up questions, the level, WHITE's moves (and BLACK's
// when asked) and the wait for the next game. It looks at the screen every
// quarter of a virtual second.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match/program.h"
#include "platform/clock.h"
#include "platform/key.h"
#include "platform/scripted_terminal.h"
#include "rules/board.h"
#include "rules/movegen.h"
#include "temp_dir.h"
#include "ui/message.h"

namespace korvaldo::testing {

class Scenario {
 public:
  // What the player answers.
  struct Answers {
    int rows = 4;
    int cols = 6;
    bool rook = false;
    int level = 1;           // 0: the level question is left to the test
    double thinking = 0;     // virtual seconds WHITE waits before it types a move
    bool playBlack = false;  // the player answers BLACK's prompts too
  };

  explicit Scenario(std::string commandLine = "S", std::uint64_t seed = 1) {
    options_.commandLine = std::move(commandLine);
    options_.seed = seed;
    options_.dataDir = dir_.Path().string();
  }

  [[nodiscard]] const TempDir& Dir() const { return dir_; }
  // What the next Run starts the program with.
  [[nodiscard]] match::ProgramOptions& Options() { return options_; }
  [[nodiscard]] platform::ScriptedTerminal& Terminal() { return *terminal_; }
  [[nodiscard]] platform::VirtualClock& Clock() { return clock_; }
  [[nodiscard]] match::Program& Program() { return *program_; }
  Answers answers;

  // Called at every look while "PRESS ANY KEY FOR NEXT GAME" is shown;
  // returns false to stop the player.
  std::function<bool()> onNextGamePrompt;
  // Called at every look before anything else; returns false to stop the player.
  std::function<bool()> onLook;
  // Whether the program shows its title screen, which the player passes
  // with a space (a replay starts without it).
  bool titleScreen = true;
  // Called with each new program object before it runs.
  std::function<void(match::Program&)> onCreate;
  // Called when a side's prompt is up and the player is about to answer it
  // with a move; returns false to leave it unanswered at this look.
  std::function<bool(int side)> onPrompt;

  // A new program object (on a new terminal, the clock going on) over the
  // same directory, run to its end.
  int Run() {
    program_.reset();
    terminal_ = std::make_unique<platform::ScriptedTerminal>(clock_);
    terminal_->SetIdleLimit(1e9);
    answeredMove_ = -1;
    program_ = std::make_unique<match::Program>(*terminal_, clock_, options_);
    if (onCreate) onCreate(*program_);
    if (titleScreen) terminal_->Wait(1.5).Type(" ");  // past the title once the spinner turns
    LookEvery(0.25);
    return program_->Run();
  }

  [[nodiscard]] std::string Row(int row, int from = 1, int to = 80) const {
    return std::string(program_->Screen().RowText(row).substr(
        static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1)));
  }
  [[nodiscard]] bool RowStarts(int row, std::string_view text) const {
    return Row(row).rfind(text, 0) == 0;
  }

  // Types text after a short delay (after a prompt's beep).
  void Type(std::string_view text) {
    bool first = true;
    for (char c : text) {
      terminal_->Press(platform::Key::Char(static_cast<std::uint8_t>(c)), first ? 0.1 : 0.05);
      first = false;
    }
  }
  void Press(platform::Key key) { terminal_->Press(key, 0.1); }

  // The first legal move of WHITE that does not punch the square it leaves,
  // as the digits the player types; nothing when there is none.
  [[nodiscard]] std::optional<std::string> WhiteMoveDigits() const {
    return MoveDigits(rules::kWhite);
  }
  // The same for either side.
  [[nodiscard]] std::optional<std::string> MoveDigits(int side) const {
    const rules::BoardShape& shape = program_->Shape();
    rules::Plies plies;
    rules::SetUpPlies(shape, plies, program_->Game().gamePosition, side);
    const rules::Position& b = plies.board[1];
    const int r = b.PieceRow(side), c = b.PieceCol(side);
    const bool placed = rules::IsOnBoard(shape, r, c);
    auto digits = [&](int row, int col) {
      return std::to_string(rules::DisplayRowOf(shape, row)) + std::to_string(col);
    };
    for (int nr = 1; nr <= shape.rows; ++nr) {
      for (int nc = 1; nc <= shape.cols; ++nc) {
        if (!placed) {
          if (rules::IsLegalMove(shape, b, side, 0, 0, nr, nc, 0, 0)) return digits(nr, nc);
          continue;
        }
        for (int pr = 1; pr <= shape.rows; ++pr) {
          for (int pc = 1; pc <= shape.cols; ++pc) {
            if (pr == r && pc == c) continue;
            if (rules::IsLegalMove(shape, b, side, r, c, nr, nc, pr, pc)) {
              return digits(nr, nc) + digits(pr, pc);
            }
          }
        }
      }
    }
    return std::nullopt;
  }

 private:
  void LookEvery(double period) {
    terminal_->Then(
        [this, period] {
          if (Look()) LookEvery(period);
        },
        period);
  }

  // One look at the screen; false stops the player.
  bool Look() {
    if (onLook && !onLook()) return false;
    const auto blankAt = [&](int row, int col) { return Row(row, col, col) == " "; };
    if (RowStarts(5, "NO. OF BOARD ROWS (4,5,6)? ") && blankAt(5, 28)) {
      Type(std::to_string(answers.rows));
    } else if (RowStarts(6, "NO. OF BOARD COLS (6,7,8)? ") && blankAt(6, 28)) {
      Type(std::to_string(answers.cols));
    } else if (RowStarts(4, "ROOK OPTION (Y/N)? ") && blankAt(4, 20)) {
      Type(answers.rook ? "y" : "n");
    } else if (RowStarts(1, "DIFFICULTY LEVEL (") && blankAt(1, 39) && answers.level > 0) {
      Type(std::to_string(answers.level));
    } else if (Row(21).find("PRESS ANY KEY FOR NEXT GAME") != std::string::npos) {
      if (onNextGamePrompt && !onNextGamePrompt()) return false;
    } else if (program_->Session().clockRunning) {
      // The guard against answering a prompt twice holds until the move is
      // made: a take-back may bring the same move number back later.
      if (program_->Game().moveNumber != answeredMove_) answeredMove_ = -1;
      for (const int side : {rules::kWhite, rules::kBlack}) {
        if (side == rules::kBlack && !answers.playBlack) continue;
        const ui::ScreenPos line = ui::MessageLinePos(program_->Shape(), side);
        const std::string prompt = "YOUR MOVE? ";
        if (Row(line.row, line.col) == prompt + std::string(52 - prompt.size(), ' ') &&
            answeredMove_ < 0) {
          if (onPrompt && !onPrompt(side)) continue;
          if (const std::optional<std::string> move = MoveDigits(side)) {
            answeredMove_ = program_->Game().moveNumber;
            if (answers.thinking > 0) terminal_->Wait(answers.thinking);
            Type(*move);
          }
        }
      }
    }
    return true;
  }

  TempDir dir_;
  platform::VirtualClock clock_;
  std::unique_ptr<platform::ScriptedTerminal> terminal_;
  match::ProgramOptions options_;
  std::unique_ptr<match::Program> program_;
  int answeredMove_ = -1;
};

// Settings files the scenarios start from, all with the level 1 and a pace
// delay of 0.1 s: WHITE at the keyboard against the computer, and the
// computer on both sides.
inline constexpr const char* kHumanAgainstComputer = "1,2,.1,1\r\n0\r\n7,4,2,3\r\n";
inline constexpr const char* kComputerOnly = "2,2,.1,1\r\n0\r\n7,4,2,3\r\n";

// Whether the move of the turn in progress is on the board already and the
// turn not passed on yet: the take-back history then holds the game as the
// turn began.
inline bool MoveOnTheBoard(const match::Program& p) {
  const std::vector<match::SavedGame>& before = p.Match().takeBack.Records();
  return p.Session().clockRunning && !before.empty() &&
         before.back().moveNumber == p.Game().moveNumber &&
         before.back().sideToMove == p.Game().sideToMove;
}

// The real position as the turn in progress began.
inline rules::Position TurnStartPosition(const match::Program& p) {
  return MoveOnTheBoard(p) ? p.Match().takeBack.Records().back().gamePosition
                           : p.Game().gamePosition;
}

// Quits at the quit prompt: F1, then Y.
inline void Quit(Scenario& s) {
  s.Press(platform::Key::Function(1));
  s.Type("y");
}

}  // namespace korvaldo::testing
