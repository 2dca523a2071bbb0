# shellcheck shell=bash
# Helpers for driving a program in tmux, sourced by the terminal tests.
#
# Each test gets its own tmux server, whose socket lives in a temporary
# working directory that is removed on exit. Panes are 80 x 25 and run a
# plain shell with TERM=xterm-256color (override with TT_TERM) and a UTF-8
# locale when there is one (TT_LANG), so that SGR mouse reports can be typed with
#   tt send-keys -t S -l $'\e[<0;10;5M'
# and the screen read back with tt_screen.
#
# Functions return non-zero on failure after printing why (and the pane).

TT_SERVERS=0
TT_DIR="$(mktemp -d "${TMPDIR:-/tmp}/korvaldo-terminal.XXXXXX")"
TT_SOCKET="$TT_DIR/tmux-0"
TT_TERM="${TT_TERM:-xterm-256color}"
TT_LANG=""
if locale -a 2>/dev/null | grep -qix 'c\.utf-\?8'; then TT_LANG="C.UTF-8"; fi

# How long a wait gives by default, in seconds: a wait ends as soon as what it
# looks for shows, so only a failing test pays for it, and a loaded machine
# (two cores running the whole test suite) gets its time.
TT_WAIT="${TT_WAIT:-15}"

tt() { tmux -S "$TT_SOCKET" -f /dev/null "$@"; }

# A fresh tmux server for the next test; the previous one is shut down.
tt_next_server() {
  tt kill-server >/dev/null 2>&1
  TT_SERVERS=$((TT_SERVERS + 1))
  TT_SOCKET="$TT_DIR/tmux-$TT_SERVERS"
}

tt_cleanup() {
  tt kill-server >/dev/null 2>&1
  rm -rf "$TT_DIR"
}
trap tt_cleanup EXIT

tt_fail() { echo "FAIL: $*" >&2; return 1; }

# Prints the pane's text, for a failure report.
tt_dump() {
  echo "--- pane $1 ---" >&2
  tt capture-pane -p -J -t "$1" >&2 2>/dev/null
  echo "---" >&2
}

# tt_shell SESSION [COLS ROWS]: a new detached session running a shell.
tt_shell() {
  # A session started while the server shuts down after its last session was
  # killed fails ("server exited unexpectedly"): try again on a fresh server.
  local try
  for try in 1 2 3; do
    tt new-session -d -s "$1" -x "${2:-80}" -y "${3:-25}" -c "$TT_DIR" \
      "env -i PATH='$PATH' HOME='$TT_DIR' TERM='$TT_TERM' LANG='$TT_LANG' LC_ALL='$TT_LANG' PS1='$ ' sh" \
      && break
    sleep 0.2
  done
  tt_wait_for "$1" '^\$' 5
}

# tt_run SESSION COMMAND: types the command into the shell; when it ends the
# shell prints "EXIT=<its exit status>".
tt_run() {
  tt send-keys -t "$1" -l "$2; echo EXIT=\$?"
  tt send-keys -t "$1" Enter
}

# tt_run_pid SESSION PIDFILE COMMAND: like tt_run, and the command's process
# id is written to PIDFILE (the command replaces a shell that wrote it).
tt_run_pid() {
  rm -f "$2"
  tt_run "$1" "sh -c 'echo \$\$ > $2; exec $3'"
  local deadline=$((SECONDS + 5))
  until [[ -s "$2" ]]; do
    ((SECONDS < deadline)) || { tt_fail "no process id in $2"; return 1; }
    sleep 0.05
  done
}

# The pane's text, wrapped lines joined.
tt_screen() { tt capture-pane -p -J -t "$1" 2>/dev/null; }

# Line ROW (1-based) of the pane.
tt_line() { tt capture-pane -p -t "$1" 2>/dev/null | sed -n "${2}p"; }

# tt_wait_for SESSION REGEX [SECONDS]: waits until the pane shows a match.
tt_wait_for() {
  local deadline=$((SECONDS + ${3:-$TT_WAIT}))
  until tt_screen "$1" | grep -Eq -- "$2"; do
    if ((SECONDS >= deadline)); then
      tt_fail "timed out waiting for /$2/"
      tt_dump "$1"
      return 1
    fi
    sleep 0.05
  done
}

# tt_shows SESSION REGEX [SECONDS]: like tt_wait_for, but quiet, for a wait
# whose running out is no failure.
tt_shows() {
  local deadline=$((SECONDS + ${3:-$TT_WAIT}))
  until tt_screen "$1" | grep -Eq -- "$2"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

# tt_wait_not SESSION REGEX [SECONDS]: waits until the pane no longer shows a match.
tt_wait_not() {
  local deadline=$((SECONDS + ${3:-$TT_WAIT}))
  while tt_screen "$1" | grep -Eq -- "$2"; do
    if ((SECONDS >= deadline)); then
      tt_fail "/$2/ stayed on the screen"
      tt_dump "$1"
      return 1
    fi
    sleep 0.05
  done
}

# tt_wait_change SESSION REGEX [SECONDS]: waits until the first line that
# matches REGEX reads otherwise than it does now (an animation has moved on).
tt_wait_change() {
  local deadline=$((SECONDS + ${3:-$TT_WAIT})) before
  before="$(tt_screen "$1" | grep -Em1 -- "$2")"
  until [[ "$(tt_screen "$1" | grep -Em1 -- "$2")" != "$before" ]]; do
    if ((SECONDS >= deadline)); then
      tt_fail "/$2/ did not change from '$before'"
      tt_dump "$1"
      return 1
    fi
    sleep 0.05
  done
}

# tt_bytes_read PID: how many bytes the process has read so far.
tt_bytes_read() { sed -n 's/^rchar: //p' "/proc/$1/io"; }

# tt_wait_read PID FROM COUNT [SECONDS]: waits until the process has read
# COUNT bytes more than FROM, as a sign that it took keys sent to it.
tt_wait_read() {
  local deadline=$((SECONDS + ${4:-$TT_WAIT}))
  until (($(tt_bytes_read "$1") >= $2 + $3)); do
    ((SECONDS < deadline)) || { tt_fail "process $1 did not read the $3 bytes sent"; return 1; }
    sleep 0.02
  done
}

# tt_flag SESSION FORMAT: a pane format such as '#{alternate_on}'.
tt_flag() { tt display -p -t "$1" "$2"; }

# tt_expect_flag SESSION FORMAT VALUE
tt_expect_flag() {
  local got
  got="$(tt_flag "$1" "$2")"
  [[ "$got" == "$3" ]] || tt_fail "$2 is '$got', expected '$3'"
}

# tt_wait_flag SESSION FORMAT VALUE [SECONDS]: waits until the format shows VALUE.
tt_wait_flag() {
  local deadline=$((SECONDS + ${4:-$TT_WAIT}))
  until [[ "$(tt_flag "$1" "$2")" == "$3" ]]; do
    ((SECONDS < deadline)) || { tt_fail "$2 never became '$3'"; tt_dump "$1"; return 1; }
    sleep 0.05
  done
}

# tt_wait_caret SESSION REGEX [SECONDS]: waits until the cursor shows and the
# text left of it on its line matches REGEX: end it with $ for "right after".
# A question shows its caret only once it has dropped the keys typed before
# it, so a key sent then is read as its answer.
tt_wait_caret() {
  local deadline=$((SECONDS + ${3:-$TT_WAIT})) shown x y line
  for (( ; ; )); do
    read -r shown x y <<<"$(tt_flag "$1" '#{cursor_flag} #{cursor_x} #{cursor_y}')"
    if [[ "$shown" == 1 ]]; then
      # capture-pane drops trailing blanks: pad the line out to the cursor.
      line="$(tt_line "$1" $((y + 1)))$(printf '%*s' "$x" '')"
      [[ "${line:0:x}" =~ $2 ]] && return 0
    fi
    if ((SECONDS >= deadline)); then
      tt_fail "no caret after /$2/ (cursor_flag $shown at $x,$y)"
      tt_dump "$1"
      return 1
    fi
    sleep 0.05
  done
}

# tt_wait_gone PID [SECONDS]: waits until the process has ended.
tt_wait_gone() {
  local deadline=$((SECONDS + ${2:-$TT_WAIT}))
  while kill -0 "$1" 2>/dev/null; do
    ((SECONDS < deadline)) || { tt_fail "process $1 is still running"; return 1; }
    sleep 0.05
  done
}

# tt_expect_restored SESSION: after the program ended, the pane is a usable
# shell again: normal screen, cursor shown, no mouse reporting, no keypad
# mode, and the line discipline back in canonical mode with echo.
tt_expect_restored() {
  local ok=0
  tt_expect_flag "$1" '#{alternate_on}' 0 || ok=1
  tt_expect_flag "$1" '#{cursor_flag}' 1 || ok=1
  tt_expect_flag "$1" '#{mouse_any_flag}' 0 || ok=1
  tt_expect_flag "$1" '#{mouse_sgr_flag}' 0 || ok=1
  tt_expect_flag "$1" '#{keypad_cursor_flag}' 0 || ok=1
  # The marker is computed, so the typed command line itself never matches.
  # shellcheck disable=SC2016
  tt send-keys -t "$1" -l 'clear; stty -a | tr " " "\n" | grep -Ex -- "-?(icanon|echo)" | tr "\n" " "; echo MODES-$((1+1))'
  tt send-keys -t "$1" Enter
  tt_wait_for "$1" 'MODES-2$' 5 || return 1
  tt_screen "$1" | grep -Eq '^icanon echo MODES-2$' || { tt_fail "terminal modes not restored"; tt_dump "$1"; ok=1; }
  return "$ok"
}

# tt_run_cases NAME...: runs each test_NAME on a fresh tmux server and says
# "ok" or "FAIL" for it; fails when any one did.
tt_run_cases() {
  local name failed=0
  for name in "$@"; do
    tt_next_server
    if "test_$name"; then
      echo "ok   $name"
    else
      echo "FAIL $name"
      failed=1
    fi
  done
  return "$failed"
}
