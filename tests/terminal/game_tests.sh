#!/usr/bin/env bash
# The game in tmux, as a player plays it: the set-up questions, a first move
# and quitting; starting again resumes the interrupted game; a click places a
# piece and answers the questions; a terminal without colours, or NO_COLOR,
# gives the monochrome display unless the command line says C; a second
# player on a second tmux client attached to the same session sees the game
# and plays it with keys and clicks; a thinking-time limit lets level 9
# answer, and a bad one is refused; an unknown option is refused; Ctrl-C
# ends the program or opens the quit question; a long think says how to
# end it; without a terminal no lock is taken; the board shows the numbers
# of its edge squares, and --plain-board draws it without them.
#
# Usage: game_tests.sh BINARY [TEST...]   (no TEST: all of them)
# Exit status 77 (skipped) when tmux is missing.
set -uo pipefail

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: skipping the game tests"
  exit 77
fi
[[ $# -ge 1 && -x "$1" ]] || { echo "usage: $0 BINARY [TEST...]" >&2; exit 2; }
BIN="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
shift
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Silent; WHITE is played from the keyboard, BLACK by the computer. Either
# side may open the first game.
GAME="$BIN S"

# Every test starts a match of its own: no totals, settings or saved game.
fresh_files() { rm -f "$TT_DIR"/KORVALDO.SET "$TT_DIR"/KORVALDO.SCR "$TT_DIR"/KORVALDO.TMP "$TT_DIR"/KORVALDO.LOG; }

# Past the title screen and through the questions of a 4 x 6 game without
# the rook option, at level 1.
start_game() {
  tt_run s "$1" || return 1
  # The prompt shows once the keys typed before it are dropped.
  tt_wait_for s 'PRESS SPACE BAR TO BEGIN' || return 1
  tt send-keys -t s Space
}

answer_setup() {
  tt_wait_for s 'NO\. OF BOARD ROWS \(4,5,6\)\? *$' || return 1
  tt send-keys -t s 4
  tt_wait_for s 'NO\. OF BOARD COLS \(6,7,8\)\? *$' || return 1
  tt send-keys -t s 6
  tt_wait_for s 'ROOK OPTION \(Y/N\)\? *$' || return 1
  tt send-keys -t s n
  answer_level
}

answer_level() {
  tt_wait_for s '^DIFFICULTY LEVEL \(1,2,3,4,5,6,7,8,9\)\? *$' || return 1
  tt send-keys -t s 1
}

# F1, then Y; the program ends with status 0 and gives the terminal back.
quit_game() {
  tt send-keys -t s F1
  tt_wait_for s 'QUIT\?' || return 1
  tt send-keys -t s y
  tt_wait_for s '^EXIT=0$' 10 || return 1
  tt_expect_restored s
}

# A square for WHITE's placement that BLACK's placement (shown on BLACK's
# message line, screen line 20 of a 4-row board) did not take: "row col".
free_square() {
  if [[ "$(tt_line s 20)" == *"2,3"* ]]; then echo "3 4"; else echo "2 3"; fi
}

# Places WHITE's piece by its two digits and waits for the move text.
place_white() {
  tt_wait_for s '^ {28}YOUR MOVE\? ' 20 || return 1
  tt_wait_caret s '^ {28}YOUR MOVE\? $' || return 1
  local square
  read -r -a square <<<"$(free_square)"
  tt send-keys -t s "${square[0]}" "${square[1]}"
  tt_wait_for s "^ {28}${square[0]},${square[1]} *\$" || return 1
}

test_setup_move_and_quit() {
  fresh_files
  tt_shell s || return 1
  start_game "$GAME" || return 1
  answer_setup || return 1
  place_white || return 1
  tt_wait_for s 'PLAYER: BLACK' || return 1
  quit_game || return 1
  [[ -s "$TT_DIR/KORVALDO.TMP" ]] || { tt_fail "no saved game"; return 1; }
  [[ -s "$TT_DIR/KORVALDO.SET" && -s "$TT_DIR/KORVALDO.SCR" ]] || { tt_fail "files not written"; return 1; }
}

test_restart_resumes_the_game() {
  fresh_files
  tt_shell s || return 1
  start_game "$GAME" || return 1
  answer_setup || return 1
  place_white || return 1
  tt_wait_for s '^ {28}YOUR MOVE\? ' 20 || return 1
  local turn
  turn="$(tt_line s 1)"
  quit_game || return 1

  tt send-keys -t s clear Enter
  start_game "$GAME" || return 1
  # A resumed game asks only the level, and goes on where it stopped.
  answer_level || return 1
  tt_wait_for s '^GAME: +1  ROUND:' 10 || return 1
  [[ "$(tt_line s 1)" == "$turn" ]] || { tt_fail "turn line '$(tt_line s 1)', expected '$turn'"; return 1; }
  tt_screen s | grep -q 'NO\. OF BOARD' && { tt_fail "the board size was asked again"; return 1; }
  tt_wait_for s '^ {28}YOUR MOVE\? ' 10 || return 1
  quit_game
}

# An SGR mouse report: press and release of the left button at a cell.
click() {
  tt send-keys -t s -l $'\e[<0;'"$2;$1M"
  tt send-keys -t s -l $'\e[<0;'"$2;$1m"
}

test_click_places_a_piece() {
  fresh_files
  tt_shell s || return 1
  start_game "$GAME" || return 1
  # "NO. OF BOARD ROWS (" is 19 characters: 4 stands in column 20, and of the
  # columns question 6 in column 20; the N of "ROOK OPTION (Y/N)? " in 16.
  tt_wait_for s 'NO\. OF BOARD ROWS \(4,5,6\)\? *$' || return 1
  click 5 20
  tt_wait_caret s 'NO\. OF BOARD COLS \(6,7,8\)\? $' || return 1
  click 6 20
  tt_wait_caret s 'ROOK OPTION \(Y/N\)\? $' || return 1
  click 4 16
  tt_wait_caret s 'DIFFICULTY LEVEL \(1,2,3,4,5,6,7,8,9\)\? $' || return 1
  click 1 19
  tt_wait_for s '^ {28}YOUR MOVE\? ' 20 || return 1
  tt_wait_caret s '^ {28}YOUR MOVE\? $' || return 1
  # Board row 2, column 3 of a 4 x 6 board: screen lines 11..13, columns
  # 39..43; row 3, column 4: lines 14..16, columns 44..48.
  if [[ "$(free_square)" == "2 3" ]]; then
    click 12 41
    tt_wait_for s '^ {28}2,3 *$' || return 1
  else
    click 15 46
    tt_wait_for s '^ {28}3,4 *$' || return 1
  fi
  quit_game
}

# Started in a folder without KORVALDO.DOC, and with no copy installed, F5
# still pages through the instructions: the copy built into the program.
test_instructions_without_a_file() {
  local empty="$TT_DIR/empty"
  mkdir -p "$empty"
  tt_shell s || return 1
  start_game "cd '$empty' && $GAME" || return 1
  tt_wait_for s 'NO\. OF BOARD ROWS \(4,5,6\)\? *$' || return 1
  tt send-keys -t s F5
  tt_wait_for s 'INSTRUCTIONS' || return 1
  tt_wait_for s '^ +K O R V A L D O *$' || return 1
  tt send-keys -t s Space
  tt_wait_for s '^THE BOARD *$' || return 1
  tt send-keys -t s Escape
  tt_wait_for s 'NO\. OF BOARD ROWS \(4,5,6\)\? *$' || return 1
  tt_screen s | grep -q 'INSTRUCTIONS' && { tt_fail "the viewer stayed open"; return 1; }
  quit_game
}

# The terminal's cursor shows where a question waits for typing (the board
# rows question's answer goes in column 28 of row 5), and nowhere else: not
# on the title screen, not over the instructions.
test_cursor_where_the_player_types() {
  fresh_files
  tt_shell s || return 1
  tt_run s "$GAME" || return 1
  tt_wait_for s 'PRESS SPACE BAR TO BEGIN' || return 1
  tt_expect_flag s '#{cursor_flag}' 0 || return 1
  tt send-keys -t s Space
  tt_wait_for s 'NO\. OF BOARD ROWS \(4,5,6\)\? *$' || return 1
  tt_wait_flag s '#{cursor_flag} #{cursor_x},#{cursor_y}' '1 27,4' || return 1
  tt send-keys -t s F5
  tt_wait_for s 'INSTRUCTIONS' || return 1
  tt_wait_flag s '#{cursor_flag}' 0 || return 1
  tt send-keys -t s Escape
  tt_wait_flag s '#{cursor_flag} #{cursor_x},#{cursor_y}' '1 27,4' || return 1
  quit_game
}

# Keys typed while the terminal is too small, and only the size message
# shows, do nothing: neither the title screen's Space nor an answer to the
# board-size question.
test_keys_wait_while_too_small() {
  fresh_files
  tt_shell s || return 1
  tt_run_pid s "$TT_DIR/pid" "$GAME" || return 1
  local pid from
  pid="$(cat "$TT_DIR/pid")"
  # From here Space would start.
  tt_wait_for s 'PRESS SPACE BAR TO BEGIN' || return 1
  tt resize-window -t s -x 80 -y 24
  tt_wait_for s 'needs a terminal of 80 x 25' || return 1
  # The key is read while the terminal is small, and only then does it fit.
  from="$(tt_bytes_read "$pid")"
  tt send-keys -t s Space
  tt_wait_read "$pid" "$from" 1 || return 1
  tt resize-window -t s -x 80 -y 25
  tt_wait_for s 'PRESS SPACE BAR TO BEGIN' || return 1
  # Two turns of the spinner: the title screen still waits for its key.
  tt_wait_change s 'PRESS SPACE BAR TO BEGIN' 5 || return 1
  tt_wait_change s 'PRESS SPACE BAR TO BEGIN' 5 || return 1
  tt_screen s | grep -q 'NO\. OF BOARD' && { tt_fail "Space started the game unseen"; return 1; }
  tt send-keys -t s Space
  tt_wait_caret s 'NO\. OF BOARD ROWS \(4,5,6\)\? $' || return 1
  tt resize-window -t s -x 79 -y 25
  tt_wait_for s 'needs a terminal of 80 x 25' || return 1
  from="$(tt_bytes_read "$pid")"
  tt send-keys -t s 4
  tt_wait_read "$pid" "$from" 1 || return 1
  tt resize-window -t s -x 80 -y 25
  # The question still waits, and takes the next key as its answer: a 4
  # kept from while it was hidden would have answered it.
  tt_wait_caret s 'NO\. OF BOARD ROWS \(4,5,6\)\? $' || return 1
  tt send-keys -t s 5
  tt_wait_for s 'NO\. OF BOARD COLS \(6,7,8\)\? *$' || return 1
  tt_screen s | grep -Eq 'NO\. OF BOARD ROWS \(4,5,6\)\? 5 *$' || { tt_fail "the question was answered unseen"; tt_dump s; return 1; }
  quit_game
}

# A terminal larger than 80 x 25 shows the screen at its top-left corner and
# paints the rest in the border colour, which F10 steps (1, blue, on a colour
# display, then 2, green). tmux-256color has no back-colour erase, so every
# cell is written out and capture-pane -e shows its colour.
test_border_outside_the_screen() {
  fresh_files
  tt_shell s 90 28 || return 1
  start_game "TERM=tmux-256color $GAME" || return 1
  tt_wait_for s 'NO\. OF BOARD ROWS \(4,5,6\)\? *$' || return 1
  # One row at a time: capture-pane -e then starts each row with its colours.
  row_of() { tt capture-pane -p -e -N -t s -S "$(($1 - 1))" -E "$(($1 - 1))"; }
  local blank10="          " line
  line="$(row_of 24)"
  [[ "$line" == *"$blank10" && "$line" != *$'\e[42m'* ]] || { tt_fail "row 24: '$line'"; return 1; }
  line="$(row_of 27)"
  [[ "$line" == *$'\e[44m'"$blank10"* ]] || { tt_fail "row 27 not blue: '$line'"; return 1; }
  tt send-keys -t s F10
  local deadline=$((SECONDS + 5))
  until [[ "$(row_of 24)" == *$'\e[42m'"$blank10" ]]; do
    ((SECONDS < deadline)) || { tt_fail "no green border right of row 24"; row_of 24 | cat -v >&2; return 1; }
    sleep 0.05
  done
  line="$(row_of 27)"
  [[ "$line" == *$'\e[42m'"$blank10"* ]] || { tt_fail "row 27 not green: '$line'"; return 1; }
  quit_game
}

# Row 24 shows the colour keys F6 and F9 on a colour display only.
expect_display() {
  local row
  tt_wait_for s 'NO\. OF BOARD ROWS' || return 1
  row="$(tt_line s 24)"
  if [[ "$1" == colour ]]; then
    [[ "$row" == *"F6="*"F9="* ]] || { tt_fail "no colour keys: '$row'"; return 1; }
  else
    [[ "$row" != *"F6="* ]] || { tt_fail "colour keys on a monochrome display: '$row'"; return 1; }
  fi
}

test_monochrome_without_colours() {
  fresh_files
  tt_shell s || return 1
  local case
  for case in "TERM=vt100 $BIN S:mono" "NO_COLOR=1 $BIN S:mono" "NO_COLOR=1 $BIN SC:colour" \
    "$BIN S:colour" "$BIN SM:mono"; do
    start_game "${case%:*}" || return 1
    expect_display "${case##*:}" || return 1
    tt send-keys -t s F1
    tt_wait_for s 'QUIT\?' || return 1
    tt send-keys -t s y
    tt_wait_for s '^EXIT=0$' 10 || return 1
    tt send-keys -t s clear Enter
    tt_wait_for s '^\$' || return 1
  done
}

# The second player's terminal: a pane of a tmux server of its own (another
# machine's terminal) whose program is a client attached to the session the
# game runs in, as "ssh HOST -t tmux attach -t s" gives. Its status line is
# off; the attached client shows the session's own below the 25 lines.
REMOTE_SOCKET=""
tr() { tmux -S "$REMOTE_SOCKET" -f /dev/null "$@"; }

remote_attach() {
  REMOTE_SOCKET="$TT_DIR/remote-$TT_SERVERS"
  tr new-session -d -s r -x 80 -y 26 \
    "env -i PATH='$PATH' TERM=xterm-256color LANG='$TT_LANG' LC_ALL='$TT_LANG' tmux -S '$TT_SOCKET' -f /dev/null attach -t s" ||
    { tt_fail "no second client"; return 1; }
  tr set -g status off >/dev/null
}

remote_done() { [[ -n "$REMOTE_SOCKET" ]] && tr kill-server >/dev/null 2>&1; REMOTE_SOCKET=""; }

# remote_wait_for REGEX [SECONDS]: waits until the second client shows a match.
remote_wait_for() {
  local deadline=$((SECONDS + ${2:-5}))
  until tr capture-pane -p -J -t r 2>/dev/null | grep -Eq -- "$1"; do
    if ((SECONDS >= deadline)); then
      tt_fail "the second client never showed /$1/"
      echo "--- second client ---" >&2
      tr capture-pane -p -t r >&2
      return 1
    fi
    sleep 0.05
  done
}

# A left click through the second client, at ROW COL of the game's screen.
remote_click() {
  tr send-keys -t r -l $'\e[<0;'"$2;$1M"
  tr send-keys -t r -l $'\e[<0;'"$2;$1m"
}

# The second client shows the game's 25 lines as the pane holds them (the
# clocks may tick between the two looks: look again).
same_view() {
  local _ host remote
  for _ in $(seq 20); do
    host="$(tt capture-pane -p -t s)"
    remote="$(tr capture-pane -p -t r | head -n 25)"
    [[ "$host" == "$remote" ]] && return 0
    sleep 0.1
  done
  tt_fail "the second client does not show the game as it is ($1)"
  diff <(echo "$host") <(echo "$remote") >&2
  return 1
}

# The game is started on the first machine; the second player answers the
# questions by keys, places WHITE's piece by a click and quits with F1.
test_second_client_plays() {
  fresh_files
  tt_shell s || return 1
  tt_run s "$GAME" || return 1
  remote_attach || return 1
  remote_wait_for 'PRESS SPACE BAR TO BEGIN' || return 1
  tr send-keys -t r Space
  local question answer
  for question in 'NO\. OF BOARD ROWS \(4,5,6\)\? *$:4' 'NO\. OF BOARD COLS \(6,7,8\)\? *$:6' \
    'ROOK OPTION \(Y/N\)\? *$:n' '^DIFFICULTY LEVEL \(1,2,3,4,5,6,7,8,9\)\? *$:1'; do
    answer="${question##*:}"
    question="${question%:*}"
    remote_wait_for "$question" || return 1
    tt_wait_caret s "${question% \*\$} \$" || return 1
    tr send-keys -t r "$answer"
  done
  remote_wait_for '^ {28}YOUR MOVE\? ' 20 || return 1
  tt_wait_caret s '^ {28}YOUR MOVE\? $' || return 1
  same_view "WHITE's prompt" || return 1
  if [[ "$(free_square)" == "2 3" ]]; then
    remote_click 12 41
    tt_wait_for s '^ {28}2,3 *$' || return 1
  else
    remote_click 15 46
    tt_wait_for s '^ {28}3,4 *$' || return 1
  fi
  tt_wait_for s 'PLAYER: BLACK' || return 1
  same_view "after WHITE's placement" || return 1
  tr send-keys -t r F1
  tt_wait_for s 'QUIT\?' || return 1
  same_view "the quit prompt" || return 1
  tr send-keys -t r y
  tt_wait_for s '^EXIT=0$' 10 || return 1
  remote_wait_for '^EXIT=0$' || return 1
  tt_expect_restored s || return 1
  [[ -s "$TT_DIR/KORVALDO.TMP" ]] || { tt_fail "no saved game"; return 1; }
}

# level_nine_on_six_by_eight COMMAND: a 6 x 8 game without the rook option,
# BLACK played by the computer at level 9; when WHITE opens, it places its
# piece on 1,1, so that BLACK is to think next. On six rows WHITE's message
# line is screen line 3, BLACK's line 22 from column 29 (the computer's EVALS
# figure stands before it).
level_nine_on_six_by_eight() {
  printf '1,2,.1,9\r\n0\r\n7,4,2,3\r\n' >"$TT_DIR/KORVALDO.SET"
  start_game "$1" || return 1
  local question answer
  for question in 'NO\. OF BOARD ROWS \(4,5,6\)\? *$:6' 'NO\. OF BOARD COLS \(6,7,8\)\? *$:8' \
    'ROOK OPTION \(Y/N\)\? *$:n' '^DIFFICULTY LEVEL \(1,2,3,4,5,6,7,8,9\)\? *$:9'; do
    answer="${question##*:}"
    tt_wait_for s "${question%:*}" || return 1
    tt send-keys -t s "$answer"
  done
  tt_wait_for s '^GAME: +1  ROUND:' || return 1
  if [[ "$(tt_line s 1)" == *"PLAYER: WHITE"* ]]; then
    tt_wait_for s '^ {28}YOUR MOVE\? ' || return 1
    tt_wait_caret s '^ {28}YOUR MOVE\? $' || return 1
    tt send-keys -t s 1 1
  fi
}

# Level 9 at the start of a 6 x 8 game thinks for far longer than a minute;
# with --think=2 BLACK answers. A limit out of range is refused before the
# terminal is touched.
test_think_limit_lets_level_nine_answer() {
  fresh_files
  tt_shell s || return 1
  tt_run s "$BIN --think=0"
  tt_wait_for s 'korvaldo: --think="0" is not a number of seconds: it takes a whole number from 1 to 3600' ||
    return 1
  tt_wait_for s '^EXIT=2$' || return 1
  tt send-keys -t s clear Enter
  level_nine_on_six_by_eight "$GAME --think=2" || return 1
  local deadline=$((SECONDS + 20))
  local line
  until line="$(tt_line s 22)" && [[ "${line:28}" =~ ^[1-6],[1-8] ]]; do
    ((SECONDS < deadline)) || { tt_fail "no move from level 9"; tt_dump s; return 1; }
    sleep 0.1
  done
  quit_game
}

# After 10 s of thinking, the line of the side that is not thinking says how
# to end the think, and Esc brings the question in its place. Level 9 at the
# start of a 6 x 8 game thinks for far longer (two threads, to share the
# machine; a limit in case Esc is lost).
test_long_think_says_how_to_end_it() {
  fresh_files
  tt_shell s || return 1
  level_nine_on_six_by_eight "KORVALDO_THREADS=2 $GAME --think=60" || return 1
  tt_wait_for s 'PLAYER: BLACK' || return 1
  local from
  from="$(date +%s%N)"
  # On six rows WHITE's message line is screen line 3.
  tt_wait_for s '^ {28}ESC: PLAY THE BEST MOVE SO FAR *$' 20 || return 1
  local waited=$((($(date +%s%N) - from) / 1000000))
  ((waited >= 9500)) || { tt_fail "the notice came after $waited ms"; return 1; }
  tt send-keys -t s Escape
  tt_wait_for s '^ {28}ACCEPT CURRENT BEST MOVE \(Y/N\)\? *$' || return 1
  tt send-keys -t s y
  local deadline=$((SECONDS + 10)) line
  until line="$(tt_line s 22)" && [[ "${line:28}" =~ ^[1-6],[1-8] ]]; do
    ((SECONDS < deadline)) || { tt_fail "no move after Esc"; tt_dump s; return 1; }
    sleep 0.1
  done
  quit_game
}

# Without a terminal the game says so and ends, and takes no lock: it leaves
# no KORVALDO.LCK in the folder.
test_no_terminal_takes_no_lock() {
  local dir="$TT_DIR/no-terminal"
  mkdir -p "$dir"
  tt_shell s || return 1
  tt_run s "cd '$dir' && $BIN </dev/null"
  tt_wait_for s '^korvaldo: KORVALDO needs a terminal' || return 1
  tt_wait_for s '^EXIT=1$' || return 1
  [[ ! -e "$dir/KORVALDO.LCK" ]] || { tt_fail "KORVALDO.LCK was left behind"; return 1; }
}

# Ctrl-C where no quit question can be asked ends the program cleanly: on
# the title screen, in the instructions, and on the size message of a
# terminal too small (there with the game saved, as SIGTERM saves it). In a
# game it opens the quit question.
test_ctrl_c_ends_the_program_or_asks_to_quit() {
  fresh_files
  tt_shell s || return 1
  tt_run s "$GAME"
  tt_wait_for s 'PRESS SPACE BAR TO BEGIN' || return 1
  tt send-keys -t s C-c
  tt_wait_for s '^EXIT=0$' || return 1
  tt_expect_restored s || return 1

  tt send-keys -t s clear Enter
  start_game "$GAME" || return 1
  tt_wait_for s 'NO\. OF BOARD ROWS \(4,5,6\)\? *$' || return 1
  tt send-keys -t s F5
  tt_wait_for s 'INSTRUCTIONS' || return 1
  tt send-keys -t s C-c
  tt_wait_for s '^EXIT=0$' || return 1
  tt_expect_restored s || return 1

  tt send-keys -t s clear Enter
  fresh_files
  start_game "$GAME" || return 1
  answer_setup || return 1
  place_white || return 1
  tt_wait_for s '^ {28}YOUR MOVE\? ' 20 || return 1
  tt send-keys -t s C-c
  tt_wait_for s 'QUIT\?' || return 1
  tt send-keys -t s n
  tt_wait_for s '^ {28}YOUR MOVE\? ' || return 1
  tt resize-window -t s -x 80 -y 24
  tt_wait_for s 'needs a terminal of 80 x 25' || return 1
  tt send-keys -t s C-c
  tt_wait_for s '^EXIT=0$' || return 1
  tt resize-window -t s -x 80 -y 25
  tt_expect_restored s || return 1
  [[ -s "$TT_DIR/KORVALDO.TMP" ]] || { tt_fail "the game was not saved"; return 1; }
}

# An option the game does not have is refused by name before the terminal is
# touched, and is not scanned for letters: no game starts (silent, without
# the mouse, as --mono --seed=3 would give).
test_unknown_option_is_refused() {
  fresh_files
  tt_shell s || return 1
  local word
  for word in "--mono --seed=3:--mono" "-think=5:-think=5" "S --THINK=5:--THINK=5"; do
    tt send-keys -t s clear Enter
    tt_wait_for s '^\$ *$' || return 1
    tt_run s "$BIN ${word%:*}"
    tt_wait_for s "^korvaldo: unknown option '${word##*:}'; see korvaldo --help\$" || return 1
    tt_wait_for s '^EXIT=2$' || return 1
    [[ "$(tt_flag s '#{alternate_on}')" == 0 ]] || { tt_fail "the game took the screen"; return 1; }
  done
}

# The board's lines of a 4 x 6 game, columns 29 to 58, without the blanks
# that end them.
board_4x6() { tt capture-pane -p -t s | sed -n '8,19p' | cut -c29-58 | sed 's/ *$//'; }

# The board a 4 x 6 game shows at WHITE's first prompt: every square blank,
# but for BLACK's piece ("O" in ASCII) when BLACK placed it on ROW,COL (none:
# an empty board); with "numbered", each empty square of the left column
# shows its row in its top-left corner and each empty square of the bottom
# row its column in its bottom-right corner.
expected_4x6() {
  local numbered=$1 black=$2 lines=() r c i
  for ((i = 0; i < 12; i++)); do lines[i]="$(printf '%30s' '')"; done
  put() { lines[$1]="${lines[$1]:0:$2}$3${lines[$1]:$(($2 + 1))}"; }
  if [[ -n "$black" ]]; then put $((3 * (${black%,*} - 1) + 1)) $((5 * (${black#*,} - 1) + 2)) O; fi
  if [[ "$numbered" == numbered ]]; then
    for r in 1 2 3 4; do [[ "$black" == "$r,1" ]] || put $((3 * (r - 1))) 0 "$r"; done
    for c in 1 2 3 4 5 6; do [[ "$black" == "4,$c" ]] || put 11 $((5 * (c - 1) + 4)) "$c"; done
  fi
  printf '%s\n' "${lines[@]}" | sed 's/ *$//'
}

# same_4x6 KIND BLACK BOARD WHAT: BOARD is the 4 x 6 board expected_4x6 KIND
# gives with BLACK's piece on BLACK; else WHAT fails, with the difference.
same_4x6() {
  [[ "$3" == "$(expected_4x6 "$1" "$2")" ]] && return 0
  {
    tt_fail "$4 (BLACK on '$2')"
    diff <(expected_4x6 "$1" "$2") <(echo "$3")
  } >&2
  return 1
}

# By default the board carries the numbers a move is typed with; the same
# game resumed with --plain-board shows the board without them, square for
# square as it was drawn before them. ASCII glyphs, so that a board's
# columns are its bytes.
test_plain_board_draws_the_board_without_numbers() {
  fresh_files
  tt_shell s || return 1
  start_game "LC_ALL=C $GAME" || return 1
  answer_setup || return 1
  tt_wait_for s '^ {28}YOUR MOVE\? ' 20 || return 1
  # BLACK's placement, when BLACK opened, on its message line (line 20).
  local black="" line
  line="$(tt_line s 20)"
  [[ "${line:28:4}" =~ ^[1-4],[1-6]\ *$ ]] && black="${line:28:3}"
  local numbered plain
  numbered="$(board_4x6)"
  quit_game || return 1
  same_4x6 numbered "$black" "$numbered" "the board's numbers" || return 1

  tt send-keys -t s clear Enter
  start_game "LC_ALL=C $GAME --plain-board" || return 1
  answer_level || return 1
  tt_wait_for s '^ {28}YOUR MOVE\? ' 20 || return 1
  plain="$(board_4x6)"
  quit_game || return 1
  same_4x6 plain "$black" "$plain" "--plain-board does not draw the plain board"
}

# The cases named on the command line, or every test_ function above (CMake
# makes a test of each one too).
all_tests=("$@")
if ((${#all_tests[@]} == 0)); then
  mapfile -t all_tests < <(declare -F | awk '{print $3}' | sed -n 's/^test_//p')
fi

failed=0
for name in "${all_tests[@]}"; do
  tt_next_server
  if "test_$name"; then
    echo "ok   $name"
  else
    echo "FAIL $name"
    failed=1
  fi
  remote_done
done
exit "$failed"
