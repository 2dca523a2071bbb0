// The game at one moment of a whole run, as far as taking a move back or
// asking for a hint must leave or bring it back: every field of the game but
// the clocks, the scores, and the screen (the turn line, the rows of the
// board with the scores left of it and the draw countdown panel right of it,
// and the message line of the side not to move, which shows its last move).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "match/saved_game.h"
#include "rules/board.h"
#include "scenario.h"
#include "ui/screen_geometry.h"

namespace korvaldo::testing {

struct Moment {
  match::SavedGame game;
  std::array<int, 3> sideScore{};
  std::array<int, 3> mobility{};
  std::vector<std::string> screen;
  friend bool operator==(const Moment&, const Moment&) = default;
};

inline match::SavedGame WithoutClocks(match::SavedGame g) {
  g.gameTime = 0;
  g.sideTime = {0, 0, 0};
  return g;
}

inline Moment MomentOf(Scenario& s) {
  const match::Program& p = s.Program();
  Moment m;
  m.game = WithoutClocks(match::SaveGameState(p.Game(), p.Shape(), p.Match().clocks));
  m.sideScore = p.Game().sideScore;
  m.mobility = p.Game().mobility;
  m.screen.push_back(s.Row(1, 1, 50));
  const int top = ui::ScreenRowOf(p.Shape(), 1);
  const int bottom = ui::ScreenRowOf(p.Shape(), p.Shape().rows) + 2;
  for (int row = top; row <= bottom; ++row) m.screen.push_back(s.Row(row, 22, 80));
  const ui::ScreenPos line = ui::MessageLinePos(p.Shape(), rules::Opponent(p.Game().sideToMove));
  m.screen.push_back(s.Row(line.row, line.col));
  return m;
}

// The text on side's message line.
inline std::string LineOf(Scenario& s, int side) {
  const ui::ScreenPos at = ui::MessageLinePos(s.Program().Shape(), side);
  return s.Row(at.row, at.col);
}

}  // namespace korvaldo::testing
