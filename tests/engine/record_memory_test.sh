#!/usr/bin/env bash
# The analysis command and the game's replay on a record of games far larger
# than the memory they may use: the record is read as a stream, so the
# position of its last game comes out as from the small record that game was
# taken from, and the replay counts the games and loads the last one; a line
# of the record as large is read only as far as its limit; and a single game
# larger than that memory is an error the command reports.
#
# Usage: record_memory_test.sh BENCH GAME RECORD
#   RECORD is a record whose game 2 reaches move 32.
# Exit status 77 (skipped) where a memory limit cannot be set for the command
# (a sanitizer's build reserves more address space than any such limit).
set -uo pipefail
[[ $# -eq 3 ]] || { echo "usage: $0 BENCH GAME RECORD" >&2; exit 2; }
BENCH="$1" GAME="$2" RECORD="$3"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/korvaldo-memory.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
LIMIT_KB=$((96 * 1024))

(ulimit -v "$LIMIT_KB"; "$BENCH" >/dev/null 2>&1)
if (($? != 2)); then
  echo "the command does not run under a memory limit of $LIMIT_KB KB here: skipping"
  exit 77
fi

# 40 MB of short finished games (each of which would take more memory than its text, read whole), then the record's two games.
games=200000
header='GAME 2000-01-01 12:00:00  BOARD 4 X 6  ROOK OPTION NO  FLIP ROWS NO  WHITE KBD  BLACK CMP  LEVEL 2  WHITE OPENS'
yes "$(printf '%s\r\nMOVE 1  ROUND 1  WHITE  2,3  4 SEC\r\nDRAW IN GAME NUMBER 1 IN 1 ROUNDS (TIME: 4 SEC)\r' "$header")" |
  head -n $((3 * games)) >"$WORK/big.log"
cat "$RECORD" >>"$WORK/big.log"
size=$(wc -c <"$WORK/big.log")
((size > 32 * 1024 * 1024)) || { echo "the record is only $size bytes"; exit 1; }

"$BENCH" position "$RECORD" --game 2 --move 32 >"$WORK/small.tmp" || exit 1
(ulimit -v "$LIMIT_KB"; exec "$BENCH" position "$WORK/big.log" --game $((games + 2)) --move 32) \
  >"$WORK/big.tmp" 2>"$WORK/err"
status=$?
if ((status != 0)); then
  echo "FAIL: status $status under the limit: $(head -c 300 "$WORK/err")"
  exit 1
fi
cmp "$WORK/small.tmp" "$WORK/big.tmp" || { echo "FAIL: another position"; exit 1; }
echo "ok: game $((games + 2)) of a record of $size bytes under a limit of $LIMIT_KB KB"

# The replay reads the record before it needs a terminal: it counts the games
# for a game the record lacks, and loads the last one, then stops for want of
# a terminal (status 1).
replay() {  # replay EXPECTED-STATUS MESSAGE ARGUMENTS...
  local want="$1" message="$2"
  shift 2
  (ulimit -v "$LIMIT_KB"; exec "$GAME" --replay "$@") </dev/null >/dev/null 2>"$WORK/err"
  local status=$?
  if ((status != want)) || ! grep -qx -- "$message" "$WORK/err"; then
    echo "FAIL: --replay $*: status $status under the limit: $(head -c 300 "$WORK/err")"
    exit 1
  fi
}
replay 2 "korvaldo: $WORK/big.log: holds $((games + 2)) recorded games; there is no game $((games + 3))" \
  "$WORK/big.log" --game $((games + 3))
replay 1 "korvaldo: KORVALDO needs a terminal: its standard input and output are not one." \
  "$WORK/big.log"
echo "ok: the replay reads a record of $size bytes under a limit of $LIMIT_KB KB"

# A line of 40 MB that begins as a header: read only as far as the limit of a
# line, it is no game.
{
  printf 'GAME '
  yes '1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1' |
    head -n 420000 | tr '\n' ' '
  printf '\r\n'
} >"$WORK/line.log"
replay 2 "korvaldo: $WORK/line.log: holds no recorded game" "$WORK/line.log"
(ulimit -v "$LIMIT_KB"; exec "$BENCH" position "$WORK/line.log" --game 1 --move 0) \
  >/dev/null 2>"$WORK/err"
status=$?
if ((status != 2)) || ! grep -q 'line.log: holds 0 recorded games; there is no game 1$' "$WORK/err"; then
  echo "FAIL: status $status for a line of 40 MB: $(head -c 300 "$WORK/err")"
  exit 1
fi
echo "ok: a line of $(wc -c <"$WORK/line.log") bytes is read as far as its limit"

# One game of 40 MB of move lines is more than the limit holds: the command
# says it ran out of memory, and the replay that the game does not fit, with
# status 2.
{
  printf '%s\r\n' "$header"
  yes "$(printf 'MOVE 1  ROUND 1  WHITE  2,3  4 SEC\r')" | head -n 1150000
} >"$WORK/huge.log"
(ulimit -v "$LIMIT_KB"; exec "$BENCH" position "$WORK/huge.log" --game 1 --move 0) \
  >/dev/null 2>"$WORK/err"
status=$?
if ((status != 2)) || ! grep -qx 'korvaldo-bench: out of memory' "$WORK/err"; then
  echo "FAIL: status $status for a game larger than the memory: $(head -c 300 "$WORK/err")"
  exit 1
fi
replay 2 "korvaldo: $WORK/huge.log: the game asked for does not fit in memory" "$WORK/huge.log"
echo "ok: a game larger than the memory is reported"
