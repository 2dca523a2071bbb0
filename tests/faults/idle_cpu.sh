#!/usr/bin/env bash
# A measurement, not a test (it runs for minutes and asserts nothing): the
# CPU the real program uses in real time while it waits for the player, read
# from /proc/PID/stat, at the title screen, a set-up question, the level
# question, the move prompt, the quit prompt and the wait for the next game.
# WHITE plays from the keyboard, BLACK is the computer, the sound is off.
#
# Usage: idle_cpu.sh GAME [SECONDS]   (the move prompt and the wait for the
# next game are measured for SECONDS, default 120; the others for a quarter)
set -uo pipefail

command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed" >&2; exit 2; }
[[ $# -ge 1 && -x "$1" ]] || { echo "usage: $0 GAME [SECONDS]" >&2; exit 2; }
GAME="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
LONG="${2:-120}"
SHORT=$((LONG / 4))
# shellcheck source=../terminal/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../terminal/lib.sh"

TICKS="$(getconf CLK_TCK)"

# CPU ticks (user + system) the process has used so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# measure PID WHAT SECONDS: prints the share of one CPU used over the time.
measure() {
  local before after start end
  before="$(cpu_ticks "$1")"
  start="$(date +%s.%N)"
  sleep "$3"
  after="$(cpu_ticks "$1")"
  end="$(date +%s.%N)"
  awk -v w="$2" -v t="$((after - before))" -v hz="$TICKS" -v a="$start" -v b="$end" \
    'BEGIN { printf "%-28s %6.2f %% CPU over %.0f s (%d ticks of 1/%d s)\n", w, 100 * t / hz / (b - a), b - a, t, hz }'
}

printf ' 1             2             .1            1 \r\n 0 \r\n 7             4             2             3 \r\n' \
  >"$TT_DIR/KORVALDO.SET"
tt_shell s || exit 1
tt_run_pid s "$TT_DIR/pid" "$GAME S" || exit 1
PID="$(cat "$TT_DIR/pid")"

tt_wait_for s 'PRESS SPACE BAR TO BEGIN' || exit 1
# Measured once the spinner turns: the title screen waits for its key then.
tt_wait_change s 'PRESS SPACE BAR TO BEGIN' 5 || exit 1
measure "$PID" "title screen" "$SHORT"
tt send-keys -t s Space
tt_wait_caret s 'NO\. OF BOARD ROWS \(4,5,6\)\? $' || exit 1
measure "$PID" "board size question" "$SHORT"
tt send-keys -t s 4
tt_wait_for s 'NO\. OF BOARD COLS \(6,7,8\)\? *$' || exit 1
tt send-keys -t s 6
tt_wait_for s 'ROOK OPTION \(Y/N\)\? *$' || exit 1
tt send-keys -t s n
tt_wait_caret s '^DIFFICULTY LEVEL \(1,2,3,4,5,6,7,8,9\)\? $' || exit 1
measure "$PID" "level question" "$SHORT"
tt send-keys -t s 1
tt_wait_for s '^ {28}YOUR MOVE\? ' 20 || exit 1
tt_wait_caret s '^ {28}YOUR MOVE\? $' || exit 1
measure "$PID" "move prompt" "$LONG"
tt send-keys -t s F1
tt_wait_caret s 'QUIT\? $' || exit 1
measure "$PID" "quit prompt" "$SHORT"
tt send-keys -t s n
tt_wait_caret s '^ {28}YOUR MOVE\? $' || exit 1
tt send-keys -t s R
tt_wait_caret s 'RESIGN \(Y/N\)\? $' || exit 1
tt send-keys -t s y
# The countdown shows once the keys typed before it are dropped.
tt_wait_for s 'PRESS ANY KEY FOR NEXT GAME +[0-9]+' 20 || exit 1
measure "$PID" "wait for the next game" "$LONG"
tt send-keys -t s F1
tt_wait_for s 'QUIT\?' || exit 1
tt send-keys -t s y
tt_wait_for s '^EXIT=0$' 10
