#!/usr/bin/env bash
# Faults the real program must survive, in tmux, each checked by what the
# player keeps: a read-only directory, a full disk and a file size limit (the
# previous files stay whole and the game goes on); SIGTERM, SIGHUP, SIGQUIT and a closed terminal
# in the middle of a game (the game is saved and the next run resumes it);
# Ctrl-\ typed at a prompt (nothing happens); SIGKILL
# at random moments (every data file is whole afterwards); the terminal
# resized below 80 x 25 and back (the game goes on and the screen is whole);
# no sound device, no sound server and no mouse (a seeded game plays the same).
# CHECK is korvaldo_data_check, which reads the data files as the game does.
#
# Usage: fault_tests.sh GAME CHECK [TEST...]   (no TEST: all of them)
# Exit status 77 (skipped) when tmux is missing, or when a test cannot make
# the fault it needs here (a read-only or a full file system).
set -uo pipefail

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: skipping the fault tests"
  exit 77
fi
[[ $# -ge 2 && -x "$1" && -x "$2" ]] || { echo "usage: $0 GAME CHECK [TEST...]" >&2; exit 2; }
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
GAME="$(absolute "$1")"
CHECK="$(absolute "$2")"
shift 2
# shellcheck source=../terminal/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../terminal/lib.sh"

SKIP=77
MOUNTS=()
fault_cleanup() {
  local m
  for m in "${MOUNTS[@]}"; do umount -l "$m" 2>/dev/null; done
  chmod -R u+w "$TT_DIR" 2>/dev/null
  tt_cleanup
}
trap fault_cleanup EXIT

# settings DIR WHITE BLACK DELAY LEVEL: a settings file laid out as the game
# writes it (player kinds 1 human, 2 computer; the pace delay in seconds, as
# .1 to 9.9).
settings() {
  printf '%-14s%-14s%-14s%s\r\n 0 \r\n 7             4             2             3 \r\n' \
    " $2 " " $3 " " $4 " " $5 " >"$1/KORVALDO.SET"
}

# The game's command with DIR as its current directory (no blanks in DIR).
game_command() {
  local dir="$1"
  shift
  echo "env -C $dir $GAME $*"
}

# pass_title SESSION: past the title screen; its prompt shows once the keys
# typed before it are dropped.
pass_title() {
  tt_wait_for "$1" 'PRESS SPACE BAR TO BEGIN' 10 || return 1
  tt send-keys -t "$1" Space
}

# answer SESSION REGEX KEY: waits for the question and its caret (right after
# it when REGEX ends in " *$"), then answers it.
answer() {
  tt_wait_for "$1" "$2" 10 || return 1
  local caret="$2"
  [[ "$caret" == *' *$' ]] && caret="${caret% \*\$} \$"
  tt_wait_caret "$1" "$caret" || return 1
  tt send-keys -t "$1" "$3"
}

answer_setup() {
  answer "$1" 'NO\. OF BOARD ROWS \(4,5,6\)\? *$' 4 || return 1
  answer "$1" 'NO\. OF BOARD COLS \(6,7,8\)\? *$' 6 || return 1
  answer "$1" 'ROOK OPTION \(Y/N\)\? *$' n || return 1
  answer "$1" '^DIFFICULTY LEVEL \(1,2,3,4,5,6,7,8,9\)\? *$' "${2:-1}"
}

answer_level() { answer "$1" '^DIFFICULTY LEVEL \(1,2,3,4,5,6,7,8,9\)\? *$' "${2:-1}"; }

# WHITE's move prompt, and BLACK's message line on a 4-row board (where the
# computer's search shows its evaluation count when BLACK thinks).
WHITE_PROMPT='^ {28}YOUR MOVE\? '
WHITE_CARET='^ {28}YOUR MOVE\? $'
BLACK_LINE=20

# quit SESSION: F1, then Y; the program ends with status 0.
quit() {
  tt send-keys -t "$1" F1
  tt_wait_for "$1" 'QUIT\?' || return 1
  tt send-keys -t "$1" y
  tt_wait_for "$1" '^EXIT=0$' 10
}

# next_game SESSION: a key at "PRESS ANY KEY FOR NEXT GAME" once its
# countdown shows: the keys typed before it are dropped.
next_game() {
  tt_wait_for "$1" 'PRESS ANY KEY FOR NEXT GAME +[0-9]+' 20 || return 1
  tt send-keys -t "$1" Space
}

# no_saved_game DIR LISTING: reports a saved game missing after a quit, with
# what the folder and the end of its record hold.
no_saved_game() {
  tt_fail "no saved game in $1"
  echo "$2" >&2
  ls -la "$1" >&2
  tail -n 5 "$1/KORVALDO.LOG" >&2 2>/dev/null
}

# check DIR: what the data files hold; fails unless every file there is whole.
check() {
  local out
  out="$("$CHECK" "$1")" || { tt_fail "a data file is not whole in $1:"; echo "$out" >&2; return 1; }
  echo "$out"
}

# A square for WHITE's placement that BLACK's placement did not take: "row col".
free_square() {
  if [[ "$(tt_line "$1" "$BLACK_LINE")" == *"2,3"* ]]; then echo "3 4"; else echo "2 3"; fi
}

# play_white SESSION: WHITE places its piece by keys; waits for the move text.
play_white() {
  tt_wait_for "$1" "$WHITE_PROMPT" 20 || return 1
  tt_wait_caret "$1" "$WHITE_CARET" || return 1
  local square
  read -r -a square <<<"$(free_square "$1")"
  tt send-keys -t "$1" "${square[0]}" "${square[1]}"
  tt_wait_for "$1" "^ {28}${square[0]},${square[1]} *\$" || return 1
}

# make_saved_files DIR: a run that quits at WHITE's first move prompt of a
# 4 x 6 game (WHITE at the keyboard, BLACK the computer), leaving the saved
# game, the totals and the settings as a quit leaves them.
make_saved_files() {
  mkdir -p "$1"
  settings "$1" 1 2 .1 1
  tt_shell first || return 1
  tt_run first "$(game_command "$1" S)"
  pass_title first || return 1
  answer_setup first || return 1
  tt_wait_for first "$WHITE_PROMPT" 20 || return 1
  quit first || return 1
  tt kill-session -t first
  local files
  files="$(check "$1")"
  grep -q '^KORVALDO.TMP complete' <<<"$files" || { no_saved_game "$1" "$files"; return 1; }
}

# The saved game a check reported: "side move round".
saved_turn() {
  sed -n 's/^KORVALDO.TMP complete side=\([0-9]*\) move=\([0-9]*\) round=\([0-9]*\).*/\1 \2 \3/p'
}

# ---------------------------------------------------------------------------

# The files of a run that quit in the middle of a game lie in a directory
# that cannot be written. The next run resumes the game, WHITE resigns (the
# totals cannot be written, the saved game cannot be removed), the next game
# is set up and quit: every write fails, the game says so, and the files are
# as they were.
test_read_only_directory() {
  make_saved_files "$TT_DIR/first" || return 1
  # No lock file either: none can be made there, and the game plays unlocked.
  rm -f "$TT_DIR/first/KORVALDO.LCK"
  local dir="$TT_DIR/ro"
  mkdir -p "$dir"
  if ((EUID == 0)); then
    mount -t tmpfs -o size=1m tmpfs "$dir" 2>/dev/null || { echo "cannot mount a file system here"; return $SKIP; }
    MOUNTS+=("$dir")
    cp "$TT_DIR"/first/KORVALDO.* "$dir"/
    mount -o remount,ro "$dir" 2>/dev/null || { echo "cannot make a file system read-only here"; return $SKIP; }
  else
    cp "$TT_DIR"/first/KORVALDO.* "$dir"/
    chmod a-w "$dir"
  fi
  if touch "$dir/probe" 2>/dev/null; then
    rm -f "$dir/probe"
    echo "cannot make a read-only directory here"
    return $SKIP
  fi

  tt_shell s || return 1
  tt_run s "$(game_command "$dir" S)"
  pass_title s || return 1
  answer_level s || return 1
  tt_wait_for s "$WHITE_PROMPT" 20 || return 1
  tt_wait_for s 'CANNOT WRITE KORVALDO\.(TMP|LOG): (READ-ONLY FILE SYSTEM|PERMISSION DENIED)' || return 1
  tt_wait_caret s "$WHITE_CARET" || return 1
  tt send-keys -t s R
  answer s 'RESIGN \(Y/N\)\? *$' y || return 1
  tt_wait_for s 'BLACK WINS GAME NUMBER 1' 10 || return 1
  tt_wait_for s 'PRESS ANY KEY FOR NEXT GAME' 20 || return 1
  tt_wait_for s 'MATCHES: TIE: +0  WHITE: +0  BLACK: +1' || return 1
  next_game s || return 1
  answer_setup s || return 1
  tt_wait_for s '^GAME: +2  ROUND:' 20 || return 1
  quit s || return 1
  tt_expect_restored s || return 1
  diff -r "$TT_DIR/first" "$dir" >&2 || { tt_fail "the files in the read-only directory changed"; return 1; }
}

# The files of a run that quit in the middle of a game lie on a file system
# that is full. The next run resumes the game, says that it cannot write,
# and the quit writes the saved game, the totals and the settings: each write
# fails and the previous file survives whole. (That the game goes on after a write failed on a full disk
# is shown in file_faults_test.cpp.)
test_full_disk() {
  ((EUID == 0)) || { echo "only root can mount a small file system"; return $SKIP; }
  make_saved_files "$TT_DIR/first" || return 1
  local dir="$TT_DIR/full"
  mkdir -p "$dir"
  mount -t tmpfs -o size=64k tmpfs "$dir" 2>/dev/null || { echo "cannot mount a file system here"; return $SKIP; }
  MOUNTS+=("$dir")
  cp "$TT_DIR"/first/KORVALDO.* "$dir"/
  dd if=/dev/zero of="$dir/filler" bs=1k 2>/dev/null
  if printf 'x' >"$dir/probe" 2>/dev/null; then
    echo "cannot fill the file system here"
    return $SKIP
  fi
  rm -f "$dir/probe"

  tt_shell s || return 1
  tt_run s "$(game_command "$dir" S)"
  pass_title s || return 1
  answer_level s || return 1
  tt_wait_for s "$WHITE_PROMPT" 20 || return 1
  tt_wait_for s 'MATCHES: TIE: +0  WHITE: +0  BLACK: +0' || return 1
  tt_wait_for s 'CANNOT WRITE KORVALDO\.(TMP|LOG): NO SPACE LEFT ON DEVICE' || return 1
  quit s || return 1
  tt_expect_restored s || return 1
  rm -f "$dir/filler"
  # The record of the games may still grow inside its last block: it keeps
  # what it held, and the other files are as they were.
  diff -r -x KORVALDO.LOG "$TT_DIR/first" "$dir" >&2 || { tt_fail "a previous file did not survive the full disk"; return 1; }
  cmp -n "$(wc -c <"$TT_DIR/first/KORVALDO.LOG")" "$TT_DIR/first/KORVALDO.LOG" "$dir/KORVALDO.LOG" >&2 ||
    { tt_fail "the record of the games lost what it held"; return 1; }
}

# A file size limit of one block (ulimit -f 1): the saved game outgrows it,
# and so does the record of the games, which is near it already. The game
# goes on past the failed writes and says so, and a quit ends it cleanly:
# status 0, the terminal restored, no temporary file.
test_file_size_limit() {
  local dir="$TT_DIR/limit"
  mkdir -p "$dir"
  settings "$dir" 1 2 .1 1
  # Two notes to show whichever side opens: the one the line of the side not
  # to move keeps while WHITE's prompt waits comes at WHITE's first turn.
  head -c 1000 /dev/zero | tr '\0' 'x' >"$dir/KORVALDO.LOG"
  printf '\r\n' >>"$dir/KORVALDO.LOG"
  tt_shell s || return 1
  tt_run s "ulimit -f 1; $(game_command "$dir" S)"
  pass_title s || return 1
  answer_setup s || return 1
  tt_wait_for s "$WHITE_PROMPT" 20 || return 1
  tt_wait_for s 'CANNOT WRITE KORVALDO\.(TMP|LOG): FILE TOO LARGE' 5 || return 1
  quit s || return 1
  tt_expect_restored s || return 1
  local files
  files="$("$CHECK" "$dir")"
  grep -q '^temporary 0$' <<<"$files" || { tt_fail "temporary files left: $files"; return 1; }
}

# interrupt_mid_game HOW: a computer-only match is stopped in the middle of
# a game by SIGTERM, SIGHUP or closing its terminal (HOW = TERM, HUP or
# closed); the game, the totals and the settings are saved whole, and the
# next run resumes the same turn.
interrupt_mid_game() {
  local how="$1" dir="$TT_DIR/$1"
  mkdir -p "$dir"
  settings "$dir" 2 2 .5 1
  tt_shell s || return 1
  if [[ "$how" == closed ]]; then
    tt new-window -d -t s: -n game -c "$dir" \
      "sh -c 'echo \$\$ > $TT_DIR/pid; exec env TERM=$TT_TERM LANG=$TT_LANG LC_ALL=$TT_LANG $GAME S'"
    local target=s:game
  else
    tt_run_pid s "$TT_DIR/pid" "$(game_command "$dir" S)" || return 1
    local target=s
  fi
  pass_title "$target" || return 1
  answer "$target" 'ROOK OPTION \(Y/N\)\? *$' n || return 1
  answer_level "$target" || return 1
  tt_wait_for "$target" 'MOVE: +([3-9]|[1-9][0-9])  PLAYER' 30 || return 1
  sleep "0.$((RANDOM % 10))"
  local pid
  pid="$(cat "$TT_DIR/pid")"
  case "$how" in
    closed)
      tt kill-window -t s:game
      tt_wait_gone "$pid" 10 || return 1
      ;;
    *)
      kill -"$how" "$pid"
      tt_wait_for s '^EXIT=0$' 10 || return 1
      tt_expect_restored s || return 1
      ;;
  esac

  local files turn
  files="$(check "$dir")" || return 1
  grep -q '^KORVALDO.SCR complete' <<<"$files" || { tt_fail "no totals saved"; return 1; }
  grep -q '^KORVALDO.SET complete players=2,2' <<<"$files" || { tt_fail "no settings saved"; return 1; }
  turn="$(saved_turn <<<"$files")"
  [[ -n "$turn" ]] || { tt_fail "no game saved: $files"; return 1; }
  local side move round player
  read -r side move round <<<"$turn"
  player=WHITE
  ((side == 2)) && player=BLACK

  # The new session first: killing the last one ends the tmux server, and a
  # session started while it shuts down fails.
  tt_shell again || return 1
  tt kill-session -t s
  tt_run again "$(game_command "$dir" S)"
  pass_title again || return 1
  answer_level again || return 1
  tt_wait_for again "^GAME: +1  ROUND: +$round  MOVE: +$move  PLAYER: $player" 10 || return 1
  quit again
}

test_sigterm_saves_and_resumes() { interrupt_mid_game TERM; }
test_sighup_saves_and_resumes() { interrupt_mid_game HUP; }
test_sigquit_saves_and_resumes() { interrupt_mid_game QUIT; }
test_closed_terminal_saves_and_resumes() { interrupt_mid_game closed; }

# Ctrl-\ at WHITE's move prompt, alone and inside pasted text, is no key and
# no signal: the game goes on at the same prompt, and a quit ends it cleanly.
test_ctrl_backslash_does_nothing() {
  local dir="$TT_DIR/ctrl"
  mkdir -p "$dir"
  settings "$dir" 1 2 .1 1
  tt_shell s || return 1
  tt_run_pid s "$TT_DIR/pid" "$(game_command "$dir" S)" || return 1
  pass_title s || return 1
  answer_setup s || return 1
  tt_wait_for s "$WHITE_PROMPT" 20 || return 1
  tt_wait_caret s "$WHITE_CARET" || return 1
  tt send-keys -t s 'C-\'
  tt send-keys -t s -l $'\x1c\x1cx\x1c'
  tt send-keys -t s 'C-\'
  # A digit typed after them shows at the prompt once the game has read
  # past them; Backspace takes it back.
  tt send-keys -t s 2
  tt_wait_for s "$WHITE_PROMPT"'2 *$' 5 || return 1
  kill -0 "$(cat "$TT_DIR/pid")" 2>/dev/null || { tt_fail "Ctrl-\\ ended the game"; tt_dump s; return 1; }
  tt_screen s | grep -q '^EXIT=' && { tt_fail "Ctrl-\\ ended the game"; tt_dump s; return 1; }
  tt send-keys -t s BSpace
  tt_wait_caret s "$WHITE_CARET" 5 || return 1
  quit s || return 1
  tt_expect_restored s
}

# dead PID [SECONDS]: waits until the process is gone or a zombie for tmux to reap.
dead() {
  local deadline=$((SECONDS + ${2:-5}))
  while kill -0 "$1" 2>/dev/null && ! grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null; do
    ((SECONDS < deadline)) || { tt_fail "process $1 is still running"; return 1; }
    sleep 0.05
  done
}

# kill_trials LANE DEADLINE: runs of a computer-only match in the lane's own
# directory, each killed at a random moment, some of them while a SIGTERM's
# saving is under way; after every kill each data file must be whole, and the
# totals never fall. Writes "trials failures killed-while-saving" to
# lane-LANE.
kill_trials() {
  local lane="$1" deadline="$2" dir="$TT_DIR/kill-$1" pidfile="$TT_DIR/pid-$1"
  local trials=0 failures=0 saving=0 games=0 now session="k$1"
  mkdir -p "$dir"
  settings "$dir" 2 2 .1 1
  tt new-session -d -s "$session" -x 80 -y 25 -c "$dir" sh
  while ((SECONDS < deadline && trials < 15)); do
    trials=$((trials + 1))
    rm -f "$pidfile"
    tt new-window -d -t "$session:" -n game -c "$dir" \
      "sh -c 'echo \$\$ > $pidfile; exec env TERM=$TT_TERM LANG=$TT_LANG LC_ALL=$TT_LANG $GAME S'"
    # A run that does not reach its first turn is killed all the same.
    first_turn "$session" "" >/dev/null 2>&1
    sleep "$((RANDOM % 3)).$((RANDOM % 10))"
    local pid
    pid="$(cat "$pidfile")"
    if ((RANDOM % 2)); then
      kill -TERM "$pid"
      sleep "0.0$((RANDOM % 2))$((RANDOM % 10))"
      kill -KILL "$pid" 2>/dev/null && saving=$((saving + 1))
    else
      kill -KILL "$pid"
    fi
    dead "$pid" || failures=$((failures + 1))
    tt kill-window -t "$session:game" 2>/dev/null
    local out
    if ! out="$(check "$dir" 2>&1)"; then
      echo "lane $lane, trial $trials:" >&2
      echo "$out" >&2
      failures=$((failures + 1))
      continue
    fi
    now="$(sed -n 's/^KORVALDO.SCR complete.* games=\([0-9]*\)$/\1/p' <<<"$out")"
    if ((${now:-0} < games)); then
      tt_fail "lane $lane, trial $trials: the totals fell from $games to $now"
      failures=$((failures + 1))
    fi
    games="${now:-0}"
  done
  tt kill-session -t "$session"
  echo "$trials $failures $saving $("$CHECK" "$dir" | sed -n 's/^temporary //p')" >"$TT_DIR/lane-$lane"
}

# run_lanes LANES SECONDS FUNCTION PREFIX: FUNCTION LANE DEADLINE in LANES
# lanes side by side, each writing four counts to $TT_DIR/PREFIX-LANE; their
# sums are left in LANE_SUMS.
LANE_SUMS=()
run_lanes() {
  local lanes=$1 deadline=$((SECONDS + $2)) lane a b c d
  tt_shell s || return 1  # keeps the server up between the lanes' windows
  for ((lane = 1; lane <= lanes; lane++)); do "$3" "$lane" "$deadline" & done
  wait
  LANE_SUMS=(0 0 0 0)
  for ((lane = 1; lane <= lanes; lane++)); do
    [[ -s "$TT_DIR/$4-$lane" ]] || { tt_fail "lane $lane did not finish"; return 1; }
    read -r a b c d <"$TT_DIR/$4-$lane"
    LANE_SUMS=($((LANE_SUMS[0] + a)) $((LANE_SUMS[1] + b)) $((LANE_SUMS[2] + c)) $((LANE_SUMS[3] + d)))
  done
}

# label: soak
test_sigkill_leaves_whole_files() {
  run_lanes 6 50 kill_trials lane || return 1
  local trials=${LANE_SUMS[0]} failures=${LANE_SUMS[1]} saving=${LANE_SUMS[2]} leftover=${LANE_SUMS[3]}
  echo "SIGKILL: $trials trials ($saving killed after a SIGTERM, before it ended), $failures failed;" \
    "$leftover temporary files left by unfinished replacements"
  ((trials >= 30)) || { tt_fail "only $trials trials ran"; return 1; }
  ((failures == 0))
}

# start_in_lane SESSION DIR PIDFILE: the game in a new window "game" of the
# session, its process id in PIDFILE.
start_in_lane() {
  rm -f "$3"
  tt new-window -d -t "$1:" -n game -c "$2" \
    "sh -c 'echo \$\$ > $3; exec env TERM=$TT_TERM LANG=$TT_LANG LC_ALL=$TT_LANG $GAME S'"
}

# first_turn SESSION RESUMING: past the title screen and the questions of a
# computer-only match up to its first turn line, which it prints. A game
# being resumed must not ask its rook option. Space goes once the title's
# prompt shows, each answer once its question's caret does, and the next
# look waits until the question is answered.
first_turn() {
  local target="$1:game" screen until=$((SECONDS + 20)) question caret key title=0
  while ((SECONDS < until)); do
    screen="$(tt_screen "$target")"
    question=""
    if grep -Eq '^GAME: +[0-9]+  ROUND:' <<<"$screen"; then
      grep -E '^GAME: +[0-9]+  ROUND:' <<<"$screen"
      return 0
    elif ((title == 0)) && grep -q 'PRESS SPACE BAR TO BEGIN' <<<"$screen"; then
      tt send-keys -t "$target" Space
      title=1
    elif grep -Eq 'ROOK OPTION \(Y/N\)\? *$' <<<"$screen"; then
      [[ "$2" == 1 ]] && { tt_fail "a resumed game asked its rook option"; return 1; }
      question='ROOK OPTION \(Y/N\)\? *$' caret='ROOK OPTION \(Y/N\)\? $' key=n
    elif grep -Eq '^DIFFICULTY LEVEL \(.*\)\? *$' <<<"$screen"; then
      question='^DIFFICULTY LEVEL \(.*\)\? *$' caret='^DIFFICULTY LEVEL \(.*\)\? $' key=1
    fi
    if [[ -n "$question" ]]; then
      tt_wait_caret "$target" "$caret" 10 || return 1
      tt send-keys -t "$target" "$key"
      tt_wait_not "$target" "$question" 10 || return 1
    fi
    sleep 0.03
  done
  tt_fail "no first turn"
  tt_dump "$1:game"
  return 1
}

# resume_lane LANE DEADLINE: a computer-only match in the lane's own
# directory, started and killed by SIGKILL at a random moment, again and
# again. Before each start the files must be whole; each start must resume
# the saved game at its saved turn and show the saved totals; the totals
# never fall and grow by at most the one game a run can finish. A last start
# after the last kill resumes too, and its quit leaves no temporary file.
# Writes "kills resumed failures games-finished" to result-LANE.
resume_lane() {
  local lane="$1" deadline="$2" dir="$TT_DIR/resume-$1" pidfile="$TT_DIR/rpid-$1" session="r$1"
  local kills=0 resumed=0 failures=0 last=19 final=0
  mkdir -p "$dir"
  settings "$dir" 2 2 .3 1
  printf ' 3             12            4 \r\n' >"$dir/KORVALDO.SCR"
  tt new-session -d -s "$session" -x 80 -y 25 -c "$dir" sh
  while ((failures == 0)); do
    ((SECONDS < deadline && kills < 16)) || final=1
    local files turn totals line
    if ! files="$(check "$dir" 2>&1)"; then
      echo "lane $lane after $kills kills: $files" >&2
      failures=$((failures + 1))
      break
    fi
    turn="$(saved_turn <<<"$files")"
    totals="$(sed -n 's/^KORVALDO.SCR complete tie=\([0-9]*\) white=\([0-9]*\) black=\([0-9]*\).*/\1 \2 \3/p' <<<"$files")"
    local t=0 w=0 b=0 side move round player
    [[ -n "$totals" ]] && read -r t w b <<<"$totals"
    if ((t + w + b < last || t + w + b > last + 1)); then
      tt_fail "lane $lane after $kills kills: $((t + w + b)) games counted, $last before"
      failures=$((failures + 1))
      break
    fi
    last=$((t + w + b))

    start_in_lane "$session" "$dir" "$pidfile"
    if ! line="$(first_turn "$session" "$([[ -n "$turn" ]] && echo 1)")"; then
      failures=$((failures + 1))
      break
    fi
    if [[ -n "$turn" ]]; then
      read -r side move round <<<"$turn"
      player=WHITE
      ((side == 2)) && player=BLACK
      if ! grep -Eq "^GAME: +1  ROUND: +$round  MOVE: +$move  PLAYER: $player" <<<"$line"; then
        tt_fail "lane $lane after $kills kills: '$line' does not resume move $move, round $round, $player"
        failures=$((failures + 1))
        break
      fi
      resumed=$((resumed + 1))
    fi
    if ! tt_screen "$session:game" | grep -Eq "^MATCHES: TIE: +$t  WHITE: +$w  BLACK: +$b"; then
      tt_fail "lane $lane after $kills kills: the totals are not $t, $w, $b"
      tt_dump "$session:game"
      failures=$((failures + 1))
      break
    fi
    ((final == 1)) && break

    sleep "$((RANDOM % 2)).$((RANDOM % 10))$((RANDOM % 10))"
    # A game is in progress unless its result is shown; the saved game is
    # removed as the result is shown, once the record holds the result.
    local pid playing=1
    pid="$(cat "$pidfile")"
    tt_screen "$session:game" | grep -q 'GAME NUMBER [0-9]* IN' && playing=0
    kill -KILL "$pid"
    dead "$pid" || failures=$((failures + 1))
    tt kill-window -t "$session:game" 2>/dev/null
    kills=$((kills + 1))
    files="$("$CHECK" "$dir")"
    if ((playing == 1)) && ! grep -q '^KORVALDO.TMP complete' <<<"$files" &&
      ! tail -n 1 "$dir/KORVALDO.LOG" | grep -Eq 'GAME NUMBER [0-9]+ IN'; then
      tt_fail "lane $lane, kill $kills: the game in progress was lost"
      echo "$files" >&2
      failures=$((failures + 1))
    fi
  done
  if ((failures == 0)); then
    # F1 is off while a result is counted (and then an ordinary key that
    # starts the next game): press it until the quit prompt shows.
    local tries=0
    until tt_screen "$session:game" | grep -q 'QUIT?'; do
      ((tries++ < 20)) || { tt_fail "lane $lane: no quit prompt"; failures=$((failures + 1)); break; }
      tt send-keys -t "$session:game" F1
      tt_shows "$session:game" 'QUIT\?' 1 && break
    done
    tt send-keys -t "$session:game" y
    dead "$(cat "$pidfile")" 20 || { tt_dump "$session:game"; failures=$((failures + 1)); }
    local out
    out="$(check "$dir")" || failures=$((failures + 1))
    grep -q '^temporary 0$' <<<"$out" || { tt_fail "lane $lane: temporary files left: $out"; failures=$((failures + 1)); }
  fi
  tt kill-session -t "$session" 2>/dev/null
  echo "$kills $resumed $failures $((last - 19))" >"$TT_DIR/result-$lane"
}

# SIGKILL at random moments of a computer-only match, in lanes side by side:
# after every kill the next start resumes the game with its totals intact.
# label: soak
test_sigkill_resumes_the_game() {
  run_lanes 7 75 resume_lane result || return 1
  local kills=${LANE_SUMS[0]} resumed=${LANE_SUMS[1]} failures=${LANE_SUMS[2]} games=${LANE_SUMS[3]}
  echo "SIGKILL: $kills kills; $resumed starts resumed the killed game at its turn;" \
    "$games games finished and counted; $failures failed"
  ((kills >= 100)) || { tt_fail "only $kills kills ran"; return 1; }
  ((failures == 0))
}

# refused_start SESSION DIR TEXT: the game started in DIR ends at once with
# status 1, saying TEXT, and leaves the terminal as it was.
refused_start() {
  tt_run "$1" "$(game_command "$2" S)"
  tt_wait_for "$1" '^EXIT=1$' 10 || return 1
  tt_screen "$1" | grep -q "$3" || { tt_fail "the game did not say '$3'"; tt_dump "$1"; return 1; }
  tt_expect_restored "$1"
}

# Two games in one folder: the second says that one runs there and ends,
# leaving the terminal as it was; the first plays on and keeps its files.
# WHITE is played at the keyboard, so that the first game waits at its move
# prompt however slowly the test goes: a computer-only game could end before
# the quit, and a game that has ended leaves no saved game behind.
test_two_games_in_one_folder() {
  local dir="$TT_DIR/two"
  mkdir -p "$dir"
  settings "$dir" 1 2 .1 1
  tt_shell first || return 1
  tt_run first "$(game_command "$dir" S)"
  pass_title first || return 1
  answer_setup first || return 1
  tt_wait_for first "$WHITE_PROMPT" 20 || return 1

  tt_shell second || return 1
  refused_start second "$dir" 'already running in this folder' || return 1

  tt_screen first | grep -Eq "$WHITE_PROMPT" || { tt_fail "the first game stopped"; return 1; }
  quit first || return 1
  tt_expect_restored first || return 1
  local files
  files="$(check "$dir")"
  grep -q '^KORVALDO.TMP complete' <<<"$files" || { no_saved_game "$dir" "$files"; return 1; }

  # With the first game gone, the folder is free again.
  tt_run second "$(game_command "$dir" S)"
  pass_title second || return 1
  answer_level second || return 1
  tt_wait_for second '^GAME: +1  ROUND:' 10 || return 1
  quit second
}

# A directory where the lock file belongs: the game cannot lock the folder,
# so it does not start, says what is in the way, and leaves the terminal as
# it was; the folder's files are untouched.
test_directory_as_lock_file() {
  local dir="$TT_DIR/oddlock"
  mkdir -p "$dir/KORVALDO.LCK"
  settings "$dir" 2 2 .1 1
  cp "$dir/KORVALDO.SET" "$TT_DIR/oddlock.SET"
  tt_shell s || return 1
  refused_start s "$dir" 'KORVALDO.LCK is a directory' || return 1
  cmp -s "$dir/KORVALDO.SET" "$TT_DIR/oddlock.SET" || { tt_fail "the settings changed"; return 1; }
  [[ "$(ls "$dir")" == $'KORVALDO.LCK\nKORVALDO.SET' ]] || { tt_fail "files were written: $(ls "$dir")"; return 1; }
}

# The pane with its changing figures (clocks, counters) made alike, and
# blanks compared as blanks whatever their colours.
steady_screen() { tt_screen "$1" | sed -E 's/[0-9]+/#/g; s/ +/ /g; s/ $//'; }

# shrink_and_restore SESSION: the terminal goes below 80 x 25, shows the size
# message, and comes back; the screen must then be what it was.
shrink_and_restore() {
  local before after
  before="$(steady_screen "$1")"
  tt resize-window -t "$1" -x 60 -y 20
  tt_wait_for "$1" 'needs a terminal of 80 x 25' || return 1
  tt resize-window -t "$1" -x 80 -y 25
  tt_wait_for "$1" '^F1=QUIT' || return 1
  # The redraw may still be under way: it has a moment to finish.
  local tries=0
  until after="$(steady_screen "$1")" && [[ "$before" == "$after" ]]; do
    ((tries++ < 20)) || {
      tt_fail "the screen is not whole again"
      diff <(echo "$before") <(echo "$after") >&2
      return 1
    }
    sleep 0.05
  done
}

# The evaluation count of the computer's search in progress; a count wider
# than its picture stands after a "%".
evals() { tt_line "$1" "$BLACK_LINE" | sed -nE 's/^EVALS: *%?([0-9]+).*/\1/p'; }

# resize_during_the_search SESSION: the search shows a rising evaluation
# count after the terminal was small for a second; then Esc and Y play the
# best move found so far.
resize_during_the_search() {
  local first second
  first="$(evals "$1")"
  tt resize-window -t "$1" -x 60 -y 20
  tt_wait_for "$1" 'needs a terminal of 80 x 25' || return 1
  tt resize-window -t "$1" -x 80 -y 25
  tt_wait_for "$1" '^EVALS:' || return 1
  # The count goes on from where it was, within a moment.
  local tries=0
  until second="$(evals "$1")" && ((second > first)); do
    ((tries++ < 10)) || { tt_fail "the search did not go on: $first, then $second evaluations"; return 1; }
    sleep 0.05
  done
  tt_screen "$1" | grep -q 'needs a terminal' && { tt_fail "the size message stayed"; return 1; }
  tt send-keys -t "$1" Escape
  answer "$1" 'ACCEPT CURRENT BEST MOVE' y || return 1
  tt_wait_for "$1" 'PLAYER: WHITE' 10
}

# The terminal is resized below 80 x 25 and back at a set-up question, during
# the computer's search and at the human's move prompt: each goes on where it
# was, and the screen is whole again.
test_resize_mid_game() {
  settings "$TT_DIR" 1 2 .1 9
  tt_shell s || return 1
  tt_run s "KORVALDO_SEED=3 $(game_command "$TT_DIR" S)"
  pass_title s || return 1
  tt_wait_for s 'NO\. OF BOARD ROWS \(4,5,6\)\? *$' || return 1
  tt_wait_caret s 'NO\. OF BOARD ROWS \(4,5,6\)\? $' || return 1
  shrink_and_restore s || return 1
  answer_setup s 9 || return 1

  # Whichever comes first: WHITE's placement prompt, or BLACK's search at
  # level 9 for its placement.
  local prompted=0 searched=0 until=$((SECONDS + 30))
  while ((prompted == 0 || searched == 0)); do
    ((SECONDS < until)) || { tt_fail "no prompt or no search"; tt_dump s; return 1; }
    if ((prompted == 0)) && tt_screen s | grep -Eq "$WHITE_PROMPT"; then
      tt_wait_caret s "$WHITE_CARET" || return 1
      shrink_and_restore s || return 1
      play_white s || return 1
      prompted=1
    elif ((searched == 0)) && [[ -n "$(evals s)" ]]; then
      # A second of search first: a search started again by the resize
      # would then show fewer evaluations than before it.
      sleep 1
      resize_during_the_search s || return 1
      searched=1
    fi
    sleep 0.1
  done
  tt_wait_for s 'PLAYER: (WHITE|BLACK)' || return 1
  quit s || return 1
  tt_expect_restored s
}

# A seeded computer-only game played to its result with the sound on: with a
# sound device that plays nothing, with none, with no sound server, and with
# no mouse ("D", and a terminal that has none). Every run plays the same game.
test_no_sound_and_no_mouse() {
  local runs=(
    "device|SDL_AUDIODRIVER=dummy|"
    "no-device|SDL_AUDIODRIVER=none|"
    "no-server|SDL_AUDIODRIVER=pulseaudio PULSE_SERVER=unix:$TT_DIR/no-such-socket|"
    "no-mouse|SDL_AUDIODRIVER=dummy|D"
    "no-mouse-terminal|SDL_AUDIODRIVER=dummy TERM=vt100|"
  )
  local run name vars letters
  for run in "${runs[@]}"; do
    IFS='|' read -r name vars letters <<<"$run"
    mkdir -p "$TT_DIR/$name"
    settings "$TT_DIR/$name" 2 2 .1 1
    # shellcheck disable=SC2086  # vars is a list of assignments
    tt new-session -d -s "$name" -x 80 -y 25 -c "$TT_DIR/$name" \
      "env -i PATH='$PATH' HOME='$TT_DIR' TERM='$TT_TERM' LANG='$TT_LANG' LC_ALL='$TT_LANG' \
       KORVALDO_SEED=5 $vars $GAME $letters; echo EXIT=\$?; sleep 60"
  done
  for run in "${runs[@]}"; do pass_title "${run%%|*}" || return 1; done
  for run in "${runs[@]}"; do answer "${run%%|*}" 'ROOK OPTION \(Y/N\)\? *$' n || return 1; done
  for run in "${runs[@]}"; do answer_level "${run%%|*}" || return 1; done
  local reference="" board="" result
  for run in "${runs[@]}"; do
    name="${run%%|*}"
    tt_wait_for "$name" 'PRESS ANY KEY FOR NEXT GAME' 90 || return 1
    result="$(tt_line "$name" 22 | sed -E 's/\(TIME: *[0-9]+ SEC\)//; s/ +$//')"
    [[ "$result" == *"GAME NUMBER 1 IN"* ]] || { tt_fail "$name: no result: '$result'"; return 1; }
    if [[ -z "$reference" ]]; then
      reference="$result"
      board="$(tt_screen "$name" | sed -n '3,19p')"
    elif [[ "$result" != "$reference" ]]; then
      tt_fail "$name played another game: '$result', not '$reference'"
      return 1
    elif [[ "$name" != no-mouse-terminal && "$(tt_screen "$name" | sed -n '3,19p')" != "$board" ]]; then
      # (A terminal without colours draws the board in other characters.)
      tt_fail "$name ended on another board"
      return 1
    fi
    quit "$name" || return 1
  done
  echo "every run: $reference"
}

# The cases named on the command line, or every test_ function above. CMake
# makes a test of each test_ function too, labelled soak where the line above
# it reads "# label: soak".
all_tests=("$@")
if ((${#all_tests[@]} == 0)); then
  mapfile -t all_tests < <(declare -F | awk '{print $3}' | sed -n 's/^test_//p')
fi

status=0
for name in "${all_tests[@]}"; do
  tt_next_server
  "test_$name"
  result=$?
  if ((result == 0)); then
    echo "ok   $name"
  elif ((result == SKIP)); then
    echo "skip $name"
    ((status == 0)) && status=$SKIP
  else
    echo "FAIL $name"
    status=1
  fi
done
exit "$status"
