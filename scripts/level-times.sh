#!/usr/bin/env bash
# Measures how long the computer thinks at the start of a 6 x 8 game (king
# moves), with the real program in tmux as a player sees it: for each level,
# the seconds from the moment BLACK is to move until its move shows on its
# message line, once with BLACK opening on the empty board and once after
# WHITE's placement at 3,4. A level that has not answered within LIMIT seconds
# (default 300) is reported as ">LIMIT".
#   scripts/level-times.sh BIN [--limit SECONDS] LEVEL...
# KORVALDO_THREADS, when set, is passed on to the game.
set -uo pipefail
BIN="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
shift
limit=300
if [[ "${1:-}" == --limit ]]; then limit=$2; shift 2; fi
source "$(dirname "${BASH_SOURCE[0]}")/../tests/terminal/lib.sh"

now() { date +%s.%N; }

# BLACK's message line on a six-row board is screen line 22, its text from
# column 29; WHITE's prompt is on line 3.
black_moved() { local l; l="$(tt_line s 22)"; [[ "${l:28}" =~ ^[1-6],[1-8] ]]; }

wait_black() {
  local start=$1 deadline=$((SECONDS + limit))
  until black_moved; do
    ((SECONDS < deadline)) || { echo ">$limit"; return 1; }
    sleep 0.02
  done
  awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.2f\n", b - a }'
}

# One game at LEVEL whose opener is set by the seed; prints "opens|after TIME".
measure() {
  local level=$1 seed=$2
  # A folder of its own: the game ended last saves itself as it goes.
  local dir="$TT_DIR/level-$level-seed-$seed"
  mkdir -p "$dir"
  printf '1,2,.1,%d\r\n0\r\n7,4,2,3\r\n' "$level" >"$dir/KORVALDO.SET"
  # A server of its own, and the game of the last one ended (it runs in a
  # subshell, so the server's socket stays the same from game to game).
  tt kill-server >/dev/null 2>&1
  tt_shell s || return 1
  tt_run s "cd '$dir' && KORVALDO_SEED=$seed ${KORVALDO_THREADS:+KORVALDO_THREADS=$KORVALDO_THREADS }$BIN S"
  tt_wait_for s 'PRESS SPACE BAR TO BEGIN' || return 1
  sleep 1.2
  tt send-keys -t s Space
  tt_wait_for s 'NO\. OF BOARD ROWS \(4,5,6\)\? *$' || return 1
  tt send-keys -t s 6
  tt_wait_for s 'NO\. OF BOARD COLS \(6,7,8\)\? *$' || return 1
  tt send-keys -t s 8
  tt_wait_for s 'ROOK OPTION \(Y/N\)\? *$' || return 1
  tt send-keys -t s n
  tt_wait_for s '^DIFFICULTY LEVEL \(1,2,3,4,5,6,7,8,9\)\? *$' || return 1
  tt send-keys -t s "$level"
  tt_wait_for s '^GAME: +1  ROUND:' 10 || return 1
  local start kind
  if [[ "$(tt_line s 1)" == *"PLAYER: WHITE"* ]]; then
    tt_wait_for s '^ {28}YOUR MOVE\? ' 10 || return 1
    sleep 0.3
    tt send-keys -t s 3 4
    start=$(now)
    kind=after
  else
    start=$(now)
    kind=opens
  fi
  echo "$kind $(wait_black "$start")"
}

for level in "$@"; do
  declare -A got=()
  for seed in 1 2 3 4 5 6 7 8; do
    read -r kind time <<<"$(measure "$level" "$seed")"
    [[ -n "$kind" && -z "${got[$kind]:-}" ]] || continue
    got[$kind]=$time
    [[ -n "${got[opens]:-}" && -n "${got[after]:-}" ]] && break
  done
  echo "level $level: BLACK opens ${got[opens]:-?} s, after WHITE's placement ${got[after]:-?} s"
  unset got
done
tt kill-server >/dev/null 2>&1
