#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/install-deps.sh"
"$here/build.sh" -DKORVALDO_TESTS=ON
cd "$here/../${BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc)"
