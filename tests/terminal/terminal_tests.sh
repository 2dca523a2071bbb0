#!/usr/bin/env bash
# The curses terminal in tmux, as a player meets it: start-up and a clean
# exit, the mouse pointer, no mouse with "D", SIGTERM, a closed terminal, a
# terminal too small, and a terminal type that cannot be driven. CHECK is the
# terminal-check program (a fixed screen that ends at the first key); the
# game_ cases run GAME, the game itself.
#
# Usage: terminal_tests.sh CHECK GAME [TEST...]   (no TEST: all of them)
# Exit status 77 (skipped) when tmux is missing.
set -uo pipefail

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: skipping the terminal tests"
  exit 77
fi
[[ $# -ge 2 && -x "$1" && -x "$2" ]] || { echo "usage: $0 CHECK GAME [TEST...]" >&2; exit 2; }
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
BIN="$(absolute "$1")"
GAME="$(absolute "$2")"
shift 2
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

START_TEXT='PRESS ANY KEY'

test_start_and_quit() {
  tt_shell s || return 1
  tt_run s "$BIN"
  tt_wait_for s "$START_TEXT" || return 1
  tt_expect_flag s '#{alternate_on}' 1 || return 1
  tt_expect_flag s '#{mouse_any_flag} #{mouse_sgr_flag}' '1 1' || return 1
  tt_expect_flag s '#{cursor_flag}' 0 || return 1
  tt send-keys -t s x
  tt_wait_for s '^EXIT=0$' || return 1
  tt_expect_restored s
}

# The pointer (character 4) is a diamond in a UTF-8 locale, '*' otherwise.
pointer_follows_the_mouse() {
  local glyph="$1"
  tt_wait_for s "$START_TEXT" || return 1
  # Until the mouse reports, nobody knows where it is: no pointer anywhere.
  ! tt_screen s | grep -qF -- "$glyph" || { tt_fail "a pointer before any mouse report"; return 1; }
  # Hover (SGR motion without buttons) over column 10, row 5, then column 30, row 6.
  tt send-keys -t s -l $'\e[<35;10;5M'
  tt_wait_for s "^ {9}[$glyph]" || return 1
  tt send-keys -t s -l $'\e[<35;30;6M'
  tt_wait_for s "^ {29}[$glyph]" || return 1
  [[ "$(tt_line s 5)" != *"$glyph"* ]] || { tt_fail "the pointer stayed behind on row 5"; return 1; }
  tt send-keys -t s Escape
  tt_wait_for s '^EXIT=0$' || return 1
  tt_expect_restored s
}

test_pointer_follows_the_mouse() {
  [[ -n "$TT_LANG" ]] || { echo "no UTF-8 locale: the ASCII case covers the pointer"; return 0; }
  tt_shell s || return 1
  tt_run s "$BIN"
  pointer_follows_the_mouse '♦'
}

# Without a UTF-8 locale the screen is drawn in ASCII stand-ins.
test_ascii_glyphs_without_utf8() {
  tt_shell s || return 1
  tt_run s "LANG=C LC_ALL=C $BIN"
  pointer_follows_the_mouse '*'
}

test_no_mouse_with_letter_d() {
  tt_shell s || return 1
  tt_run s "$BIN d"
  tt_wait_for s "$START_TEXT" || return 1
  tt_expect_flag s '#{mouse_any_flag}' 0 || return 1
  tt send-keys -t s -l $'\e[<35;10;5M'
  tt send-keys -t s Enter
  tt_wait_for s '^EXIT=0$' || return 1
  tt_expect_restored s
}

test_sigterm_restores_the_terminal() {
  tt_shell s || return 1
  tt_run_pid s "$TT_DIR/pid" "$BIN" || return 1
  tt_wait_for s "$START_TEXT" || return 1
  kill -TERM "$(cat "$TT_DIR/pid")"
  tt_wait_for s '^EXIT=0$' || return 1
  tt_expect_restored s
}

# A fatal signal or an uncaught exception still gives the terminal back, and
# the program dies of it as it would otherwise.
test_crash_restores_the_terminal() {
  tt_shell s || return 1
  tt_run s 'ulimit -c 0'
  local sig status
  for sig in SEGV:139 ABRT:134 BUS:135; do
    status="${sig#*:}"
    tt send-keys -t s -l 'clear'
    tt send-keys -t s Enter
    tt_run_pid s "$TT_DIR/pid" "$BIN" || return 1
    tt_wait_for s "$START_TEXT" || return 1
    kill -"${sig%:*}" "$(cat "$TT_DIR/pid")"
    tt_wait_for s "^EXIT=$status\$" || return 1
    tt_expect_restored s || return 1
  done
  tt send-keys -t s -l 'clear'
  tt send-keys -t s Enter
  tt_run s "$BIN"
  tt_wait_for s "$START_TEXT" || return 1
  tt send-keys -t s '!'
  tt_wait_for s '^EXIT=134$' || return 1
  tt_wait_for s 'what\(\): +the crash test' || return 1
  tt_expect_restored s
}

test_closed_terminal_ends_the_program() {
  tt_shell s || return 1
  tt new-window -d -t s: -n game -c "$TT_DIR" \
    "sh -c 'echo \$\$ > $TT_DIR/pid; exec env TERM=$TT_TERM $BIN'"
  local deadline=$((SECONDS + 5))
  until [[ -s "$TT_DIR/pid" ]]; do
    ((SECONDS < deadline)) || { tt_fail "the game did not start"; return 1; }
    sleep 0.05
  done
  tt_wait_for s:game "$START_TEXT" || return 1
  tt kill-window -t s:game
  tt_wait_gone "$(cat "$TT_DIR/pid")" 5
}

test_too_small_terminal_waits_until_it_fits() {
  tt_shell s 60 20 || return 1
  tt_run s "$BIN"
  tt_wait_for s 'needs a terminal of 80 x 25' || return 1
  tt_wait_for s 'This one is 60 x 20' || return 1
  tt resize-window -t s -x 70 -y 22
  tt_wait_for s 'This one is 70 x 22' || return 1
  tt resize-window -t s -x 80 -y 25
  tt_wait_for s "$START_TEXT" || return 1
  tt_screen s | grep -q 'needs a terminal' && { tt_fail "the size message stayed"; return 1; }
  tt send-keys -t s x
  tt_wait_for s '^EXIT=0$' || return 1
  tt_expect_restored s
}

test_unusable_terminal_type_is_refused() {
  tt_shell s || return 1
  tt_run s "TERM=no-such-terminal $BIN"
  tt_wait_for s '^EXIT=1$' || return 1
  tt_screen s | grep -q '"no-such-terminal".*TERM=xterm-256color' || {
    tt_fail "no message naming the terminal type"
    tt_dump s
    return 1
  }
  tt_run s "TERM=dumb $BIN"
  tt_wait_for s '"dumb".*cannot move the cursor' || return 1
  tt_expect_restored s
}

# The game on its first screen (whatever it shows): SIGTERM ends it and
# gives the terminal back.
test_game_sigterm_restores_the_terminal() {
  tt_shell s || return 1
  tt_run_pid s "$TT_DIR/pid" "$GAME" || return 1
  tt_wait_flag s '#{alternate_on}' 1 || return 1
  tt_wait_for s '[A-Z]' || return 1
  kill -TERM "$(cat "$TT_DIR/pid")"
  tt_wait_for s '^EXIT=[0-9]+$' 10 || return 1
  tt_expect_restored s
}

test_game_refuses_an_unusable_terminal_type() {
  tt_shell s || return 1
  tt_run s "TERM=dumb $GAME"
  tt_wait_for s '^EXIT=1$' || return 1
  tt_wait_for s '"dumb".*TERM=xterm-256color' || return 1
  tt_expect_restored s
}

# The cases named on the command line, or every test_ function defined above.
all_tests=("$@")
if [ ${#all_tests[@]} -eq 0 ]; then
  mapfile -t all_tests < <(declare -F | awk '{print $3}' | sed -n 's/^test_//p')
fi

tt_run_cases "${all_tests[@]}"
