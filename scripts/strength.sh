#!/usr/bin/env bash
# Plays the matches of the README's tables "What each level is worth" and
# "How long each level thinks over a game", one game per core at a time, and
# writes the tables in markdown (to standard output and to DIR/tables.md).
#
#   scripts/strength.sh [--dir DIR] [--jobs N] [--games N] [--think-deep S]
#                       [--plan FILE] [--bench KORVALDO-BENCH]
#
# The matches: level N against N - 1 on 6 x 8 with king moves for N = 2 to
# 9; 7 against 6 with the rook option; 7 against 6 on 4 x 6. Levels 8 and 9
# and the rook row play under a thinking-time limit of --think-deep seconds
# a move (default 60): without one, each of their games takes hours on one
# thread.
# Each has --games games (default 20), each level opening half of them. Every
# game is a `korvaldo-bench match --games 1` of its own, on one thread, its
# seed its number; --jobs of them (default: every CPU) run side by side.
#
# DIR (default strength/) keeps every game: game-G.out (what the match
# printed), game-G.log (its record, which `korvaldo --replay` shows) and
# game-G.times (the thinking time of each move). Run again, the command reads
# back the games already finished and plays only the rest: a game cut short
# is played again from its start. --plan FILE gives the matches instead, in
# the format of DIR/plan (see bench/strength_tables.h).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
dir=strength
jobs="$(nproc)"
games=20
think_deep=60
plan=""
bench="$here/../build/bench/korvaldo-bench"

usage() {
  sed -n '6,7p' "$0" | sed 's/^# *//' >&2
  exit 2
}
while (($#)); do
  case "$1" in
    --dir) dir="${2:?}"; shift 2 ;;
    --jobs) jobs="${2:?}"; shift 2 ;;
    --games) games="${2:?}"; shift 2 ;;
    --think-deep) think_deep="${2:?}"; shift 2 ;;
    --plan) plan="${2:?}"; shift 2 ;;
    --bench) bench="${2:?}"; shift 2 ;;
    *) usage ;;
  esac
done
[[ "$jobs" =~ ^[1-9][0-9]*$ && "$games" =~ ^[1-9][0-9]*$ && "$think_deep" =~ ^[1-9][0-9]*$ ]] || usage
[[ -x "$bench" ]] || { echo "strength.sh: $bench: no such program (build first, or give --bench)" >&2; exit 2; }
bench="$(cd "$(dirname "$bench")" && pwd)/$(basename "$bench")"

mkdir -p "$dir"
# One run a folder: two would play the same games into the same files.
exec 9>"$dir/lock"
flock -n 9 || { echo "strength.sh: another run is using $dir" >&2; exit 2; }
if [[ -n "$plan" ]]; then
  cp "$plan" "$dir/plan.new" && mv "$dir/plan.new" "$dir/plan"
elif [[ ! -f "$dir/plan" ]]; then
  {
    echo "# NAME HIGH LOW ROWSxCOLS ROOK THINK GAMES"
    for n in 2 3 4 5 6 7 8 9; do
      think=0
      ((n < 8)) || think=$think_deep
      echo "6x8-king-${n}v$((n - 1)) $n $((n - 1)) 6x8 king $think $games"
    done
    echo "6x8-rook-7v6 7 6 6x8 rook $think_deep $games"
    echo "4x6-king-7v6 7 6 4x6 king 0 $games"
  } >"$dir/plan.new"
  mv "$dir/plan.new" "$dir/plan"
fi

# The games still to play, one "NAME HIGH LOW BOARD ROOK THINK G" a line.
todo="$dir/todo"
: >"$todo"
finished=0
while read -r name high low board rook think count; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  mkdir -p "$dir/$name"
  for ((g = 1; g <= count; g++)); do
    if [[ -f "$dir/$name/game-$g.out" ]]; then
      finished=$((finished + 1))
    else
      rm -f "$dir/$name/game-$g".*
      echo "$name $high $low $board $rook $think $g" >>"$todo"
    fi
  done
done <"$dir/plan"
total=$((finished + $(wc -l <"$todo")))
echo "strength: $finished of $total games read back from $dir, $((total - finished)) to play on $jobs cores" >&2

# One game: level HIGH opens the odd games as WHITE, LOW the even ones.
play_one() {
  local name=$1 high=$2 low=$3 board=$4 rook=$5 think=$6 g=$7
  local white=$high black=$low
  ((g % 2 == 1)) || { white=$low; black=$high; }
  local base="$DIR/$name/game-$g" args=()
  [[ "$rook" == rook ]] && args+=(--rook)
  ((think == 0)) || args+=(--think "$think")
  "$BENCH" match --white "$white" --black "$black" --games 1 --board "$board" "${args[@]}" \
    --threads 1 --seed "$g" --record "$base.log.part" --times "$base.times.part" >"$base.out.part" ||
    { echo "strength: $name game $g failed" >&2; return 1; }
  # The result last: the game counts from then on.
  mv "$base.log.part" "$base.log" && mv "$base.times.part" "$base.times" &&
    mv "$base.out.part" "$base.out" || return 1
  local line elapsed=$(($(date +%s) - START))
  line="$(sed -n 1p "$base.out")"
  printf 'strength: %02d:%02d:%02d %s game %d (WHITE %d, BLACK %d): %s\n' \
    $((elapsed / 3600)) $((elapsed / 60 % 60)) $((elapsed % 60)) "$name" "$g" "$white" "$black" \
    "${line#game=1 }" >&2
}
export -f play_one
export DIR="$dir" BENCH="$bench" START="$(date +%s)"
if [[ -s "$todo" ]]; then
  xargs -P "$jobs" -L 1 bash -c 'play_one "$@"' _ <"$todo"
fi
rm -f "$todo"

"$bench" tables "$dir" >"$dir/tables.md.new"
mv "$dir/tables.md.new" "$dir/tables.md"
cat "$dir/tables.md"
