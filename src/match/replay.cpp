// The replay screen.
#include "match/replay.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <string_view>

#include "match/files.h"
#include "match/record_stream.h"
#include "match/status.h"
#include "platform/data_file.h"
#include "platform/key.h"
#include "rules/apply.h"
#include "rules/text.h"
#include "turn/score_position.h"
#include "ui/board_view.h"
#include "ui/draw_countdown.h"
#include "ui/message.h"
#include "ui/mouse.h"
#include "ui/picture.h"
#include "ui/sound_cues.h"

namespace korvaldo::match {

namespace {

// The column of the last moves: rows 3 to 20, columns 1 to 21 (the scores
// beside the board start at column 22).
constexpr int kListTop = 3;
constexpr int kListLines = 18;
// A line takes 1 character for the marker, 3 for the number, 1 blank and 6 for the side, which
// leaves 10 for the move text; "3,4 (2,5)" needs 9.
constexpr int kListWidth = 21;
constexpr int kFaultRow = 21;  // and 22
constexpr int kResultRow = 22;
constexpr std::uint8_t kScanHome = 71;
constexpr std::uint8_t kScanEnd = 79;
constexpr const char* kReplaceQuestion = "REPLACE THE GAME IN PROGRESS (Y/N)? ";

// Called after coloured text as well as before plain text, so that no colour carries over into the
// next print.
void Normal(MatchContext& m) {
  m.ui.screen.SetColour(7, m.ui.settings.bgColour);
}

void PrintAt(MatchContext& m, int row, int col, std::string_view text) {
  m.ui.screen.Locate(row, col);
  m.ui.screen.Print(text);
}

// The cast to unsigned char is needed because std::toupper is undefined for negative values other
// than EOF, which a plain char can hold.
std::string Upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

// Up to two lines of at most 80 characters, broken at blanks.
std::vector<std::string> TwoLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string_view rest = text;
  while (!rest.empty() && lines.size() < 2) {
    std::size_t cut = rest.size();
    if (cut > platform::kScreenCols) {
      // The search starts at index 80, one past the last column, so a blank just after a full line
      // still counts as a break. A text of 100 characters with its last such blank at index 76
      // gives a first line of 76.
      cut = rest.rfind(' ', platform::kScreenCols);
      // Without a usable blank the line is cut hard at the screen width; a cut of 0 would add an
      // empty line and use up one of the two.
      if (cut == std::string_view::npos || cut == 0) cut = platform::kScreenCols;
    }
    lines.emplace_back(rest.substr(0, cut));
    rest.remove_prefix(cut);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  // Whatever is left after the second line is dropped.
  return lines;
}

class ReplayScreen {
 public:
  ReplayScreen(MatchContext& m, const ReplaySource& source, const FolderLockHooks& lock)
      : m_(m),
        source_(source),
        lock_(lock),
        replay_(ReplayGame(source.record)),
        flipRows_(m.ui.shape.flipRows) {
    const RecordHeader& h = source.record.header;
    moves_ = ReplayMoves(h, replay_.states);
    first_ = replay_.states.front().moveNumber - 1;
  }

  bool Run();

 private:
  [[nodiscard]] int Last() const { return static_cast<int>(moves_.size()); }
  [[nodiscard]] bool Faulty() const { return !replay_.error.empty(); }
  [[nodiscard]] int WindowStart() const {
    return shown_ <= kListLines ? 1 : shown_ - kListLines + 1;
  }
  void Draw();
  void DrawMoveList();
  void DrawFooter();
  void Go(int k) {
    shown_ = std::clamp(k, 0, Last());
    Draw();
  }
  void Click(int row, int col);
  bool PlayOn();
  bool PlayOnInFolder();
  void Refuse(std::string text);

  MatchContext& m_;
  const ReplaySource& source_;
  const FolderLockHooks& lock_;
  Replay replay_;
  bool flipRows_;  // the orientation of the settings file
  std::vector<ReplayMove> moves_;
  int first_ = 0;  // the moves played before the record's first state
  int shown_ = 0;  // the state shown: after this many of the record's moves
};

void ReplayScreen::Draw() {
  ui::Ui& ui = m_.ui;
  const RecordHeader& h = source_.record.header;
  RestoreGameState(replay_.states[static_cast<std::size_t>(shown_)], ui.game, ui.shape,
                   m_.state.clocks);
  ui.shape.flipRows = h.flipRows;
  m_.state.gameNumber = source_.gameIndex;

  ui::MouseHide(ui);
  Normal(m_);
  ui.screen.SetBorder(ui.settings.borderColour);
  ui.screen.Clear();
  ShowTurnLine(m_);
  const std::string status =
      "MOVE " + std::to_string(first_ + shown_) + " OF " + std::to_string(first_ + Last());
  Normal(m_);
  PrintAt(m_, ui::statusRow, rules::CentreColumn(status), status);

  ui::RedrawBoard(ui, ui.game.gamePosition);
  turn::ScorePosition(ui);
  // Each side's line shows its last move, as the game left it there.
  for (const int side : {rules::kWhite, rules::kBlack}) {
    const auto it = std::find_if(moves_.rbegin() + (Last() - shown_), moves_.rend(),
                                 [side](const ReplayMove& mv) { return mv.side == side; });
    if (it != moves_.rend()) {
      ui::ShowMessage(ui, side, it->text, ui::MessageStyle::kBright);
    } else {
      ui::ClearMessage(ui, side);
    }
  }
  ui::ShowDrawCountdown(ui);
  DrawMoveList();

  if (Faulty()) {
    const std::string reason = replay_.error.substr(replay_.error.find(": ") + 2);
    const std::vector<std::string> lines =
        TwoLines("THE RECORD CANNOT BE FOLLOWED PAST MOVE " + std::to_string(first_ + Last()) +
                 ": LINE " + std::to_string(replay_.errorLine) + ": " + Upper(reason));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int row = kFaultRow + static_cast<int>(i);
      Normal(m_);
      ui.screen.Locate(row, 1);
      ui.screen.Repeat(' ', platform::kScreenCols);
      ui.screen.SetColour(ui.settings.palette.yellow, ui.settings.bgColour);
      PrintAt(m_, row, 1, lines[i]);
    }
  } else if (shown_ == Last() && source_.record.result) {
    // The result, as the game showed it when the game ended; the record
    // says whether the game was aborted, which the result does not.
    const std::string& result = *source_.record.result;
    const std::string text = (source_.record.aborted ? "ABORTED: " : "") + result;
    const int winner = result.rfind("WHITE ", 0) == 0   ? rules::kWhite
                       : result.rfind("BLACK ", 0) == 0 ? rules::kBlack
                                                        : 0;
    Normal(m_);
    ui.screen.Locate(kResultRow, 1);
    ui.screen.Repeat(' ', platform::kScreenCols);
    if (winner > 0) {
      ui::SetMessageColour(ui, winner, ui::MessageStyle::kBlink);
    } else {
      ui.screen.SetColour(7 + 8 + 16, ui.settings.bgColour);
    }
    PrintAt(m_, kResultRow, rules::CentreColumn(text), text);
  }
  DrawFooter();
  Normal(m_);
  ui::MouseShow(ui);
}

void ReplayScreen::DrawMoveList() {
  ui::Ui& ui = m_.ui;
  const int start = WindowStart();
  for (int line = 0; line < kListLines; ++line) {
    // Moves are counted from 1 here, as `shown_` counts them, while the vector starts at 0.
    const int i = start + line;
    if (i > Last()) break;
    const ReplayMove& mv = moves_[static_cast<std::size_t>(i - 1)];
    std::string text = std::string(i == shown_ ? ">" : " ") +
                       ui::Picture("###", {static_cast<double>(mv.moveNumber)}) + " " +
                       (mv.side == rules::kWhite ? "WHITE " : "BLACK ") + mv.text;
    // Brings each line to exactly the width of the column, cutting longer texts so that they
    // cannot run into the scores.
    text.resize(kListWidth, ' ');
    if (i == shown_) {
      ui::SetMessageColour(ui, mv.side, ui::MessageStyle::kBright);
    } else if (i < shown_) {
      ui::SetMessageColour(ui, mv.side, ui::MessageStyle::kNormal);
    } else {
      // Moves still to come, dimmed.
      ui.screen.SetColour(ui.settings.colourOn ? 8 : 7, ui.settings.bgColour);
    }
    PrintAt(m_, kListTop + line, 1, text);
  }
  Normal(m_);
}

void ReplayScreen::DrawFooter() {
  ui::Ui& ui = m_.ui;
  const RecordHeader& h = source_.record.header;
  ShowTimePanel(m_);
  Normal(m_);
  PrintAt(m_, 23, 1, "PLAYED " + h.dateTime);
  PrintAt(m_, 24, 1,
          "BOARD " + std::to_string(h.boardRows) + " X " + std::to_string(h.boardCols) +
              "  ROOK OPTION " + (h.rookOption ? "YES" : "NO") + "  LEVEL " +
              std::to_string(h.level));
  const auto kind = [&](int side) {
    const int k = h.playerKind[static_cast<std::size_t>(side)];
    // Any kind other than 2 is named as kind 1, so an odd value in the header cannot index past
    // the names.
    return std::string(kPlayerKindName[k == 2 ? 2 : 1]);
  };
  PrintAt(m_, 24, 55, "WHITE=");
  ui.screen.SetForeground(ui.settings.whiteColour);
  ui.screen.Print(kind(rules::kWhite));
  Normal(m_);
  ui.screen.Print(" BLACK=");
  ui.screen.SetForeground(ui.settings.blackColour);
  ui.screen.Print(kind(rules::kBlack));
  Normal(m_);
  // P is offered only for a record that PlayOn would accept.
  PrintAt(m_, 25, 1,
          std::string("RIGHT/SPACE=NEXT LEFT=BACK HOME=START END=END ") +
              (Faulty() ? "" : "P=PLAY ON ") + "ESC/Q=LEAVE");
}

void ReplayScreen::Click(int row, int col) {
  if (col < 1 || col > kListWidth || row < kListTop || row >= kListTop + kListLines) return;
  // The reverse of the placing in DrawMoveList. With 25 shown the window starts at 8, so a click
  // on row 5 picks move 10; the list then starts at 1 again and shows that move on row 12.
  const int i = WindowStart() + row - kListTop;
  // Clicks on the empty lines below the last move are ignored.
  if (i <= Last()) Go(i);
}

// Why P plays nothing on, on the message line of the side to move, with the
// tone of a refusal; the next step of the replay redraws the line.
void ReplayScreen::Refuse(std::string text) {
  ui::Ui& ui = m_.ui;
  const auto room = static_cast<std::size_t>(platform::kScreenCols + 1 -
                                             ui::MessageLinePos(ui, ui.game.sideToMove).col);
  text.resize(std::min(text.size(), room));
  ui::ShowMessage(ui, ui.game.sideToMove, text, ui::MessageStyle::kBright);
  ui::ToneThenRest(ui, 1000, 0.5);
}

bool ReplayScreen::PlayOn() {
  ui::Ui& ui = m_.ui;
  if (Faulty()) {
    // Nothing is written from a record that cannot be followed.
    ui::ToneThenRest(ui, 1000, 0.5);
    return false;
  }
  if (shown_ == Last() && source_.record.result) {
    // Its result is counted already.
    Refuse("THIS GAME IS OVER: IT CANNOT BE PLAYED ON");
    return false;
  }
  if (lock_.take) {
    if (const std::optional<std::string> busy = lock_.take()) {
      Refuse(*busy);
      return false;
    }
  }
  // The folder is this run's now: what a killed game left is put right
  // before the game in progress is looked at.
  TidyFolder(m_);
  if (PlayOnInFolder()) return true;
  if (lock_.release) lock_.release();
  return false;
}

bool ReplayScreen::PlayOnInFolder() {
  ui::Ui& ui = m_.ui;
  const std::string path = DataPath(m_.state, kSavedGameFileName);
  const SavedGame& game = replay_.states[static_cast<std::size_t>(shown_)];
  const std::optional<std::string> inProgress = platform::ReadWholeFile(path);
  // The game in progress is this one, at this move: the record's own
  // unfinished game at its end. It goes on as it was saved, clocks and all.
  SavedGame saved;
  const bool resume =
      inProgress && shown_ == Last() && ReadSavedGame(*inProgress, saved) && SameGame(saved, game);
  if (inProgress && !resume) {
    ui::ShowMessage(ui, ui.game.sideToMove, kReplaceQuestion, ui::MessageStyle::kBright);
    ui::ToneThenRest(ui, 1900, 1);
    ui::WaitMusicDone(ui);
    const char answer = ui::AskYesNo(ui);
    ui.console.Pause(0.3);
    if (answer != 'Y') {
      Draw();
      return false;
    }
  }
  // The record's players, level and orientation go into the settings file
  // before the game does, so that the game is never resumed without them.
  const RecordHeader& h = source_.record.header;
  const ui::Settings before = ui.settings;
  ui.settings.playerKind = h.playerKind;
  ui.settings.level = h.level;
  ui.shape.flipRows = h.flipRows;
  WriteSettings(m_);
  if (!resume && !platform::ReplaceFile(path, WriteSavedGame(game))) {
    ui.settings = before;
    ui.shape.flipRows = flipRows_;
    WriteSettings(m_);
    Draw();
    Normal(m_);
    ui.screen.Locate(kFaultRow, 1);
    ui.screen.Repeat(' ', platform::kScreenCols);
    ui.screen.SetColour(ui.settings.palette.yellow, ui.settings.bgColour);
    PrintAt(m_, kFaultRow, 1, "THE GAME CANNOT BE WRITTEN TO " + path);
    Normal(m_);
    return false;
  }
  m_.state.levelGiven = true;
  return true;
}

bool ReplayScreen::Run() {
  ui::Ui& ui = m_.ui;
  platform::Console& con = ui.console;
  Draw();
  // Keys and mouse reports from before the first picture are thrown away, so they cannot move the
  // replay.
  con.DiscardKeys();
  ui::MouseDiscardReports(ui);
  for (;;) {
    const platform::Key key = con.ReadKey().Upper();
    const bool report = ui::MousePoll(ui);
    if (ui.mouse.mouseButtons != 0) {
      // Waiting for the release makes one press count as one click, however long the button is
      // held.
      ui::MouseWaitRelease(ui);
      Click(ui.mouse.mouseRow, ui.mouse.mouseCol);
      continue;
    }
    if (key.IsExtended()) {
      switch (key.code) {
        case platform::scan::kRight:
          Go(shown_ + 1);
          break;
        case platform::scan::kLeft:
          Go(shown_ - 1);
          break;
        case kScanHome:
          Go(0);
          break;
        case kScanEnd:
          Go(Last());
          break;
        case platform::scan::kF1:
          ui::MouseHide(ui);
          return false;
        default:
          break;
      }
    } else if (key.Is(' ')) {
      Go(shown_ + 1);
    } else if (key.Is('Q') || key.Is(static_cast<char>(platform::kEsc))) {
      ui::MouseHide(ui);
      return false;
    } else if (key.Is('P')) {
      // When playing on is refused the loop simply goes on, with the screen as PlayOn left it.
      if (PlayOn()) {
        ui::MouseHide(ui);
        return true;
      }
    } else if (key.Empty() && !report) {
      // Idles only when a pass brought neither a key nor a mouse report, so waiting input is taken
      // up without delay.
      con.Idle();
    }
  }
}

}  // namespace

std::variant<ReplaySource, std::string> LoadReplay(const std::string& logFile, int game) {
  FoundGame found;
  try {
    found = FindRecordedGame(logFile, static_cast<std::size_t>(std::max(game, 0)));
  } catch (const std::bad_alloc&) {
    // Only the game asked for is held: that one game is larger than the memory.
    return logFile + ": the game asked for does not fit in memory";
  }
  if (!found.problem.empty()) {
    // What stands in a log's place is named ("is a directory"); a log that is
    // missing or may not be read is simply one that cannot be read.
    return logFile + ": " + (found.problem.rfind("is ", 0) == 0 ? found.problem : "cannot be read");
  }
  if (!found.record) {
    if (found.count == 0) return logFile + ": holds no recorded game";
    return logFile + ": " + NoSuchGameText(found.count, static_cast<std::size_t>(game));
  }
  ReplaySource source;
  source.logFile = logFile;
  source.gameIndex = static_cast<int>(found.gameIndex);
  source.record = std::move(*found.record);
  return source;
}

// The states hold no move list, so each move is worked out by comparing two neighbouring states.
// Fewer than two states give no moves.
std::vector<ReplayMove> ReplayMoves(const RecordHeader& header,
                                    const std::vector<SavedGame>& states) {
  const rules::BoardShape shape{header.boardRows, header.boardCols, header.rookOption,
                                header.flipRows};
  std::vector<ReplayMove> moves;
  for (std::size_t k = 1; k < states.size(); ++k) {
    const SavedGame& before = states[k - 1];
    const SavedGame& after = states[k];
    ReplayMove mv;
    // Number and side come from the state before, because the one after has already been counted
    // on to the next turn.
    mv.moveNumber = before.moveNumber;
    mv.side = before.sideToMove;
    const int toRow = after.gamePosition.PieceRow(mv.side);
    const int toCol = after.gamePosition.PieceCol(mv.side);
    int punchRow = 0, punchCol = 0;
    for (int r = 1; r <= shape.rows; ++r) {
      for (int c = 1; c <= shape.cols; ++c) {
        // The punched square is the one that is a hole now and was not before. A move that only
        // places a piece makes no hole and leaves both values at 0.
        if (after.gamePosition.at(r, c) == rules::cellHole &&
            before.gamePosition.at(r, c) != rules::cellHole) {
          punchRow = r;
          punchCol = c;
        }
      }
    }
    // With unflipped rows, a piece now at 3,4 and a new hole at 2,5 give "3,4 (2,5)".
    mv.text = rules::MoveText(shape, toRow, toCol, punchRow, punchCol);
    moves.push_back(std::move(mv));
  }
  return moves;
}

std::optional<std::string> TakeFolderLock(std::optional<platform::FolderLock>& lock,
                                          const std::string& path) {
  lock.emplace(path);
  std::string why;
  switch (lock->GetState()) {
    case platform::FolderLock::State::Held:
    case platform::FolderLock::State::Unavailable:
      return std::nullopt;
    case platform::FolderLock::State::Busy:
      why = "ANOTHER GAME IS RUNNING IN THIS FOLDER";
      break;
    case platform::FolderLock::State::Refused:
      why = Upper(std::string(kLockFileName) + " " + lock->Problem());
      break;
  }
  lock.reset();
  return why;
}

bool RunReplay(MatchContext& m, const ReplaySource& source, const FolderLockHooks& lock) {
  // Leaving, or a request to terminate meanwhile, writes nothing: the
  // settings are kept out of it until the player plays on.
  const bool settingsLoaded = m.state.settingsLoaded;
  m.state.settingsLoaded = false;
  ReplayScreen screen(m, source, lock);
  const bool playOn = screen.Run();
  m.state.settingsLoaded = settingsLoaded;
  return playOn;
}

}  // namespace korvaldo::match
