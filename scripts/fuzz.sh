#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 14, ASan and UBSan (asserts and the
# standard library's bounds checks on) in build-fuzz/, then runs each target
# for a bounded time over a working copy of its seed corpus (fuzz/corpus/NAME),
# with a dictionary of the tokens of its input (fuzz/dict).
# A crash, a hang, a leak, an out-of-bounds access or undefined behaviour fails
# the run; the input that caused it is kept in build-fuzz/findings/NAME/.
#
# The targets run side by side, one a core (FUZZ_JOBS, default the number of
# cores), each for its whole time.
#
# Usage: scripts/fuzz.sh [--build-only] [NAME...]   (no NAME: every target)
# FUZZ_SECONDS (default 30) is the time per target; --build-only builds the
# targets and runs none.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build-fuzz
seconds=${FUZZ_SECONDS:-30}
jobs=${FUZZ_JOBS:-$(nproc)}
build_only=0
if [ "${1:-}" = --build-only ]; then
  build_only=1
  shift
fi
all=(saved_game settings_file score_file game_record instructions music input_decoder)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

cxx=$(command -v clang++-14 || command -v clang++ || true)
[ -n "$cxx" ] || { echo "fuzz.sh: clang++ is not installed" >&2; exit 1; }

CXX="$cxx" cmake -S . -B "$build_dir" -G Ninja -DKORVALDO_FUZZ=ON -DKORVALDO_SANITIZE=ON \
  -DKORVALDO_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_FLAGS="-D_GLIBCXX_ASSERTIONS" >/dev/null
cmake --build "$build_dir" --target "${targets[@]/#/fuzz_}"
[ "$build_only" -eq 0 ] || exit 0

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# fuzz_one NAME: one target's run; its exit status goes to fuzz_NAME.status.
fuzz_one() {
  local name="$1" dict status=0
  local work="$build_dir/corpus/$name" findings="$build_dir/findings/$name"
  local log="$build_dir/fuzz_$name.log"
  mkdir -p "$work" "$findings"
  case "$name" in
    saved_game | settings_file | score_file) dict=fuzz/dict/data_files.dict ;;
    *) dict=fuzz/dict/$name.dict ;;
  esac
  "$build_dir/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 \
    -detect_leaks=1 -print_final_stats=1 -artifact_prefix="$findings/" -dict="$dict" \
    "$work" "fuzz/corpus/$name" >"$log" 2>&1 || status=$?
  echo "$status" >"$build_dir/fuzz_$name.status"
}

running=0
for name in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  echo "== fuzz_$name: ${seconds}s"
  rm -f "$build_dir/fuzz_$name.status"
  fuzz_one "$name" &
  running=$((running + 1))
done
wait

failed=()
summary=()
for name in "${targets[@]}"; do
  log="$build_dir/fuzz_$name.log"
  status=$(cat "$build_dir/fuzz_$name.status" 2>/dev/null || echo "none")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$status" != 0 ]; then
    failed+=("$name")
    summary+=("fuzz_$name: FAILED after ${runs:-?} runs (exit $status); see $log and $build_dir/findings/$name/")
    tail -n 60 "$log"
  else
    summary+=("fuzz_$name: ${runs:-?} runs, nothing found")
  fi
done

printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: findings in: ${failed[*]}" >&2
  exit 1
fi
