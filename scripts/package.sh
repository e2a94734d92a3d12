#!/usr/bin/env bash
# Makes the Debian packages of Vantreo in a build folder of their own
# (build-deb/, or the folder given as $1): configured for /usr with Debian's
# compiler and linker flags (hardening included), without tests or
# benchmarks, and with the version check at start off by default, as a
# distribution's build has it. The packages (vantreo, libtickletruntime2,
# libticklet-dev) land in that folder; what CMake, the compiler and cpack
# report goes to standard output.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-deb}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
CFLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
  LDFLAGS=$(dpkg-buildflags --get LDFLAGS) \
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DVANTREO_VERSION_CHECK_DEFAULT=OFF -DVANTREO_BUILD_TESTS=OFF -DVANTREO_BUILD_BENCHMARKS=OFF
cmake --build "$build_dir"
cd "$build_dir"
cpack
