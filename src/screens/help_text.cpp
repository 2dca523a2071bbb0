// The --help text.
#include "screens/help_text.h"

namespace korvaldo::screens {

// Returns the whole usage text as one fixed string, with nothing in it computed: option names,
// number ranges, defaults and file names are typed in by hand and do not follow the code when that
// changes. It reads no settings and prints nothing itself; the caller gets a string of its own to
// write out. The text runs from the command line through the replay keys, the move keys and the
// keys for any time to the environment and the files, so a new option, key or file needs its entry
// added to the matching section by hand.
std::string HelpText() {
  // The raw literal keeps quotes, spaces and line breaks as typed, so the indentation here is what
  // the user sees. The text begins right after the opening parenthesis, which avoids a blank first
  // line, and the closing one stands on a line of its own so that the last line ends in a newline.
  // Inside, a closing parenthesis directly followed by a double quote would end the string early.
  // Some entries describe rules kept in computer_move.cpp: the pace delay still holds after the
  // time limit because ComputerMove clears searchAbort before its wait loop, while an accepted
  // best move skips that wait.
  return R"(Usage: korvaldo [LETTERS] [--think=SECONDS] [--literal-search] [--plain-board]
       korvaldo [LETTERS] --replay [LOGFILE] [--game N]
       korvaldo --help

KORVALDO, a board game for two sides, WHITE and BLACK, on a text terminal of
at least 80 columns by 25 lines. Each side places one piece, then steps (or,
with the rook option, slides) and punches out a square every move; a side left
without a move loses. Either side may be played by a person or the computer.

Letters count anywhere on the command line, in either case:
  C   colour display (wins over M)
  M   monochrome display
  S   silent: no tones or music
  D   no mouse

  --think=SECONDS  the computer thinks at most SECONDS (1 to 3600) per move,
                   then plays its best move so far (or its first one, if it
                   has none yet); the pace delay still holds
  --literal-search the computer tries its moves in the order they are
                   listed, as it did before it tried the likeliest first:
                   the same moves, many more positions scored (EVALS),
                   on one thread
  --plain-board    the board without the numbers in its edge squares (by
                   default each empty square of the left column shows its
                   row, and of the bottom row its column, as they are typed)
  --replay [LOGFILE] [--game N]
                   watch game N (from 1) of the record LOGFILE on the game's
                   screen; by default KORVALDO.LOG here, and its last game
Any other word that starts with "--" or holds an "=" is refused.

Keys while a game is replayed:
  Right, Space  the next move
  Left          the move before
  Home, End     the start, the end
  mouse click   a move in the column of moves goes to it
  P             play on from the move shown, with the record's players and
                level (asks first before it replaces a game in progress)
  Esc or Q      leave
A record that cannot be followed is shown up to the line at fault, with the
reason; nothing is played on from it.

Keys while a move is entered:
  digits      a square: its row digit, then its column digit
  mouse click a square; also the Y or N of a question, or a digit of a question
  Esc or 0    drop the move typed so far
  Backspace   take back the last digit typed, or the square to move to
              while the punch square is awaited
  D           offer a draw (a refused offer starts a ten-round countdown)
  R or F      resign
  !           abort the game (counted as a draw)
  U           take back the last move, and a computer's move before it, so
              that a person is to move again; again and again to the start
  H           hint: the computer's move for you, shown after the prompt
              (Esc stops its search early); it plays nothing
While the computer thinks: Esc stops it (its best move so far may be taken),
! aborts the game. After 10 seconds the other side's line says so.

Keys at any time (Alt+1 .. Alt+9 and Alt+0 act as F1 .. F10):
  F1          quit (Ctrl-C does the same; where F1 cannot act, as on the
              title screen, Ctrl-C ends the program); the game is saved
  F2          sound off or on
  F3, F4      WHITE, BLACK: switch between person and computer
  F5          these instructions page by page (KORVALDO.DOC)
  F6, F9      next colour for WHITE, BLACK
  F7, F8      difficulty level down, up (1 to 9)
  F10         next border colour: the cells of a terminal larger than 80 x 25
              around the game's screen (at exactly 80 x 25 there are none)
  Up, Down    pace delay up, down (0.1 to 9.9 seconds)
Some terminals keep F1 or F10 for themselves; use Alt+1 and Alt+0 there, or
free the keys in the terminal's settings.

Environment:
  KORVALDO_SEED=N         play a reproducible run from seed N
  KORVALDO_THINK=SECONDS  the thinking-time limit, when --think is not given
  KORVALDO_THREADS=N      the computer thinks on N threads (default: every
                          CPU it may use; the moves are the same for any number)
  KORVALDO_WAV=FILE       record all sound into the WAV file FILE
  NO_COLOR                (set and not empty) monochrome display unless C
                          is given

Files, in the current directory:
  KORVALDO.SET  the settings: players, pace delay, level, orientation, colours
  KORVALDO.SCR  the match totals: draws, WHITE wins, BLACK wins
  KORVALDO.TMP  the game in progress, saved each turn, resumed at next start
  KORVALDO.LOG  the record of every game: its set-up, each move, the result;
                korvaldo-bench position KORVALDO.LOG --game N --move K
                writes the game after move K of game N as a KORVALDO.TMP;
                korvaldo-bench match --white L --black L plays two levels of
                the computer against each other and --record FILE logs them
  KORVALDO.LCK  locked while a game runs here; a second game here ends at once
  KORVALDO.DOC  the instructions; when the current directory has none, the
                copy installed with the game is shown, and without that the
                copy built into the program
)";
}

}  // namespace korvaldo::screens
