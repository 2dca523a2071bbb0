// The take-back history and taking moves back.
#include "match/take_back.h"

#include <cassert>

#include "match/match_state.h"
#include "ui/apply_move.h"
#include "ui/board_view.h"

namespace korvaldo::match {

SavedGame TakeBackHistory::Pop() {
  assert(!before_.empty());
  // Copied out first, since pop_back destroys the element that back() refers to.
  SavedGame newest = before_.back();
  before_.pop_back();
  return newest;
}

void RememberBeforeMove(MatchContext& m) {
  m.state.takeBack.Push(SaveGameState(m.ui.game, m.ui.shape, m.state.clocks));
}

void SeedTakeBack(MatchContext& m, std::vector<SavedGame> before) {
  m.state.takeBack.Seed(std::move(before));
}

bool CanTakeBack(const MatchContext& m) {
  // A record's side to move is the side that made the move after it, so one record with a human
  // side is enough.
  for (const SavedGame& before : m.state.takeBack.Records()) {
    if (!ui::IsComputer(m.ui.settings, before.sideToMove)) return true;
  }
  return false;
}

int TakeBackMoves(MatchContext& m) {
  ui::Ui& ui = m.ui;
  rules::GameState& g = ui.game;
  TakeBackHistory& history = m.state.takeBack;
  int taken = 0;
  if (!CanTakeBack(m)) return 0;
  while (!history.Empty()) {
    // The clocks of the record are those of its moment: the game's own stay.
    GameClocks clocks = m.state.clocks;
    RestoreGameState(history.Pop(), g, ui.shape, clocks);
    ++taken;
    // With a human WHITE against the computer, after BLACK's reply the first pass restores BLACK's
    // turn and goes on, the second restores WHITE's and stops: 2 taken.
    if (!ui::IsComputer(ui.settings, g.sideToMove)) break;
  }
  if (taken == 0) return 0;
  // SavedGame holds none of these three, so they are cleared by hand; otherwise a finished game
  // would still count as over.
  g.gameOver = false;
  g.winner = 0;
  g.drawOffered = false;
  ui::RedrawBoard(ui, g.gamePosition);
  ui::ShowLastMoves(ui);
  return taken;
}

}  // namespace korvaldo::match
