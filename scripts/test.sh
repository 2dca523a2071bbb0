#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then builds
# the tests again with AddressSanitizer and UndefinedBehaviorSanitizer (asserts
# and the standard library's bounds checks on) in build-asan/ and runs them
# there; then builds the tests that start threads with ThreadSanitizer in
# build-tsan/ and runs them; then runs every fuzz target for a short time
# (scripts/fuzz.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/install-deps.sh"
"$here/build.sh" -DKORVALDO_TESTS=ON
(cd "$here/../${BUILD_DIR:-build}" && ctest --output-on-failure -j "$(nproc)")

# The sanitizers take over the crash signals themselves, so the test of the
# game's own crash handling runs in the plain build only.
BUILD_DIR=build-asan "$here/build.sh" -DKORVALDO_TESTS=ON -DKORVALDO_SANITIZE=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DCMAKE_CXX_FLAGS="-D_GLIBCXX_ASSERTIONS"
(cd "$here/../build-asan" &&
  ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$(nproc)" -E 'crash_restores_the_terminal')

# The tests that start threads (the search pools, and the computer's turn on
# them) with ThreadSanitizer in build-tsan/: only what they need is built. The
# one-thread searches have nothing for it to find; the other builds check them.
tsan="$here/../build-tsan"
cmake -S "$here/.." -B "$tsan" -G Ninja -DKORVALDO_TESTS=ON -DKORVALDO_TSAN=ON \
  -DKORVALDO_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$tsan" --target engine_parallel_tests engine_ordered_pool_tests turn_parallel_tests
for t in engine/engine_parallel_tests engine/engine_ordered_pool_tests turn/turn_parallel_tests; do
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$tsan/tests/$t"
done

"$here/fuzz.sh"
