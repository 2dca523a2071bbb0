#!/usr/bin/env bash
# scripts/play.sh with stand-ins for the installer, the build and the game:
# a build with nothing to do leaves no trace on the screen and the game gets
# the arguments; a failed build shows its output and does not start the game.
#
# Usage: play_script_test.sh PLAY_SH
set -uo pipefail
[[ $# -eq 1 && -f "$1" ]] || { echo "usage: $0 PLAY_SH" >&2; exit 2; }
dir="$(mktemp -d "${TMPDIR:-/tmp}/korvaldo-play.XXXXXX")"
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/scripts" "$dir/build/src"
cp "$1" "$dir/scripts/play.sh"
printf '#!/usr/bin/env bash\nexit 0\n' >"$dir/scripts/install-deps.sh"
printf '#!/usr/bin/env bash\necho "GAME $*"\n' >"$dir/build/src/korvaldo"
chmod +x "$dir"/scripts/*.sh "$dir/build/src/korvaldo"

failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# A rebuild with nothing to do.
printf '#!/usr/bin/env bash\necho "ninja: no work to do."\n' >"$dir/scripts/build.sh"
chmod +x "$dir/scripts/build.sh"
out="$(cd "$dir" && bash scripts/play.sh S 2>&1)"
[[ "$out" == "GAME S" ]] || fail "a rebuild with nothing to do printed: '$out'"

# A build that fails.
printf '#!/usr/bin/env bash\necho "FAILED: game.o"\necho "error: no such file" >&2\nexit 1\n' \
  >"$dir/scripts/build.sh"
out="$(cd "$dir" && bash scripts/play.sh S 2>&1)"
status=$?
((status != 0)) || fail "a failed build ended with status 0"
[[ "$out" == *"FAILED: game.o"* && "$out" == *"error: no such file"* ]] ||
  fail "the failed build's output is not shown: '$out'"
[[ "$out" != *"GAME"* ]] || fail "the game started after a failed build"

((failed == 0)) && echo "ok   play_script"
exit "$failed"
