#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then builds
# the tests again with AddressSanitizer and UndefinedBehaviorSanitizer (asserts
# and the standard library's bounds checks on) in build-asan/ and runs them
# there; then builds the tests that start threads with ThreadSanitizer in
# build-tsan/ and runs them; then runs every fuzz target for a short time
# (scripts/fuzz.sh).
#
# The tests mostly wait on the programs they drive, so the next builds are
# made beside them at the lowest priority, in the time they leave idle: the
# sanitizer build beside the plain tests; the ThreadSanitizer build and the
# fuzz build beside the sanitizer tests. The ThreadSanitizer tests run after
# those, at the normal priority. The builds' output is kept in
# build/later-*.log and shown when they are waited for. The fuzz targets run
# last, alone, side by side.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/.."
"$here/install-deps.sh"
"$here/build.sh" -DKORVALDO_TESTS=ON

# later NAME COMMAND...: COMMAND (a function too) at the lowest priority in
# the background, in a process group of its own that is ended if this script
# ends first; its output goes to later-NAME.log in the build folder, its
# process id to LATER_PID.
LATER_PIDS=()
later() {
  local log="$root/${BUILD_DIR:-build}/later-$1.log"
  shift
  set -m
  (renice -n 19 -p "$BASHPID" >/dev/null || true; "$@") </dev/null >"$log" 2>&1 &
  LATER_PID=$!
  set +m
  LATER_PIDS+=("$LATER_PID")
}
end_later() {
  local pid
  for pid in "${LATER_PIDS[@]}"; do kill -- -"$pid" 2>/dev/null || true; done
}
trap end_later EXIT

# waited NAME PID: waits for a job of later, shows its output, and fails when it did.
waited() {
  local status=0
  wait "$2" || status=$?
  echo "== $1"
  cat "$root/${BUILD_DIR:-build}/later-$1.log"
  return "$status"
}

# The sanitizers take over the crash signals themselves, so the test of the
# game's own crash handling runs in the plain build only.
asan_build() {
  BUILD_DIR=build-asan "$here/build.sh" -DKORVALDO_TESTS=ON -DKORVALDO_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DCMAKE_CXX_FLAGS="-D_GLIBCXX_ASSERTIONS"
}

# The tests that start threads (the search pools, and the computer's turn on
# them) with ThreadSanitizer in build-tsan/: only what they need is built. The
# one-thread searches have nothing for it to find; the other builds check them.
tsan="$root/build-tsan"
tsan_tests=(engine/engine_parallel_tests engine/engine_ordered_pool_tests turn/turn_parallel_tests)
tsan_build() {
  cmake -S "$root" -B "$tsan" -G Ninja -DKORVALDO_TESTS=ON -DKORVALDO_TSAN=ON \
    -DKORVALDO_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$tsan" --target "${tsan_tests[@]##*/}"
}
# The pools' tests check that their workers hand work to each other, which
# they do only when they get the cores: these run at the normal priority,
# once the sanitizer tests are done.
tsan_run() {
  local t
  for t in "${tsan_tests[@]}"; do
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$tsan/tests/$t"
  done
}

# Two tests more than cores: most of them wait on a program most of the time.
jobs=$(($(nproc) + 2))
later asan asan_build
asan_pid=$LATER_PID
(cd "$root/${BUILD_DIR:-build}" && ctest --output-on-failure -j "$jobs")
waited asan "$asan_pid"

later tsan tsan_build
tsan_pid=$LATER_PID
later fuzz "$here/fuzz.sh" --build-only
fuzz_pid=$LATER_PID
(cd "$root/build-asan" &&
  ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs" -E 'crash_restores_the_terminal')
waited tsan "$tsan_pid"
tsan_run
waited fuzz "$fuzz_pid"

"$here/fuzz.sh"
