#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given number of seconds.
# Prints each target's executions per second and the file of any finding;
# exits non-zero when a target found something.
#
#   scripts/fuzz.sh SECONDS [BUILD_DIR]      (BUILD_DIR defaults to build-fuzz)
#
# The seed corpus is made from the encoder fixtures and the repository's data
# files; what the fuzzers add to it stays in BUILD_DIR/corpus for the next run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: scripts/fuzz.sh SECONDS [BUILD_DIR]}
build_dir=${2:-build-fuzz}
fixtures=tests/fixtures/encoder
targets=(encoder_report language_file media_info progress regex_capture time_text version_reply)
# The dictionary of each target: words that open its input format quickly.
declare -A dictionary=(
  [encoder_report]=encoder [language_file]=language_file [media_info]=encoder
  [progress]=encoder [regex_capture]=encoder [time_text]=encoder [version_reply]=version_reply)

clang_cxx=$(command -v clang++-14 || command -v clang++)
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$clang_cxx" -DVANTREO_FUZZ=ON -DVANTREO_SANITIZE=ON \
  -DVANTREO_BUILD_TESTS=OFF -DVANTREO_BUILD_BENCHMARKS=OFF -DVANTREO_WERROR=ON >/dev/null
cmake --build "$build_dir" --target vantreo_fuzzers

corpus=$build_dir/corpus
findings=$build_dir/findings
mkdir -p "$findings"
python3 fuzz/seed_corpus.py "$fixtures" . "$corpus"

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
failed=()
printf '%-15s %12s %10s  %s\n' target "exec/s" runs finding
for target in "${targets[@]}"; do
  log=$build_dir/fuzz-$target.log
  status=0
  "$build_dir/fuzz/${target}_fuzz" "$corpus/$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -dict="fuzz/${dictionary[$target]}.dict" -artifact_prefix="$findings/$target-" >"$log" 2>&1 || status=$?
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  finding=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n1)
  if ((status != 0)); then
    failed+=("$target")
    finding=${finding:-"(no file; exit status $status, see $log)"}
  fi
  printf '%-15s %12s %10s  %s\n' "$target" "${rate:-?}" "${runs:-?}" "${finding:--}"
done

if ((${#failed[@]})); then
  echo "Findings in: ${failed[*]} (logs: $build_dir/fuzz-<target>.log; replay: $build_dir/fuzz/<target>_fuzz <file>)" >&2
  exit 1
fi
