#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in the current
# folder (where it keeps its data files). Arguments go to the game. The first
# build says that it is building; otherwise the build says nothing unless it
# fails, and then its output is shown.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="$here/../build/src/korvaldo"
"$here/install-deps.sh"
[[ -x "$game" ]] || echo "Building KORVALDO (the first time takes a minute or two)..."
log="$(mktemp)"
if ! "$here/build.sh" -DKORVALDO_TESTS=OFF >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  echo "The build failed; the game was not started." >&2
  exit 1
fi
rm -f "$log"
exec "$game" "$@"
