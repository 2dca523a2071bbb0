#!/usr/bin/env bash
# What the analysis command and the game say when they are given what they
# cannot use: a table of cases, each with the environment, the program and its
# arguments, the message expected on standard error and the exit status.
#
# Usage: refusals_test.sh GAME BENCH RECORD POSITION
#   RECORD is a record of two games, POSITION a saved game.
set -uo pipefail
[[ $# -eq 4 ]] || { echo "usage: $0 GAME BENCH RECORD POSITION" >&2; exit 2; }
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
GAME="$(absolute "$1")" BENCH="$(absolute "$2")" RECORD="$(absolute "$3")" POSITION="$(absolute "$4")"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/korvaldo-refusals.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
mkdir "$WORK/a-directory"
mkfifo "$WORK/a-fifo"
# A FIFO or a device read as a file would block or never end: a case is cut
# off after this long where the system can.
guard=()
command -v timeout >/dev/null && guard=(timeout 30)

# name | environment | program | arguments | message (an extended regex) | status
cases=(
  "game 0|-|bench|position $RECORD --game 0 --move 1|--game takes a game's place in the record from 1 to 999999999; \"0\" is not one|2"
  "game -1|-|bench|position $RECORD --game -1 --move 1|--game takes .*; \"-1\" is not one|2"
  "game past 2^63|-|bench|position $RECORD --game 9223372036854775808 --move 1|--game takes .*; \"9223372036854775808\" is not one|2"
  "game without a value|-|bench|position $RECORD --move 1 --game|--game takes a game's place in the record from 1 to 999999999$|2"
  "move 32768|-|bench|position $RECORD --game 1 --move 32768|--move takes a move number from 0 to 32767; \"32768\" is not one|2"
  "level 10|-|bench|search --level 10 $POSITION|--level takes a level from 1 to 9; \"10\" is not one|2"
  "unknown option|-|bench|position $RECORD --game 1 --move 1 --depth 3|the position command has no option --depth|2"
  "a directory as the record|-|bench|position $WORK/a-directory --game 1 --move 0|a-directory: is a directory|2"
  "a FIFO as the record|-|bench|position $WORK/a-fifo --game 1 --move 0|a-fifo: is not a regular file|2"
  "a device as the record|-|bench|position /dev/zero --game 1 --move 0|/dev/zero: is not a regular file|2"
  "a directory to moves|-|bench|moves $WORK/a-directory $POSITION|a-directory: is a directory$|2"
  "a directory to search|-|bench|search --level 1 $WORK/a-directory $POSITION|a-directory: is a directory$|2"
  "a FIFO to search|-|bench|search --level 1 $WORK/a-fifo|a-fifo: is not a regular file$|2"
  "a directory to replay|-|game|--replay $WORK/a-directory|a-directory: is a directory$|2"
  "a FIFO to replay|-|game|--replay $WORK/a-fifo|a-fifo: is not a regular file$|2"
  "seed past 2^63|-|bench|moves --seed 9999999999999999999 $POSITION|--seed takes a seed from 0 to 999999999999999999; \"9999999999999999999\" is not one|2"
  "match seed past 2^63|-|bench|match --white 1 --black 1 --seed 9999999999999999999|--seed takes a number from 0 to 999999999999999999|2"
  "output to a full device|-|bench|position $RECORD --game 2 --move 32 >/dev/full|cannot write the output: No space left on device|2"
  "scores to a full device|-|bench|scores $POSITION >/dev/full|cannot write the output: No space left on device|2"
)
for value in 0 -1 1025 abc "4 " 0x10; do
  cases+=("bench threads '$value'|KORVALDO_THREADS=$value|bench|search --level 1 $POSITION|KORVALDO_THREADS=\"$value\" is not a number of threads: it takes a whole number from 1 to 1024|2")
  cases+=("game threads '$value'|KORVALDO_THREADS=$value|game||KORVALDO_THREADS=\"$value\" is not a number of threads: it takes a whole number from 1 to 1024|2")
done
# And the values that are numbers of threads: the command goes on.
cases+=("bench threads 1|KORVALDO_THREADS=1|bench|search --level 1 $POSITION|^$|0")
cases+=("bench threads 8|KORVALDO_THREADS=8|bench|search --level 1 $POSITION|^$|0")

failures=0
for c in "${cases[@]}"; do
  IFS='|' read -r name env program args message status <<<"$c"
  exe="$BENCH"
  [[ "$program" == game ]] && exe="$GAME"
  envs=()
  [[ "$env" != - ]] && envs=("$env")
  # The game is run without a terminal: a refusal comes before it needs one.
  err="$(cd "$WORK" && eval "\"\${guard[@]}\" env \"\${envs[@]}\" \"$exe\" $args" 2>&1 >/dev/null </dev/null)"
  got=$?
  if ((got != status)) || ! grep -Eq -- "$message" <<<"$err"; then
    echo "FAIL $name: status $got (expected $status), said: $err" >&2
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
done
((failures == 0))
