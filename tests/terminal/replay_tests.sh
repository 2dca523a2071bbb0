#!/usr/bin/env bash
# A recorded game watched again in tmux, as a player does it: a real game of
# the computer against itself is quit after some moves; the replay steps
# forward and back, and the board it shows at a move is the board the game
# shows when it resumes the saved game that korvaldo-bench position writes
# for that move; P asks before it replaces the game in progress, then plays
# on from that move. A log that cannot be used is refused before the screen
# is taken.
#
# Usage: replay_tests.sh BINARY BENCH [TEST...]   (no TEST: all of them)
# Exit status 77 (skipped) when tmux is missing.
set -uo pipefail

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: skipping the replay tests"
  exit 77
fi
[[ $# -ge 2 && -x "$1" && -x "$2" ]] || { echo "usage: $0 BINARY BENCH [TEST...]" >&2; exit 2; }
BIN="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
BENCH="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
shift 2
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# The sessions are "rp" (the replay) and "rf" (the reference game): names
# that no window's name begins with, since tmux takes a target without a
# colon for a window of the newest session when a window's name begins so.
# Silent, and the ASCII glyphs, so that a board's columns are its bytes.
GAME="LC_ALL=C $BIN S"

# The board's lines, columns 29 on, of pane SESSION: ROWS x COLS squares.
board_of() {
  local first=$(( $2 == 4 ? 8 : $2 == 5 ? 6 : 4 ))
  tt capture-pane -p -t "$1" | sed -n "${first},$((first + 3 * $2 - 1))p" | cut -c29-$((28 + 5 * $3))
}

quit_game() {
  tt send-keys -t "$1" F1
  tt_wait_for "$1" 'QUIT\?' || return 1
  tt send-keys -t "$1" y
  tt_wait_for "$1" '^EXIT=0$' 10 || return 1
  tt_expect_restored "$1"
}

test_replay_steps_and_plays_on() {
  rm -f "$TT_DIR"/KORVALDO.*
  # The computer on both sides, a pace delay of 1 s, level 1.
  printf '2,2,1,1\r\n0\r\n7,4,2,3\r\n' > "$TT_DIR/KORVALDO.SET"
  tt_shell rp || return 1
  tt_run rp "$GAME" || return 1
  # The prompt shows once the keys typed before it are dropped.
  tt_wait_for rp 'PRESS SPACE BAR TO BEGIN' || return 1
  tt send-keys -t rp Space
  tt_wait_for rp 'ROOK OPTION \(Y/N\)\? *$' || return 1
  tt send-keys -t rp n
  tt_wait_for rp '^DIFFICULTY LEVEL \(1,2,3,4,5,6,7,8,9\)\? *$' || return 1
  tt send-keys -t rp 1
  tt_wait_for rp '^GAME: +1  ROUND: +[0-9]+  MOVE: +7 ' 40 || return 1
  quit_game rp || return 1
  [[ -s "$TT_DIR/KORVALDO.TMP" ]] || { tt_fail "no game in progress"; return 1; }
  local size rows cols
  size="$(grep -o 'BOARD [4-6] X [6-8]' "$TT_DIR/KORVALDO.LOG")" || { tt_fail "no record"; return 1; }
  rows="${size:6:1}"
  cols="${size:10:1}"

  # Forward four moves and back one: the board after move 3.
  tt send-keys -t rp clear Enter
  tt_run rp "$GAME --replay" || return 1
  tt_wait_for rp '^ +MOVE 0 OF ([6-9]|[1-9][0-9]) *$' || return 1
  tt send-keys -t rp Right Space Right Right
  tt_wait_for rp '^ +MOVE 4 OF ' || return 1
  tt send-keys -t rp Left
  tt_wait_for rp '^ +MOVE 3 OF ' || return 1
  tt_wait_for rp '^> +3 (WHITE|BLACK) [1-6],[1-8] \(' || return 1
  local replayed
  replayed="$(board_of rp "$rows" "$cols")"

  # The same moment as the analysis command writes it, resumed by the game
  # in a folder of its own, with both sides at the keyboard.
  mkdir -p "$TT_DIR/ref"
  rm -f "$TT_DIR"/ref/KORVALDO.*
  "$BENCH" position "$TT_DIR/KORVALDO.LOG" --game 1 --move 3 > "$TT_DIR/ref/KORVALDO.TMP" ||
    { tt_fail "no position after move 3"; return 1; }
  printf '1,1,1,1\r\n0\r\n7,4,2,3\r\n' > "$TT_DIR/ref/KORVALDO.SET"
  tt_shell rf || return 1
  tt_run rf "cd ref && $GAME" || return 1
  tt_wait_for rf 'PRESS SPACE BAR TO BEGIN' || return 1
  tt send-keys -t rf Space
  tt_wait_for rf '^DIFFICULTY LEVEL \(1,2,3,4,5,6,7,8,9\)\? *$' || return 1
  tt send-keys -t rf 1
  tt_wait_for rf 'YOUR MOVE\? ' 10 || return 1
  local resumed
  resumed="$(board_of rf "$rows" "$cols")"
  [[ -n "$replayed" && "$replayed" == "$resumed" ]] || {
    tt_fail "the replay's board after move 3 is not the game's"
    echo "--- replay ---"; echo "$replayed"; echo "--- game ---"; echo "$resumed"
    return 1
  } >&2
  quit_game rf || return 1

  # P: the game in progress is kept on N, replaced on Y; the game then goes
  # on from move 3, at the record's level, without asking it.
  local before
  before="$(cat "$TT_DIR/KORVALDO.TMP")"
  tt send-keys -t rp p
  tt_wait_caret rp 'REPLACE THE GAME IN PROGRESS \(Y/N\)\? $' || return 1
  tt send-keys -t rp n
  tt_wait_for rp '^ +MOVE 3 OF ' || return 1
  [[ "$(cat "$TT_DIR/KORVALDO.TMP")" == "$before" ]] || { tt_fail "N replaced the game"; return 1; }
  tt send-keys -t rp p
  tt_wait_caret rp 'REPLACE THE GAME IN PROGRESS \(Y/N\)\? $' || return 1
  tt send-keys -t rp y
  # The replay's own turn line reads the same: the game's key line tells them apart.
  tt_wait_for rp '^F1=QUIT F2=' 10 || return 1
  tt_wait_for rp '^GAME: +1  ROUND: +[0-9]+  MOVE: +4  PLAYER: ' || return 1
  [[ "$(board_of rp "$rows" "$cols")" == "$resumed" ]] ||
    { tt_fail "the game played on is not at move 3"; tt_dump rp; return 1; }
  tt_screen rp | grep -q 'DIFFICULTY LEVEL' && { tt_fail "the level was asked"; return 1; }
  quit_game rp
}

test_unusable_log_is_refused() {
  tt_shell rp || return 1
  printf 'not a record\r\n' > "$TT_DIR/junk.log"
  tt_run rp "$GAME --replay junk.log"
  tt_wait_for rp '^korvaldo: junk\.log: holds no recorded game$' || return 1
  tt_wait_for rp '^EXIT=2$' || return 1
  tt_run rp "$GAME --replay missing.log"
  tt_wait_for rp '^korvaldo: missing\.log: cannot be read$' || return 1
  tt_wait_for rp '^EXIT=2$' || return 1
  tt_expect_restored rp
}

# A replay beside the game that runs in the folder: watching needs no lock,
# so it starts; P says that the other game holds the folder, and the replay
# goes on. Once that game is quit, P on its record's last move resumes it as
# the game in progress, without asking to replace it.
test_replay_beside_a_running_game() {
  rm -f "$TT_DIR"/KORVALDO.*
  # WHITE at the keyboard against the computer, which waits at WHITE's prompt.
  printf '1,2,1,1\r\n0\r\n7,4,2,3\r\n' > "$TT_DIR/KORVALDO.SET"
  tt_shell rf || return 1
  tt_run rf "$GAME" || return 1
  tt_wait_for rf 'PRESS SPACE BAR TO BEGIN' || return 1
  tt send-keys -t rf Space
  tt_wait_caret rf 'NO\. OF BOARD ROWS \(4,5,6\)\? $' || return 1
  tt send-keys -t rf 4
  tt_wait_caret rf 'NO\. OF BOARD COLS \(6,7,8\)\? $' || return 1
  tt send-keys -t rf 6
  tt_wait_caret rf 'ROOK OPTION \(Y/N\)\? $' || return 1
  tt send-keys -t rf n
  tt_wait_caret rf 'DIFFICULTY LEVEL \(1,2,3,4,5,6,7,8,9\)\? $' || return 1
  tt send-keys -t rf 1
  tt_wait_caret rf 'YOUR MOVE\? $' 20 || return 1

  tt_shell rp || return 1
  tt_run rp "$GAME --replay" || return 1
  tt_wait_for rp '^ +MOVE [01] OF [01] *$' || return 1
  tt send-keys -t rp p
  tt_wait_for rp 'ANOTHER GAME IS RUNNING IN THIS FOLDER' || return 1
  tt send-keys -t rp Home
  tt_wait_for rp '^ +MOVE 0 OF [01] *$' || return 1
  tt_screen rp | grep -q 'ANOTHER GAME' && { tt_fail "the replay did not go on"; return 1; }
  [[ -s "$TT_DIR/KORVALDO.TMP" ]] || { tt_fail "the running game has no saved game"; return 1; }
  tt send-keys -t rp Escape
  tt_wait_for rp '^EXIT=0$' 10 || return 1
  tt_screen rf | grep -q 'YOUR MOVE? ' || { tt_fail "the running game stopped"; tt_dump rf; return 1; }
  quit_game rf || return 1

  tt send-keys -t rp clear Enter
  tt_run rp "$GAME --replay" || return 1
  tt_wait_for rp '^ +MOVE [01] OF [01] *$' || return 1
  tt send-keys -t rp End p
  tt_wait_for rp '^F1=QUIT F2=' 10 || return 1
  tt_screen rp | grep -q 'REPLACE THE GAME' && { tt_fail "P asked to replace the game"; return 1; }
  tt_wait_caret rp 'YOUR MOVE\? $' 20 || return 1
  quit_game rp
}

# The cases named on the command line, or every test_ function above (CMake
# makes a test of each one too).
all_tests=("$@")
if ((${#all_tests[@]} == 0)); then
  mapfile -t all_tests < <(declare -F | awk '{print $3}' | sed -n 's/^test_//p')
fi
tt_run_cases "${all_tests[@]}"
