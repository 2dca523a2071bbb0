// korvaldo-bench match: the computer against itself, headless and without the
// pace delay, to see what each level is worth and how long it thinks.
//
//   korvaldo-bench match --white L --black L [--games N] [--board RxC] [--rook]
//                        [--think S] [--threads N] [--seed N] [--record FILE]
//                        [--times FILE]
//
// WHITE plays at level --white, BLACK at --black; the side that opens
// alternates, WHITE opening the first game. Each game is played as the game
// plays a computer's turn: the search the game plays (on --threads threads,
// by default KORVALDO_THREADS or every core), stopped by the thinking-time
// limit --think as the game stops it, and the first move of a fresh listing
// when the search chooses none. One line per game, then the summary: WHITE's
// wins, the draws and WHITE's losses, and each side's mean and longest
// thinking time per move (wall-clock seconds). --record appends the games to
// FILE in the format of KORVALDO.LOG (the header's level is WHITE's), so
// that they can be replayed; --times appends each move's thinking time to
// FILE, a line "game=N move=K side=WHITE level=L think_s=S" each. The same seed plays the same
// games, unless a thinking-time limit cuts a search short.
#pragma once

namespace korvaldo::bench {

// The arguments after "match"; --help among them prints the command's usage
// on standard output instead. The exit status: 0, or 2 for a bad argument, a
// record that cannot be written or an output that cannot be written (the
// match stops at the first line that cannot be, and says why).
int RunMatchCommand(int argc, char** argv);

}  // namespace korvaldo::bench
