#!/usr/bin/env bash
# Builds Vantreo with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ (or the folder given as $1) and runs every test there. Any
# sanitizer report fails the test that triggered it.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-asan}

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVANTREO_SANITIZE=ON -DVANTREO_BUILD_BENCHMARKS=OFF -DVANTREO_WERROR=ON >/dev/null
cmake --build "$build_dir"

# Leak checking stays on for our code; the suppressions name only libraries of
# the system (Qt, fontconfig, ...) whose caches live until exit by design.
# strndup is left unchecked: with strict string checks its wrapper measures the
# whole source string, and libxkbcommon-x11 rightly copies names out of X
# replies that carry no terminating NUL, which stopped every start on a display.
# __tls_get_addr is left alone: this compiler's runtime takes a thread-local
# block that happens to start 16 bytes into a page for one with an old glibc
# header, reads the words before it as a range, and the leak check at exit
# then dies scanning that range ("Tracer caught signal 11") on a test that
# passed; it struck a run of the timer library's tests, which load it with
# dlopen.
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:intercept_strndup=0:intercept_tls_get_addr=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0
# The time-out only ends a test that hangs: a two-core machine reads the
# two thousand files of the queue test one at a time.
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 2400
