// The computer's turn on a scripted terminal and the virtual clock, for the
// tests of its paced hooks and of its search on several threads: a position
// to play from, the turn itself, and actions run at the first look at the
// events after the search has got somewhere.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/diagram.h"
#include "engine/search_pool.h"
#include "engine/search_state.h"
#include "rules/board.h"
#include "support/world.h"
#include "turn/computer_move.h"
#include "ui/message.h"

namespace korvaldo::turn {
using namespace korvaldo::engine;

// Early in a game on the largest board: level 2 searches 3 plies deep, some
// hundred thousand positions in the listing's order, far past the moves tried
// before the pace; level 3 searches 4 plies, some tenths of a second on one
// thread. The ordered search passes the pace at level 4 (5 plies).
inline const testing::Layout kEarly =
    testing::FromDiagram({"........", ".#....W.", ".....#..", ".B......", "........", "........"});
inline const testing::Layout kMiddle =
    testing::FromDiagram({"#.W#..", "##B..#", ".#.#..", "..#..."});

struct Turn {
  // literal: the search in the listing's order, else the ordered search.
  Turn(const testing::Layout& layout, int level, std::uint64_t seed, bool literal = true) {
    w.shape = layout.shape;
    w.game.gamePosition = layout.position;
    w.game.sideToMove = rules::kWhite;
    w.settings.playerKind = {0, 2, 1};
    w.settings.level = level;
    w.settings.soundOn = false;
    w.settings.moveDelay = 0.1f;
    w.settings.literalSearch = literal;
    w.rng.Seed(seed);
    start = w.game.gamePosition;
  }
  // On the pool given, else on this thread with the turn's own table.
  void Play(SearchPool* pool = nullptr) {
    ComputerMove(w.ui, search, pool != nullptr ? *pool : own);
  }
  [[nodiscard]] bool Moved() const { return w.game.gamePosition != start; }
  // Runs action at the first look at the events at which ready() holds.
  void Once(std::function<bool()> ready, std::function<void()> action) {
    w.terminal.Then(
        [this, ready, action] {
          if (ready()) {
            action();
          } else {
            Once(ready, action);
          }
        },
        0.001);
  }
  // Once the search has scored `evals` positions.
  void OnceScored(std::int64_t evals, std::function<void()> action) {
    Once([this, evals] { return search.evalCount >= evals; }, std::move(action));
  }
  // Once the search has a best move.
  void OnceChosen(std::function<void()> action) {
    Once([this] { return search.chosenMove.InUse(); }, std::move(action));
  }
  // Columns from..to of side's message line.
  [[nodiscard]] std::string Row(int side, int from, int to) const {
    return w.Row(ui::MessageLinePos(w.shape, side).row, from, to);
  }
  [[nodiscard]] std::string EvalsText() const { return Row(rules::kWhite, 1, 15); }

  testing::World w;
  SearchState search;
  SearchPool own{1};
  rules::Position start;
};

// The read-out of a count: "EVALS:" and the count right-aligned in nine places.
inline std::string Figure(std::int64_t n) {
  const std::string digits = std::to_string(n);
  return "EVALS:" + std::string(9 - digits.size(), ' ') + digits;
}

}  // namespace korvaldo::turn
