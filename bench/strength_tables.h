// korvaldo-bench tables: the README's tables of what each level is worth and
// how long it thinks, in markdown, from the matches scripts/strength.sh plays
// into a folder.
//
//   korvaldo-bench tables DIR
//
// DIR/plan lists the matches, one a line:
//
//   NAME HIGH LOW ROWSxCOLS ROOK THINK GAMES
//
// (ROOK "rook" or "king", THINK the thinking-time limit in seconds, 0 for
// none), and DIR/NAME holds its games: game-G.out, what `korvaldo-bench
// match --games 1` printed for game G, and game-G.times, the thinking time
// of each move (`match --times`). A game without its .out is not finished
// and counts nowhere. The ladder is the matches on 6 x 8 with king moves of
// level N against N - 1, from 2 against 1 up while they follow on; the
// thinking times of a level come from the ladder's games it played under the
// least thinking-time limit (none, where it has such games).
#pragma once

namespace korvaldo::bench {

// The arguments after "tables". The exit status: 0, or 2 with a message for
// a plan or a game file that cannot be read.
int RunTablesCommand(int argc, char** argv);

}  // namespace korvaldo::bench
