#!/usr/bin/env bash
# korvaldo-bench match: a short match on a 4 x 6 board played twice with one
# seed (on one thread and on two) gives the same games, move for move, and a
# second seed other games; every recorded game replays to the move count its
# line gives and ends with the result it gives; an output that cannot be
# written stops the match at once; bad arguments get a message and status 2.
#
# Usage: bench_match_test.sh KORVALDO-BENCH
set -uo pipefail
BENCH="$1"
DIR="$(mktemp -d "${TMPDIR:-/tmp}/korvaldo-match.XXXXXX")"
trap 'rm -rf "$DIR"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The match's lines without the thinking times, and its record without the
# dates and the seconds: what a seed decides.
decided() { sed -E 's/ (longest|mean)_think_s=[0-9.]+//g' "$1"; }
decided_record() { tr -d '\r' < "$1" | sed -E 's/^GAME [0-9-]+ [0-9:]+/GAME/; s/  [0-9]+ SEC$//; s/\(TIME: [0-9]+ SEC\)//'; }

play() {  # play SEED THREADS NAME
  "$BENCH" match --white 2 --black 1 --games 4 --board 4x6 --seed "$1" --threads "$2" \
    --record "$DIR/$3.log" > "$DIR/$3.out" || fail "match with seed $1 ended with status $?"
}
play 7 1 a
play 7 2 b
play 8 1 c

[[ "$(grep -c '^game=' "$DIR/a.out")" == 4 ]] || fail "not four game lines: $(cat "$DIR/a.out")"
grep -Eq '^summary games=4 white_level=2 black_level=1 wins=[0-4] draws=0 losses=[0-4]$' "$DIR/a.out" ||
  fail "no summary: $(cat "$DIR/a.out")"
grep -Eq '^white level=2 moves=[0-9]+ mean_think_s=[0-9.]+ longest_think_s=[0-9.]+$' "$DIR/a.out" ||
  fail "no line for WHITE: $(cat "$DIR/a.out")"
grep -Eq '^black level=1 moves=[0-9]+ mean_think_s=[0-9.]+ longest_think_s=[0-9.]+$' "$DIR/a.out" ||
  fail "no line for BLACK: $(cat "$DIR/a.out")"
[[ "$(decided "$DIR/a.out")" == "$(decided "$DIR/b.out")" ]] ||
  fail "the same seed played other games: $(diff <(decided "$DIR/a.out") <(decided "$DIR/b.out"))"
[[ "$(decided_record "$DIR/a.log")" == "$(decided_record "$DIR/b.log")" ]] ||
  fail "the same seed recorded other moves: $(diff <(decided_record "$DIR/a.log") <(decided_record "$DIR/b.log"))"
[[ "$(decided_record "$DIR/a.log")" != "$(decided_record "$DIR/c.log")" ]] ||
  fail "another seed played the same games"

# Each game's record follows the rules to its last move, and no further, and
# its result line says what the game's line says.
while read -r line; do
  n="$(sed -E 's/^game=([0-9]+) .*/\1/' <<<"$line")"
  moves="$(sed -E 's/.* moves=([0-9]+) .*/\1/' <<<"$line")"
  winner="$(sed -E 's/.* winner=([A-Z]+) .*/\1/' <<<"$line")"
  rounds="$(sed -E 's/.* rounds=([0-9]+) .*/\1/' <<<"$line")"
  "$BENCH" position "$DIR/a.log" --game "$n" --move "$moves" > /dev/null ||
    fail "game $n does not replay to move $moves"
  past="$("$BENCH" position "$DIR/a.log" --game "$n" --move "$((moves + 1))" 2>&1)"
  [[ "$past" == *"ends after move $moves" ]] || fail "game $n goes on past move $moves: $past"
  result="$(tr -d '\r' < "$DIR/a.log" | grep -E 'GAME NUMBER' | sed -n "${n}p")"
  [[ "$result" == "$winner WINS GAME NUMBER $n IN $rounds ROUND"* ]] ||
    fail "game $n: result line '$result', game line '$line'"
done < <(grep '^game=' "$DIR/a.out")

# An output that takes nothing stops the match at its first line, with the
# reason and status 2: the record holds the one game played.
"$BENCH" match --white 1 --black 1 --games 20 --board 4x6 --record "$DIR/full.log" \
  > /dev/full 2> "$DIR/full.err"
status=$?
[[ $status == 2 ]] || fail "a match to a full device ended with status $status"
grep -qx 'korvaldo-bench match: cannot write the output: No space left on device' "$DIR/full.err" ||
  fail "a match to a full device said: $(cat "$DIR/full.err")"
[[ "$(tr -d '\r' < "$DIR/full.log" | grep -c '^GAME ')" == 1 ]] ||
  fail "a match to a full device played on: $(grep -c '^GAME ' "$DIR/full.log") games"

# Bad arguments: the message, and status 2.
while IFS='|' read -r args message; do
  # shellcheck disable=SC2086
  out="$("$BENCH" match $args 2>&1)"
  status=$?
  [[ $status == 2 ]] || fail "'match $args' ended with status $status"
  grep -qF -- "$message" <<<"$out" || fail "'match $args' said: $out"
done <<'CASES'
--white 2|both --white and --black are needed
--white 0 --black 1|--white takes a level from 1 to 9
--white 2 --black 10|--black takes a level from 1 to 9
--white 2 --black 1 --games 0|--games takes a number of games
--white 2 --black 1 --board 3x6|--board takes ROWSxCOLS
--white 2 --black 1 --board 6x9|--board takes ROWSxCOLS
--white 2 --black 1 --think 0|--think takes a whole number of seconds
--white 2 --black 1 --threads|--threads takes a number
--white 2 --black 1 --seed -1|--seed takes a number
--white 2 --black 1 --level 3|unknown argument "--level"
--white 2 --black 1 --record /nonexistent-folder/x.log|x.log: cannot be written
CASES
echo "ok"
