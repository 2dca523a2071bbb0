#!/usr/bin/env bash
# What the game says of a KORVALDO_WAV it cannot record into: a FIFO (which
# must not hold the start up), a directory, a name in a missing folder, a
# device. Each is refused before the terminal is taken, with exit status 2:
# first without a terminal, then on a pseudo-terminal made by script(1),
# where the game must not have switched to its screen before it says so.
# A new name is not left behind by a game that does not start, and an old
# file keeps what it holds. A recording cut short later is said when the
# game ends.
#
# Usage: wav_refusals_test.sh GAME
set -uo pipefail
[[ $# -eq 1 ]] || { echo "usage: $0 GAME" >&2; exit 2; }
GAME="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/korvaldo-wav.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 2
mkdir a-directory
mkfifo a-fifo
printf 'old sound' > old.wav
failures=0

# name | KORVALDO_WAV | message (an extended regex)
cases=(
  "a FIFO|$WORK/a-fifo|KORVALDO_WAV=\"$WORK/a-fifo\" is a FIFO; the sound is recorded into a regular file, or a new one\.$"
  "a directory|$WORK/a-directory|KORVALDO_WAV=\"$WORK/a-directory\" is a directory; "
  "a missing folder|$WORK/missing/x.wav|KORVALDO_WAV=\"$WORK/missing/x.wav\" cannot be opened \(No such file or directory\); "
  "a device|/dev/full|KORVALDO_WAV=\"/dev/full\" is not a regular file; "
)

check() {  # name expected-status status output message
  if (($3 != $2)) || ! grep -Eq -- "$5" <<<"$4"; then
    echo "FAIL $1: status $3 (expected $2), said: $4" >&2
    failures=$((failures + 1))
  else
    echo "ok   $1"
  fi
}

for c in "${cases[@]}"; do
  IFS='|' read -r name wav message <<<"$c"
  err="$(KORVALDO_WAV="$wav" timeout 10 "$GAME" 2>&1 >/dev/null </dev/null)"
  check "$name, no terminal" 2 $? "$err" "$message"
done

# A name the game could record into, in a run that ends before the game
# starts (no terminal): nothing is made, and nothing is emptied.
err="$(KORVALDO_WAV="$WORK/new.wav" timeout 10 "$GAME" 2>&1 >/dev/null </dev/null)"
check "a new name, no terminal" 1 $? "$err" "needs a terminal"
[[ -e new.wav ]] && { echo "FAIL a new name: new.wav was left behind" >&2; failures=$((failures + 1)); }
err="$(KORVALDO_WAV="$WORK/old.wav" timeout 10 "$GAME" 2>&1 >/dev/null </dev/null)"
check "an old file, no terminal" 1 $? "$err" "needs a terminal"
[[ "$(cat old.wav)" == "old sound" ]] || {
  echo "FAIL an old file: old.wav was changed" >&2
  failures=$((failures + 1))
}

if ! command -v script >/dev/null; then
  echo "skipped: the cases on a terminal need script(1)" >&2
  ((failures == 0)) && exit 77
  exit 1
fi
# On a terminal. The alternate screen (ESC [ ? 1049 h) is the first thing
# the game's screen sends; the message must come without it. A file size
# limit of 0 makes even the header fail.
alternate=$'\e[?1049h'
on_terminal() {  # wav limit
  TERM=xterm timeout 10 script -qec "ulimit -f $2; KORVALDO_WAV='$1' exec '$GAME'" /dev/null </dev/null
}
for c in "${cases[@]}"; do
  IFS='|' read -r name wav message <<<"$c"
  out="$(on_terminal "$wav" unlimited)"
  status=$?
  [[ "$out" == *"$alternate"* ]] && out="(the game's screen was started) $out"
  check "$name, on a terminal" 2 $status "${out//$'\r'/}" "^korvaldo: $message"
done
out="$(on_terminal "$WORK/header.wav" 0)"
status=$?
[[ "$out" == *"$alternate"* ]] && out="(the game's screen was started) $out"
check "a header that cannot be written, on a terminal" 2 $status "${out//$'\r'/}" \
  "^korvaldo: KORVALDO_WAV=\"$WORK/header.wav\" cannot be written \(File too large\)\.$"

# A recording that a write cuts short (here a file size limit of 512 bytes,
# which the title screen's tone passes) is said once the game has given the
# terminal back (ESC [ ? 1049 l), and the header gives the sound the file holds.
if command -v prlimit >/dev/null; then
  out="$( (
    for _ in $(seq 200); do
      [[ -f cut.wav && "$(stat -c %s cut.wav)" -ge 512 ]] && break
      sleep 0.05
    done
    printf '\003' # Ctrl-C on the title screen ends the game
  ) | TERM=xterm timeout 20 script -qec \
    "stty rows 25 cols 80; KORVALDO_WAV='$WORK/cut.wav' exec prlimit --fsize=512 '$GAME'" /dev/null)"
  status=$?
  after="${out##*$'\e[?1049l'}"
  [[ "$after" == "$out" ]] && after="(the game's screen was not closed) $out"
  check "a recording cut short, on a terminal" 0 $status "${after//$'\r'/}" \
    "korvaldo: the recording into KORVALDO_WAV=\"$WORK/cut.wav\" stopped short \(File too large\): the file holds the first 0\.01 seconds of the sound\.$"
  size=$(od -An -t u4 -j 40 -N 4 cut.wav | tr -d ' ')
  [[ "$size" == 468 ]] || {
    echo "FAIL a recording cut short: its header gives $size bytes of sound, not 468" >&2
    failures=$((failures + 1))
  }
else
  echo "skipped: the recording cut short needs prlimit(1)" >&2
fi
((failures == 0))
