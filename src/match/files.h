// The three data files as the match uses them: the saved game read at the
// start of the run and written at the start of every turn and when quitting
// mid-game, the totals read at the start and written after every game and
// when quitting, the settings read at start-up and written when quitting.
// A failed write is said once on the screen; the game goes on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "match/match_state.h"

namespace korvaldo::match {

// Locked by the game running in the folder, for the whole run.
inline constexpr const char* kLockFileName = "KORVALDO.LCK";

// Reads KORVALDO.TMP over the game state; true (and resumingGame set) only
// when the whole file was read. A missing file changes nothing.
bool ReadSavedGameFile(MatchContext& m);
void WriteSavedGameFile(MatchContext& m);
// The save at the start of a turn: as WriteSavedGameFile, without flushing the
// folder, which would cost a second disk flush at every turn; a power loss may
// then bring back the save of a turn or two before, whole.
void WriteTurnSave(MatchContext& m);

// A write of a data file that fails is noted once (until a write of that
// file works again) as "CANNOT WRITE <FILE>: <REASON>". The notes are said on
// the message lines at moments when those lines stay as they are for a
// while: one at the start of a turn, on the line of the side not to move
// (the other line is about to hold a prompt or the thinking notice); two,
// one on each line, at the end of a game.
void ShowWriteNotices(MatchContext& m, bool bothLines);

// Reads KORVALDO.SCR over matchTally.
void ReadScoreFileInto(MatchContext& m);
void WriteScoreFileFrom(MatchContext& m);
// At the end of a game: the totals written, then at once the saved game
// removed, so that a kill in between can neither resume a game already
// counted nor lose its result. When the totals cannot be written the saved
// game is removed all the same.
void WriteScoreFileAndDeleteSavedGame(MatchContext& m);

// KORVALDO.END, which stands for a few moments at the end of every game: the
// totals with the finished game counted, and its result line. It is written
// whole before anything else of the end of the game, so from then on the
// game is over in the files whatever happens.
inline constexpr const char* kGameOverFileName = "KORVALDO.END";
// The end of the game that matchTally has just counted, as one step a kill
// cannot split: the marker, the result into the record, the totals, the saved
// game removed, the marker removed.
void WriteGameOver(MatchContext& m);
// At start-up, before the saved game and the totals are read: a
// marker left by a kill finishes its game's end (the result into the record
// unless it is there already, the totals, the saved game removed), so the
// finished game is neither resumed nor counted twice. Only a marker that is
// a regular file, whole, whose totals are those of KORVALDO.SCR with its one
// result counted (or those already) is trusted; a damaged one is removed and
// said, and the saved game and the totals stay; anything else at its name is
// left there and said.
void FinishInterruptedGameOver(MatchContext& m);

// Removes the temporaries that replacements of the three files left behind
// when their game was killed in the middle of a write.
void RemoveStaleTemporaries(MatchContext& m);

// The saved game is what a restart resumes, so the record follows it: the
// lines of the log's unfinished last record logged after the saved game was
// last written (a move, a refused draw offer or a take-back, which a kill
// cut off before the next turn saved them) are cut off the log, and so is a
// last record of a header alone when there is no saved game (a kill before
// the game's first save). The game then goes on in its one record.
void DropUnsavedRecordLines(MatchContext& m);

// What the run that holds the folder's lock does first, before it reads the
// files: the stale temporaries removed, an interrupted end of a game
// finished, the record made to agree with the saved game.
void TidyFolder(MatchContext& m);

// KORVALDO.SET over the settings and the board orientation.
void ReadSettings(MatchContext& m);
void WriteSettings(MatchContext& m);

// KORVALDO.LOG, the record of every game, one line at a time. A new game
// gets its header; a resumed one goes on in its record when the log ends
// with it (and takes its take-back history from the record's replay), and
// otherwise starts a record from the saved game.
void RecordGameStart(MatchContext& m);
// For the game being resumed: the states its record replays to, one per move
// of its line (see ReplayGame), when the log ends with that game's record in
// exactly the resumed state; nothing otherwise.
[[nodiscard]] std::optional<std::vector<SavedGame>> ResumedGameHistory(MatchContext& m);
// The move the side to move has just played (ui.game.chosenMove), once a turn.
void RecordMove(MatchContext& m);
// The side to move offered a draw and its opponent refused it.
void RecordDrawRefused(MatchContext& m);
// `count` moves were taken back.
void RecordTakeBack(MatchContext& m, int count);
// The result line, as ShowResult shows it; once a game.
void RecordResult(MatchContext& m);

}  // namespace korvaldo::match
