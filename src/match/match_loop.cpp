// The match loop, the turns, the end of a game, the quit prompt and the quit
// sequence.
#include "match/match_loop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "match/computer_turn.h"
#include "match/files.h"
#include "match/keys.h"
#include "match/score_file.h"
#include "match/setup.h"
#include "match/status.h"
#include "match/take_back.h"
#include "platform/key.h"
#include "rules/endgame.h"
#include "rules/text.h"
#include "ui/apply_move.h"
#include "ui/board_view.h"
#include "ui/draw_countdown.h"
#include "ui/message.h"
#include "ui/mouse.h"
#include "ui/move_entry.h"
#include "ui/sound_cues.h"

namespace korvaldo::match {

namespace {

constexpr int kF1 = 1, kF5 = 5, kF7 = 7, kF8 = 8;
constexpr double kNextGameWait = 600;
constexpr const char* kEndOfGameMusic = "MBMLT255L64O3C>C<C>C<C>C<C>C<C";

// Both keys and the tick off, then the music allowed to finish.
void SilenceEvents(MatchContext& m) {
  m.ui.console.EnableTick(false);
  m.ui.console.EnableAllKeys(false);
  ui::WaitMusicDone(m.ui);
}

// The finished game's result into the match totals, once.
void CountResult(MatchContext& m) {
  if (m.state.resultCounted) return;
  const auto winner = static_cast<std::size_t>(
      m.ui.game.winner >= 0 && m.ui.game.winner <= 2 ? m.ui.game.winner : 0);
  int& total = m.state.matchTally[winner];
  total = std::min(total + 1, kMaxTally[winner]);
  m.state.resultCounted = true;
}

// A tone of base + spread * r Hz, r uniform in [0, 1), rounded to the nearest integer.
double RandomPitch(MatchContext& m, double base, double spread) {
  return std::nearbyint(base + spread * static_cast<double>(m.ui.rng.Uniform()));
}

}  // namespace

void RunMatch(MatchContext& m) {
  m.ui.session.beforeMove = [&m] { RememberBeforeMove(m); };
  m.ui.session.drawRefused = [&m] { RecordDrawRefused(m); };
  m.ui.session.hint = [&m] { return HintForSideToMove(m); };
  m.state.resumingGame = false;
  ReadSavedGameFile(m);
  m.state.matchTally = {0, 0, 0};
  ReadScoreFileInto(m);
  m.state.scoresLoaded = true;
  m.state.gameNumber = 0;
  for (;;) {
    StartGame(m);
    PlayGame(m);
    // The game's last move is whole with the game's end: a request to
    // terminate noted meanwhile is acted on now.
    m.ui.console.ReleaseTerminate();
    EndOfGame(m);
    WaitForNextGame(m);
  }
}

void StartGame(MatchContext& m) {
  ui::Ui& ui = m.ui;
  rules::GameState& g = ui.game;
  platform::Console& con = ui.console;
  const bool resuming = m.state.resumingGame;

  SilenceEvents(m);
  ++m.state.gameNumber;
  ui.session.clockRunning = false;
  DrawGameFrame(m);
  con.EnableAllKeys(true);
  ShowTimeOfDay(m);
  con.EnableTick(true);

  // Every game with a human side asks its size and rook option; a
  // computer-only match asks the rook option and the level for its first
  // game only. Who plays is looked at when each question is reached: F3 and
  // F4 may switch a side while an earlier question waits.
  const auto askThisGame = [&] {
    return m.state.gameNumber == 1 || !ui::BothComputer(ui.settings);
  };
  if (!resuming) AskBoardSize(ui);
  if (!resuming && askThisGame()) AskRookOption(ui);
  ShowTitleLine(m);
  if (!resuming) g.gamePosition = rules::Position{};
  // A resumed game keeps the history it was given.
  if (!resuming) m.state.takeBack.Clear();
  ui.session.movesShown.clear();
  ui::RedrawBoard(ui, g.gamePosition);
  // A resumed game (or one played on from a replay) shows each side's last
  // move, as a game in progress does.
  if (resuming) ui::ShowLastMoves(ui);

  con.EnableKey(kF7, false);
  con.EnableKey(kF8, false);
  if (askThisGame() && !m.state.levelGiven) AskLevel(m);
  m.state.levelGiven = false;
  ShowLevelItem(m);
  con.EnableKey(kF8, true);
  con.EnableKey(kF7, true);

  if (!resuming) {
    // The first turn as it begins; a resumed game's turn was counted so.
    g.firstSide = rules::Opponent(g.firstSide);
    g.sideToMove = g.firstSide;
    g.roundNumber = 1;
    g.moveNumber = 1;
    g.historyIndex = 0;
    for (rules::Position& slot : g.positionHistory) slot = rules::Position{};
    g.drawCountdownOn = false;
    g.drawRefuser = 0;
    g.drawDueRound = 0;
    m.state.clocks.gameTime = 0;
    m.state.clocks.sideTime = {0, 0, 0};
  }
  ShowGameClock(m);
  ShowTimePanel(m);
  ui.session.clockRunning = true;
  g.gameOver = false;
  m.state.resultCounted = false;
  m.state.resultRecorded = false;
  m.state.gameAborted = false;
  RecordGameStart(m);
}

void PlayGame(MatchContext& m) {
  ui::Ui& ui = m.ui;
  rules::GameState& g = ui.game;
  // Every turn begins counted: by StartGame, by the end of the turn before,
  // by the saved game resumed, or by the take-back that went back to it.
  for (;;) {
    // The turn before is whole: a request to terminate noted during it is
    // acted on now, from the game as it stands.
    ui.console.ReleaseTerminate();
    // The game as a quit now would save it: a kill, a crash or a power loss
    // then loses at most the move in progress.
    WriteTurnSave(m);
    if (ui.session.quitRequested) QuitSequence(m);
    ShowTurnLine(m);
    ui::ShowDrawCountdown(ui);
    ShowWriteNotices(m, false);
    m.state.resumingGame = false;
    ui::ToneThenRest(ui, RandomPitch(m, 100, 10), 0.5);
    ui::WaitMusicDone(ui);

    ScoreRealPosition(m);
    rules::CheckNoMoveLoss(g);
    if (!g.gameOver) rules::CheckTurnLimit(g);
    if (g.gameOver) return;

    m.state.clocks.moveTime[static_cast<std::size_t>(g.sideToMove)] = 0;
    g.drawOffered = false;
    ui.session.canTakeBack = CanTakeBack(m);
    switch (PlayTurn(m)) {
      case TurnOutcome::kMoved:
        if (!EndTurn(m, true)) return;
        break;
      case TurnOutcome::kNoMove:
        if (!EndTurn(m, false)) return;
        break;
      case TurnOutcome::kGameOver:
        return;
      case TurnOutcome::kQuit:
        QuitSequence(m);  // never returns
      case TurnOutcome::kTakeBack:
        // "U" in the move entry: the turn of the side now to move starts again.
        ui.session.takeBackRequested = false;
        if (const int taken = TakeBackMoves(m); taken > 0) RecordTakeBack(m, taken);
        break;
    }
  }
}

bool EndTurn(MatchContext& m, bool moved) {
  rules::GameState& g = m.ui.game;
  if (moved) RecordMove(m);
  if (g.gameOver) return false;
  if (g.drawCountdownOn) {
    rules::CheckDrawCountdown(g);
    if (g.gameOver) return false;
  }
  rules::AdvanceTurn(g);
  return true;
}

TurnOutcome PlayTurn(MatchContext& m) {
  ui::Ui& ui = m.ui;
  rules::GameState& g = ui.game;
  for (;;) {
    if (!ui::IsComputer(ui.settings, g.sideToMove)) {
      switch (ui::HumanMove(ui)) {
        case ui::HumanOutcome::kMoved:
          // A quit confirmed meanwhile is acted on at the start of the next turn.
          return TurnOutcome::kMoved;
        case ui::HumanOutcome::kGameOver:
          return TurnOutcome::kGameOver;
        case ui::HumanOutcome::kAborted:
          m.state.gameAborted = true;
          return TurnOutcome::kGameOver;
        case ui::HumanOutcome::kQuit:
          return TurnOutcome::kQuit;  // a quit during the entry leaves at once
        case ui::HumanOutcome::kTakeBack:
          return TurnOutcome::kTakeBack;  // a take-back is the match's to make
        case ui::HumanOutcome::kComputerPlays:
          break;
      }
    }

    // The computer plays: its own side, or a human side switched over meanwhile.
    const char late[] = {16, 17, 0};
    ui::ShowMessage(ui, g.sideToMove, g.roundNumber > 20 ? late : "THINKING",
                    ui::MessageStyle::kBlink);
    switch (ComputerTurn(m)) {
      case turn::ComputerOutcome::kMoved:
        return TurnOutcome::kMoved;
      case turn::ComputerOutcome::kStartAgain:
        continue;  // the turn starts again, for whoever plays it now
      case turn::ComputerOutcome::kAbortGame:
        ui::ClearMessage(ui, g.sideToMove);
        g.gameOver = true;
        g.winner = 0;
        m.state.gameAborted = true;
        return TurnOutcome::kGameOver;
      case turn::ComputerOutcome::kQuit:
        return g.gameOver ? TurnOutcome::kGameOver : TurnOutcome::kQuit;
      case turn::ComputerOutcome::kNoMove:
        break;
    }
    return g.gameOver ? TurnOutcome::kGameOver : TurnOutcome::kNoMove;
  }
}

void EndOfGame(MatchContext& m) {
  ui::Ui& ui = m.ui;
  platform::Console& con = ui.console;
  con.EnableKey(kF1, false);
  ui.session.clockRunning = false;
  // The clocks have stopped: the current move's time goes from row 23.
  ShowTimePanel(m);
  ui::PlayMusic(ui, kEndOfGameMusic);
  ShowResult(m);
  // The game is over in the files before the pause, so that a kill in it
  // leaves nothing to resume and the result recorded and counted once; the
  // match line shows the new totals after the pause.
  con.EnableKey(kF5, false);
  CountResult(m);
  WriteGameOver(m);
  con.EnableKey(kF5, true);
  con.Pause(static_cast<double>(ui.settings.moveDelay));
  ShowMatchLine(m);
  ui::ToneThenRest(ui, RandomPitch(m, 1555, 300), 0.2);
  ShowWriteNotices(m, true);
  con.EnableKey(kF1, true);
}

void WaitForNextGame(MatchContext& m) {
  ui::Ui& ui = m.ui;
  platform::Console& con = ui.console;
  // Keys typed before the prompt shows (while the end of the game's music
  // plays) are dropped; a key typed once it shows counts.
  ui::WaitMusicDone(ui);
  con.DiscardKeys();
  ShowNextGamePrompt(m);
  const double start = con.Now();
  float remaining = static_cast<float>(kNextGameWait);
  while (remaining > 0 && !con.KeyWaiting()) {
    remaining = static_cast<float>(kNextGameWait - std::fabs(con.Now() - start));
    if (remaining < 0) remaining = 0;
    ShowCountdown(m, remaining);
    const bool report = ui::MousePoll(ui);
    if (ui.mouse.mouseButtons != 0) remaining = 0;
    if (ui.session.quitRequested) QuitSequence(m);
    if (remaining > 0 && !report) {
      // Sleep until the shown figure changes (it is rounded) or the wait ends.
      const double shown = std::round(static_cast<double>(remaining));
      con.Idle(std::max(start + kNextGameWait + 0.5 - shown, con.Now() + 0.001));
    }
  }
  if (con.KeyWaiting()) (void)con.ReadKey();
}

void QuitPrompt(MatchContext& m) {
  ui::Ui& ui = m.ui;
  platform::TextScreen& screen = ui.screen;
  const ui::Settings& s = ui.settings;
  constexpr int kTop = 11, kBottom = 13, kLeft = 35, kRight = 45;

  const platform::ScreenArea under = screen.Snapshot(kTop, kLeft, kBottom, kRight);
  screen.SetColour(15, s.colourOn ? 4 : 0);
  for (int r = kTop; r <= kBottom; ++r) {
    screen.Locate(r, kLeft);
    screen.Repeat(177, kRight - kLeft + 1);
  }
  screen.Locate(12, 37);

  ui::WaitMusicDone(ui);
  ui::ToneThenRest(ui, 2000, 1);
  ui::WaitMusicDone(ui);

  if (s.colourOn) {
    screen.SetColour(31, 4);
  } else {
    screen.SetColour(16, 7);
  }
  screen.Print("QUIT?  ");
  screen.Locate(screen.CursorRow(), screen.CursorCol() - 1);

  std::optional<platform::ScopedCursor> caret(std::in_place, screen, true);
  platform::Key key = ui.console.WaitKey().Upper();
  caret.reset();
  if (key.Is(static_cast<char>(platform::kCtrlD))) {
    ui.settings.diagLevel = (ui.settings.diagLevel + 1) % 3;
    key = platform::Key::Char('N');
  }
  // Ctrl-C, which opens the box as F1 does, confirms it too.
  if (key.Is('Y') || key.Is('Q') || key.Is(static_cast<char>(platform::kEsc)) ||
      key.Is(static_cast<char>(platform::kCtrlC))) {
    screen.Print("Y");
    screen.SetColour(31, s.bgColour);
    screen.Locate(1, 77);
    screen.Print("QUIT");
    ui.session.quitRequested = true;
    if (!ui.session.clockRunning) QuitSequence(m);
  } else {
    screen.Print("N");
  }

  screen.Restore(under);
}

void SaveForExit(MatchContext& m) {
  if (m.ui.session.clockRunning) WriteSavedGameFile(m);
  if (m.state.scoresLoaded) WriteScoreFileFrom(m);
  if (m.state.settingsLoaded) WriteSettings(m);
}

void SaveForTerminate(MatchContext& m) {
  // A move is never half made here (the move and its turn's end hold the
  // request until they are done); a game that has ended and that the end of
  // the game has not counted yet is counted, and nothing of it is resumed.
  if (m.ui.game.gameOver && !m.state.resultCounted) {
    m.ui.session.clockRunning = false;
    CountResult(m);
    WriteGameOver(m);
  }
  SaveForExit(m);
}

void QuitSequence(MatchContext& m) {
  ui::MouseHide(m.ui);
  SilenceEvents(m);
  SaveForExit(m);
  ShowClosingScreen(m);
  m.ui.screen.SetColour(7, 0);
  m.ui.screen.SetBorder(0);
  throw ProgramEnd{0};
}

void ShowClosingScreen(MatchContext& m) {
  ui::Ui& ui = m.ui;
  platform::TextScreen& screen = ui.screen;
  const bool colour = ui.settings.colourOn;
  screen.SetColour(colour ? 14 : 7, colour ? 1 : 0);
  screen.SetBorder(colour ? 1 : 0);
  screen.Clear();
  auto centred = [&](int row, const std::string& text) {
    screen.Locate(row, rules::CentreColumn(text));
    screen.Print(text);
  };
  centred(10, "THANK YOU FOR PLAYING KORVALDO.");
  const MatchTally& t = m.state.matchTally;
  screen.SetForeground(colour ? 15 : 7);
  centred(12, "MATCH TOTALS:  TIE " + std::to_string(t[0]) + "   WHITE " + std::to_string(t[1]) +
                  "   BLACK " + std::to_string(t[2]));
  screen.SetForeground(colour ? 11 : 7);
  const char* farewell = "SEE YOU NEXT TIME.";
  if (m.ui.session.clockRunning) {
    farewell = m.state.lastSaveFailed ? "THE GAME IN PROGRESS COULD NOT BE SAVED."
                                      : "THE GAME IN PROGRESS IS SAVED FOR NEXT TIME.";
  }
  centred(14, farewell);
  // The writes of the quit that failed, which no message line can say now.
  int row = 16;
  for (const std::string& notice : m.state.writeNotices) {
    if (row > platform::kScreenRows) break;
    centred(row++, notice);
  }
  m.state.writeNotices.clear();
  ui::PlayMusic(ui, "MBT200L16O4CEG>C");
  ui::WaitMusicDone(ui);
  ui.console.Pause(0.8);
  screen.SetColour(7, 0);
  screen.Clear();
  ui.console.Refresh();
}

}  // namespace korvaldo::match
