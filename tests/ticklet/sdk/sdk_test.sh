#!/usr/bin/env bash
# Ticklet as a third-party developer meets it: installs the build into a
# temporary prefix, checks Ticklet's installed files, then builds the C99
# example against that prefix twice, with pkg-config alone and with
# find_package(Ticklet), and runs each build with a private registry. The
# example registers the installed libTicklet.so, creates two timers by ProgID,
# waits for their events (at most 60 s) and releases them.
#
#   sdk_test.sh BUILD_DIR WORK_DIR EXAMPLE_SOURCE CONSUMER_DIR [EXTRA_FLAGS]
#
# EXTRA_FLAGS go to the compiler and linker as well (the sanitizer build passes
# its -fsanitize flags, since the installed libraries carry them).
set -euo pipefail
build_dir=$1
work_dir=$2
example=$3
consumer=$4
extra_flags=${5:-}

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work_dir"
mkdir -p "$work_dir"
prefix=$work_dir/prefix
cmake --install "$build_dir" --prefix "$prefix" >"$work_dir/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$work_dir/install.log")"

export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
pkg-config --exists ticklet || fail "pkg-config does not find ticklet.pc in $PKG_CONFIG_PATH"
libdir=$(pkg-config --variable=libdir ticklet)
componentdir=$(pkg-config --variable=componentdir ticklet)
[[ $libdir == "$prefix/lib" ]] || fail "libdir is $libdir"
[[ $componentdir == "$prefix/lib/vantreo" ]] || fail "componentdir is $componentdir"

# Ticklet's installed files.
for file in include/ticklet/ticklet.h include/ticklet/runtime.h include/ticklet/timer_sink.h \
            lib/libTickletRuntime.so.2.0.0 lib/vantreo/libTicklet.so lib/pkgconfig/ticklet.pc \
            lib/cmake/Ticklet/TickletConfig.cmake lib/cmake/Ticklet/TickletConfigVersion.cmake \
            lib/cmake/Ticklet/TickletTargets.cmake; do
  [[ -f $prefix/$file ]] || fail "missing after install: $file"
done
[[ $(readlink "$prefix/lib/libTickletRuntime.so.2") == libTickletRuntime.so.2.0.0 ]] ||
  fail "libTickletRuntime.so.2 should link to libTickletRuntime.so.2.0.0"
[[ $(readlink "$prefix/lib/libTickletRuntime.so") == libTickletRuntime.so.2 ]] ||
  fail "libTickletRuntime.so should link to libTickletRuntime.so.2"
readelf -d "$prefix/lib/libTickletRuntime.so.2.0.0" | grep -q 'SONAME.*\[libTickletRuntime\.so\.2\]' ||
  fail "the runtime's SONAME is not libTickletRuntime.so.2"
dynamic=$(readelf -d "$prefix/lib/vantreo/libTicklet.so")
grep -q 'NEEDED.*\[libTickletRuntime\.so\.2\]' <<<"$dynamic" ||
  fail "libTicklet.so does not need libTickletRuntime.so.2"
# The installed library looks for the runtime only relative to itself.
runpath=$(sed -n 's/.*R\(UN\)\{0,1\}PATH.*\[\(.*\)\]/\2/p' <<<"$dynamic")
[[ $runpath == '$ORIGIN:$ORIGIN/..'* ]] || fail "libTicklet.so's run path is '$runpath'"

# Runs a build of the example with a registry of its own and checks its report.
run_example() {
  local program=$1 name=$2
  local data=$work_dir/data-$name
  mkdir -p "$data"
  XDG_DATA_HOME=$data "$program" "$componentdir/libTicklet.so" >"$work_dir/$name.out" 2>"$work_dir/$name.err" ||
    fail "the $name build of the example failed:"$'\n'"$(cat "$work_dir/$name.out" "$work_dir/$name.err")"
  local fast slow
  fast=$(grep -c 'Timer of "fast"' "$work_dir/$name.out" || true)
  slow=$(grep -c 'Timer of "slow"' "$work_dir/$name.out" || true)
  ((fast >= 4 && slow >= 2)) || fail "the $name build saw $fast fast and $slow slow events"
  [[ $(tail -n1 "$work_dir/$name.out") == "released both timers" ]] || fail "the $name build did not release its timers"
  grep -qxF "Library=$componentdir/libTicklet.so" "$data/ticklet/registry.ini" ||
    fail "the $name build did not register the installed libTicklet.so"
}

# 1. cc and pkg-config, nothing else.
# shellcheck disable=SC2086 # the flags are words
cc -std=c99 -Wall -Wextra -pedantic -Werror $extra_flags "$example" $(pkg-config --cflags --libs ticklet) \
  -o "$work_dir/two_timers_pkgconfig" 2>"$work_dir/cc.log" || fail "cc failed:"$'\n'"$(cat "$work_dir/cc.log")"
LD_LIBRARY_PATH=$libdir run_example "$work_dir/two_timers_pkgconfig" pkgconfig

# 2. find_package(Ticklet) from a CMake project of its own.
cmake -S "$consumer" -B "$work_dir/consumer" -DCMAKE_PREFIX_PATH="$prefix" -DTICKLET_EXAMPLE_SOURCE="$example" \
  -DCMAKE_C_FLAGS="-Wall -Wextra -pedantic -Werror $extra_flags" -DCMAKE_EXE_LINKER_FLAGS="$extra_flags" \
  >"$work_dir/consumer.log" 2>&1 ||
  fail "configuring the find_package consumer failed:"$'\n'"$(cat "$work_dir/consumer.log")"
cmake --build "$work_dir/consumer" >>"$work_dir/consumer.log" 2>&1 ||
  fail "building the find_package consumer failed:"$'\n'"$(cat "$work_dir/consumer.log")"
[[ $(cat "$work_dir/consumer/component_dir.txt") == "$componentdir" ]] ||
  fail "Ticklet_COMPONENT_DIR is $(cat "$work_dir/consumer/component_dir.txt")"
run_example "$work_dir/consumer/two_timers" find_package

echo "sdk test passed"
