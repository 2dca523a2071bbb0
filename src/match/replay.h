// Watching a recorded game again on the game's own screen: the board, the
// pieces and holes, the move texts on the message lines, the column of the
// last moves and "MOVE n OF m", stepped through by key or by a click on a
// move; and playing on from the move shown, which writes that moment as the
// game in progress and hands it to the match with the record's players and
// level.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "match/game_record.h"
#include "match/match_state.h"
#include "match/saved_game.h"
#include "platform/data_file.h"

namespace korvaldo::match {

// A game of the log, picked to be watched.
struct ReplaySource {
  std::string logFile;  // as the command line named it
  int gameIndex = 0;    // the game's place in the log, from 1
  GameRecord record;
};

// Reads the log as a stream and keeps its game `game` (from 1; 0: the last
// one) only; or says why it cannot: the file cannot be read or is not a
// regular file, holds no game, or not that many, or the game does not fit in
// memory.
[[nodiscard]] std::variant<ReplaySource, std::string> LoadReplay(const std::string& logFile,
                                                                 int game);

// A move of a replayed line, as the game announced it.
struct ReplayMove {
  int moveNumber = 0;
  int side = 0;
  std::string text;  // "3,4 (2,5)", in the record's orientation
};
// The moves that lead from each state to the next: moves[k - 1] from
// states[k - 1] to states[k].
[[nodiscard]] std::vector<ReplayMove> ReplayMoves(const RecordHeader& header,
                                                  const std::vector<SavedGame>& states);

// The folder's lock, which watching does without and playing on needs: take
// gives nothing once the folder is this run's to play in, or the reason it
// is not, for the message line; release gives the lock back. Without a take,
// the folder is the run's.
struct FolderLockHooks {
  std::function<std::optional<std::string>()> take;
  std::function<void()> release;
};

// Takes the lock file at `path` into `lock` for a replay that plays on:
// nothing when the folder is the run's now (the lock held, or none can be
// made there, as at the start of a game), otherwise why not, with `lock`
// empty: "ANOTHER GAME IS RUNNING IN THIS FOLDER", or what stands in the
// lock file's place.
[[nodiscard]] std::optional<std::string> TakeFolderLock(std::optional<platform::FolderLock>& lock,
                                                        const std::string& path);

// Keys: Right or Space the next move, Left the one before, Home and End the
// start and the end, P plays on, Esc, Q or F1 leaves. True when the player
// played on: KORVALDO.TMP then holds the position shown, and the settings
// file the record's players, level and orientation; the match resumes it
// without asking the level. P first takes the folder's lock and puts the
// folder right (TidyFolder); the log's own game in progress at its last move
// is resumed as it stands, without asking. A record that cannot be followed
// is shown up to its fault, with the reason and the line, and cannot be
// played on, nor can a finished game at its end; nor can anything while
// another game holds the folder. Leaving writes nothing.
[[nodiscard]] bool RunReplay(MatchContext& m, const ReplaySource& source,
                             const FolderLockHooks& lock = {});

}  // namespace korvaldo::match
