// The state of the match, kept for the whole run: the games begun, the match
// totals, the resume flag and the clocks; and the bundle every operation of
// the match works with (the interface services and state, the search state,
// the match state).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/search_pool.h"
#include "engine/search_state.h"
#include "match/saved_game.h"
#include "match/score_file.h"
#include "match/take_back.h"
#include "screens/instructions.h"
#include "ui/context.h"

namespace korvaldo::match {

// The label of a player kind: [1] "KBD" (human), [2] "CMP" (computer).
inline constexpr const char* kPlayerKindName[3] = {"", "KBD", "CMP"};

struct MatchState {
  int gameNumber = 0;       // games begun in this run, a resumed one included
  MatchTally matchTally{};  // [0] draws, [1] WHITE wins, [2] BLACK wins
  bool resumingGame = false;
  GameClocks clocks;
  screens::InstructionsState instructions;  // the viewer's choices, made at its first call
  int countdownCol = 0;                     // column of the next-game countdown on row 21
  std::string dataDir;    // where the three data files live; empty: the current directory
  std::string titleText;  // the one-line title of the game
  // Set once each file has been read, so that a request to terminate before
  // then cannot replace it with the defaults.
  bool settingsLoaded = false;
  bool scoresLoaded = false;
  // The finished game's result is in matchTally: set when the end of the
  // game counts it, cleared when the next game begins.
  bool resultCounted = false;
  // The game's result is in the record (cleared as every game begins).
  bool resultRecorded = false;
  // The game was aborted ("!" answered yes): a draw that the record marks
  // as aborted (cleared as every game begins).
  bool gameAborted = false;
  // The game in progress before each of its moves, for taking them back.
  TakeBackHistory takeBack;
  // The saved game, the totals, the settings, the record and the end-of-game
  // marker: the last write of the file failed and that was noted (a failure
  // is said once, until a write of that file works again).
  std::array<bool, 5> writeFailureNoted{};
  // The failures noted and not yet said on the screen.
  std::vector<std::string> writeNotices;
  // The last save of the game in progress failed.
  bool lastSaveFailed = false;
  // The first game's level is already chosen (playing on from a replay).
  bool levelGiven = false;
};

struct MatchContext {
  ui::Ui& ui;
  engine::SearchState& search;
  MatchState& state;
  engine::SearchPool& pool;  // the computer's search threads and table
};

// The path of a data file in the data directory.
[[nodiscard]] std::string DataPath(const MatchState& state, const char* name);

}  // namespace korvaldo::match
