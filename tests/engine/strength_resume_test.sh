#!/usr/bin/env bash
# scripts/strength.sh: a run stopped in the middle (a game without its
# result, a game cut short) is finished from what the folder holds, playing
# only the games not finished and leaving the finished ones as they are; the
# tables count every game once. A second run on the same folder is
# refused, and a damaged result file is named, status 2.
#
# Usage: strength_resume_test.sh STRENGTH.SH KORVALDO-BENCH
set -uo pipefail
STRENGTH="$1"
BENCH="$2"
DIR="$(mktemp -d "${TMPDIR:-/tmp}/korvaldo-strength.XXXXXX")"
trap 'rm -rf "$DIR"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cat >"$DIR/plan" <<'PLAN'
6x8-king-2v1 2 1 6x8 king 0 4
6x8-king-3v2 3 2 6x8 king 0 2
PLAN
run() { "$STRENGTH" --dir "$DIR/s" --plan "$DIR/plan" --jobs 2 --bench "$BENCH" >"$DIR/$1.md" 2>"$DIR/$1.err" ||
  fail "run $1 ended with status $?: $(cat "$DIR/$1.err")"; }
# Every file of the folder but the ones named, with its inode, time and sum.
fingerprint() {
  (cd "$DIR/s" && find . -type f ! -name tables.md ! -name plan ! -name lock ! -path "$1*" ! -path "$2*" -printf '%p %i %T@\n' |
    sort && find . -type f ! -name tables.md ! -name plan ! -name lock ! -path "$1*" ! -path "$2*" -print0 | sort -z |
    xargs -0 md5sum)
}

run first
grep -q "^strength: 0 of 6 games read back" "$DIR/first.err" || fail "first run: $(cat "$DIR/first.err")"
[[ "$(grep -c ' game [0-9]* (WHITE' "$DIR/first.err")" == 6 ]] || fail "first run did not play 6 games"

# Stopped in the middle: game 3 of 2 v 1 lost its result, game 2 of 3 v 2
# was cut short while it was being played.
rm "$DIR/s/6x8-king-2v1/game-3.out"
rm "$DIR/s/6x8-king-3v2/game-2.out" "$DIR/s/6x8-king-3v2/game-2.times"
mv "$DIR/s/6x8-king-3v2/game-2.log" "$DIR/s/6x8-king-3v2/game-2.log.part"
before="$(fingerprint ./6x8-king-2v1/game-3. ./6x8-king-3v2/game-2.)"
run second
grep -q "^strength: 4 of 6 games read back" "$DIR/second.err" || fail "second run: $(cat "$DIR/second.err")"
played="$(grep -o '6x8-king-[0-9v]* game [0-9]*' "$DIR/second.err" | sort | tr '\n' ,)"
[[ "$played" == "6x8-king-2v1 game 3,6x8-king-3v2 game 2," ]] || fail "the second run played: $played"
[[ "$(fingerprint ./6x8-king-2v1/game-3. ./6x8-king-3v2/game-2.)" == "$before" ]] ||
  fail "finished games were touched"
for f in 6x8-king-2v1/game-3 6x8-king-3v2/game-2; do
  for ext in out log times; do [[ -s "$DIR/s/$f.$ext" ]] || fail "$f.$ext missing"; done
done
[[ -z "$(find "$DIR/s" -name '*.part')" ]] || fail "parts left: $(find "$DIR/s" -name '*.part')"

# Every game counted once: 4 and 2 games in the rows, a ladder of three
# levels, and the thinking of levels 1 to 3.
grep -Eq '^\| 2 v 1 \| 6 x 8 \| none \| ([0-4]) - ([0-4]) - ([0-4]) \|' "$DIR/second.md" || fail "$(cat "$DIR/second.md")"
sum() { grep -E "^\| $1 v " "$DIR/second.md" | sed -E 's/^[^|]*\|[^|]*\|[^|]*\|[^|]*\| ([0-9]+) - ([0-9]+) - ([0-9]+) .*/\1+\2+\3/'; }
(($(sum 2) == 4)) || fail "2 v 1 counts $(sum 2) games"
(($(sum 3) == 2)) || fail "3 v 2 counts $(sum 3) games"
grep -Eq '^\| 3 \| [-+0-9]+( or more| or less)? \| [^|]+ to [^|]+ \|$' "$DIR/second.md" || fail "no rating of level 3"
for level in 1 2 3; do
  grep -Eq "^\| $level \| none \| [0-9.]+ s \| [0-9.]+ s \| [0-9.]+ s \| [0-9]+ \| [0-9.]+ (s|min) \| [0-9]+ \|$" "$DIR/second.md" ||
    fail "no thinking times of level $level: $(cat "$DIR/second.md")"
done
cmp -s "$DIR/second.md" "$DIR/s/tables.md" || fail "tables.md is not what was printed"

# A second run on a folder in use is refused.
exec 8>"$DIR/s/lock"
flock -n 8 || fail "cannot take the folder's lock"
out="$("$STRENGTH" --dir "$DIR/s" --plan "$DIR/plan" --bench "$BENCH" 2>&1)"
status=$?
[[ $status == 2 && "$out" == "strength.sh: another run is using $DIR/s" ]] || fail "run beside a run: status $status, $out"
exec 8>&-

# A damaged result: named, status 2.
echo junk >"$DIR/s/6x8-king-3v2/game-1.out"
out="$("$BENCH" tables "$DIR/s" 2>&1)"
status=$?
[[ $status == 2 && "$out" == *"game-1.out: holds no summary of one game between levels 3 and 2" ]] ||
  fail "damaged result: status $status, $out"
# A level's thinking times come from its games of the least limit: level 2's
# from 2 v 1 without a limit, not from 3 v 2 under one; level 3 has only
# limited games, and its row says the limit.
F="$DIR/fixture"
mkdir -p "$F/a" "$F/b"
printf '%s\n' "a 2 1 6x8 king 0 1" "b 3 2 6x8 king 5 1" >"$F/plan"
one_game() { # DIR WHITE BLACK WINS THINK-WHITE THINK-BLACK
  printf 'game=1 opens=WHITE winner=WHITE rounds=1 moves=2 longest_think_s=%s\n' "$5" >"$1/game-1.out"
  printf 'summary games=1 white_level=%d black_level=%d wins=%d draws=0 losses=%d\n' "$2" "$3" "$4" \
    $((1 - $4)) >>"$1/game-1.out"
  printf 'game=1 move=%d side=%s level=%d think_s=%s\n' 1 WHITE "$2" "$5" 2 BLACK "$3" "$6" >"$1/game-1.times"
}
one_game "$F/a" 2 1 1 0.5 0.1
one_game "$F/b" 3 2 1 4.0 5.0
out="$("$BENCH" tables "$F")" || fail "tables of the fixture: $out"
grep -Fxq "| 2 | none | 0.50 s | 0.50 s | 0.50 s | 1 | 0.50 s | 1 |" <<<"$out" || fail "level 2: $out"
grep -Fxq "| 3 | 5 s | 4.00 s | 4.00 s | 4.00 s | 1 | 4.00 s | 1 |" <<<"$out" || fail "level 3: $out"
echo "strength resume: ok"
