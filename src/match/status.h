// The status areas around the board: the turn line, the title line, the
// match totals, the clocks and the time panel, the once-per-second clock
// tick, the result line of a finished game, and the request for a key with
// its countdown before the next game.
#pragma once

#include <string>

#include "match/match_state.h"

namespace korvaldo::match {

// Clears the screen and draws every fixed area of a new game: the
// function-key line, the player kinds, the delay, the level, the colour keys
// and the match totals.
void DrawGameFrame(MatchContext& m);

// Row 1: GAME, ROUND, MOVE and the side to move in its colour.
void ShowTurnLine(MatchContext& m);
// Row 2: the title text, centred.
void ShowTitleLine(MatchContext& m);
// Row 24 from column 1: the match totals.
void ShowMatchLine(MatchContext& m);
// Row 23: each side's time and, while a game runs, the current move's time.
void ShowTimePanel(MatchContext& m);
// Row 25 column 63: the game's time; and the free-memory figure on row 3
// while the diagnostics level is above 0.
void ShowGameClock(MatchContext& m);
// Row 25 column 72: the time of day.
void ShowTimeOfDay(MatchContext& m);
// The once-per-second handler: the time of day, and while a game runs the
// clocks of the game, of the side to move and of its move.
void ClockTick(MatchContext& m);

// Elapsed seconds as hh:mm:ss; hours above 99 show as 00 and the minutes are
// then not reduced (100 hours read 00:6000:00).
[[nodiscard]] std::string ClockText(double seconds);

// The result line of the finished game, e.g. "WHITE WINS GAME NUMBER 3 IN 12
// ROUNDS (TIME: 345 SEC)".
[[nodiscard]] std::string ResultText(const MatchContext& m);
// Row 22: the result, centred, blinking in the winner's colour.
void ShowResult(MatchContext& m);

// Row 21: "PRESS ANY KEY FOR NEXT GAME    "; remembers the countdown column.
void ShowNextGamePrompt(MatchContext& m);
// The seconds left before the next game, in the last three columns of the prompt.
void ShowCountdown(MatchContext& m, float remaining);

}  // namespace korvaldo::match
