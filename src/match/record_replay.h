// A recorded game played again with the rules, move by move, into the saved
// games of its moments; and the check that a resumed game is where its record
// ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match/record_lines.h"
#include "match/saved_game.h"

namespace korvaldo::match {

// A recorded game played again with the rules: states[k] is the game after
// k moves of its line as it stands, as KORVALDO.TMP holds it when the next
// turn begins (its counters already counted). A resumed record starts from its
// saved game, so states[0] is that. A take-back drops the states it undoes;
// the clocks keep the time already used. The clocks are the sums of the
// recorded move times, stopped at kMaxClock as the game stops them. When a
// line does not follow from the game so far, the replay stops there: `error`
// says why and the states are those before it.
struct Replay {
  std::vector<SavedGame> states;
  std::string error;
  int errorLine = 0;
};
[[nodiscard]] Replay ReplayGame(const GameRecord& record);

// Whether two saved games are the same game at the same moment: every field
// but the clocks; the draw marks only while the countdown runs (otherwise they
// are left over from an earlier game and never shown).
[[nodiscard]] bool SameGame(const SavedGame& a, const SavedGame& b);

// For a resumed game: the replayed states of the log's last record, when that
// record is not finished, replays without a fault and ends in exactly the
// resumed game; nothing otherwise.
[[nodiscard]] std::optional<std::vector<SavedGame>> ResumedGameStates(std::string_view logText,
                                                                      const SavedGame& resumed);

}  // namespace korvaldo::match
