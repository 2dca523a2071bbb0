// The per-turn score update on the real position.
#include "turn/score_position.h"

#include "engine/evaluate.h"
#include "rules/text.h"
#include "ui/message.h"
#include "ui/picture.h"
#include "ui/screen_geometry.h"

namespace korvaldo::turn {
using namespace korvaldo::engine;

namespace {
constexpr int kScoreCol = 22;  // seven columns left of the board
}  // namespace

void ScorePosition(ui::Ui& ui) {
  rules::GameState& game = ui.game;
  const SideScores scores =
      ScoreSides(ui.shape, ui.plies, ui.rng, game.gamePosition, game.sideToMove);
  game.mobility = scores.mobility;
  game.sideScore = scores.score;

  for (const int side : {rules::kWhite, rules::kBlack}) {
    // WHITE's score belongs at the top unless the rows are flipped.
    const bool top = (side == rules::kWhite) != ui.shape.flipRows;
    const int row =
        top ? ui::ScreenRowOf(ui.shape, 1) : ui::ScreenRowOf(ui.shape, ui.shape.rows) + 2;
    ui.screen.Locate(row, kScoreCol);
    ui::SetMessageColour(ui, side, ui::MessageStyle::kNormal);
    ui.screen.Print(
        ui::Picture("######", {double(game.sideScore[static_cast<std::size_t>(side)])}));
  }
  ui.screen.SetColour(ui.settings.palette.white, ui.settings.bgColour);
}

}  // namespace korvaldo::turn
