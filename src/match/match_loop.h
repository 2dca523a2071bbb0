// The match loop: one game after another, each with its set-up, its turns
// (the score update, the end-of-game checks, the move of a human or of the
// computer, the draw countdown) and its end (the result, the totals, the
// files, the wait for the next game); and the quit prompt and the quit
// sequence, the only way the program ends.
#pragma once

#include "match/match_state.h"

namespace korvaldo::match {

// Thrown by the quit sequence (and by the terminate handler) once everything
// is saved, and caught by the program object: it ends the program from
// whatever wait the quit was confirmed in.
struct ProgramEnd {
  int exitCode = 0;
};

// Reads the saved game and the totals, then plays games until the quit
// sequence ends the program by throwing ProgramEnd.
[[noreturn]] void RunMatch(MatchContext& m);

// The parts of a game, in the order the loop runs them.
void StartGame(MatchContext& m);
// Plays turns until the game is over.
void PlayGame(MatchContext& m);
// How a turn ended.
enum class TurnOutcome {
  kMoved,     // a move is on the board: the end of the turn follows
  kNoMove,    // the computer found no move to play: the turn passes all the same
  kGameOver,  // the game ended in the turn without a move (resigned, drawn, aborted)
  kQuit,      // the program is to end now
  kTakeBack,  // "U": moves are to be taken back, then the turn starts again
};
// Lets the side to move make one move.
[[nodiscard]] TurnOutcome PlayTurn(MatchContext& m);
// The end of a turn, once its move is on the board (and in the repetition
// ring): the move into the record, the draw countdown, the turn passed to the
// other side. False when the game is over. From the moment the move changed
// the real position until the next turn begins (or the game's end), a
// request to terminate waits: the files never see a move without its turn's
// end.
bool EndTurn(MatchContext& m, bool moved);
void EndOfGame(MatchContext& m);
// "PRESS ANY KEY FOR NEXT GAME" with its 600-second countdown; a key or a
// click ends it early.
void WaitForNextGame(MatchContext& m);

// The box opened by F1: "QUIT?  " answered by Y, Q or Esc; Control-D cycles
// the diagnostics level. A confirmed quit between games ends the program at
// once; during a game it is noticed at the game's next safe point.
void QuitPrompt(MatchContext& m);
// Saves (the game when one is in progress, the totals, the settings), shows
// the closing screen and ends the program.
[[noreturn]] void QuitSequence(MatchContext& m);
// What the quit sequence saves: the game when one is in progress, the
// totals, the settings (each file only once it has been read in this run).
void SaveForExit(MatchContext& m);
// For a request to terminate. It is acted on only where the game is whole
// (never between a move and the end of its turn), so what a quit saves is
// right, except that a game that has ended and is not counted yet is counted
// and not saved.
void SaveForTerminate(MatchContext& m);
// The last screen of a run.
void ShowClosingScreen(MatchContext& m);

}  // namespace korvaldo::match
