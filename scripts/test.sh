#!/usr/bin/env bash
# Sets up, builds and runs every test of Vantreo: the tests, the same tests
# under the sanitizers, and a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Warnings are errors here, as they are kept at zero.
scripts/build.sh build -DVANTREO_WERROR=ON
# The time-out only ends a test that hangs: a two-core machine reads the
# two thousand files of the queue test one at a time.
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 2400
# Every fuzz target for a short while (seconds each).
scripts/fuzz.sh 10 build-fuzz
# The same tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
scripts/test-sanitizers.sh build-asan
