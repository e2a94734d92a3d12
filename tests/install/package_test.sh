#!/usr/bin/env bash
# Makes the Debian packages with scripts/package.sh (in a build folder of
# their own, kept between runs so that a second run only rebuilds what
# changed) and checks them as Debian would: no warning while building and
# packing, lintian without an error or a warning, what each package holds,
# stripped binaries, copyright and changelog, dependencies that bring every
# system file the running program maps. Then dpkg installs them into a scratch
# root; the installed program answers --version and --list-profiles, converts
# a clip, and its window starts (offscreen), registers the timer library from
# the installed program folder and takes the registry entries of a removed
# library out; a program builds against the development package and uses the
# installed timer class. Purging the packages must leave nothing in the root
# but dpkg's own records. Last, the source archive, made with cpack from the
# build.
#
#   package_test.sh SOURCE_DIR BUILD_DIR PACKAGE_BUILD_DIR WORK_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
package_build=$3
work_dir=$4
root=$work_dir/root
home=$work_dir/home
# Generous: the conditions are waited for, these only bound a hang.
start_ceiling_s=300

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work_dir"
mkdir -p "$work_dir/out" "$home/config/Vantreo" "$home/data/ticklet" "$home/runtime"
chmod 700 "$home/runtime"
rm -f "$package_build"/*.deb

# Building and packing print no warning.
"$source_dir/scripts/package.sh" "$package_build" >"$work_dir/package.log" 2>&1 ||
  fail "scripts/package.sh failed:"$'\n'"$(tail -40 "$work_dir/package.log")"
if grep -i warning "$work_dir/package.log"; then fail "building or packing warned (above)"; fi

# The packages' build leaves the version check at start off by default.
grep -qx 'inline constexpr bool kVersionCheckAtStartByDefault = false;' \
  "$package_build/generated/core/version_check/version_check_default.h" ||
  fail "the packages' build does not turn the version check at start off"

# The newest changelog entry names the packages' version: the program's
# version and the packaging's revision.
version=$(sed -n 's/^project(Vantreo VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
debian_version=$(sed -n '1s/^vantreo (\([^)]*\)).*/\1/p' "$source_dir/packaging/debian/changelog")
[[ $debian_version == "$version"-* ]] ||
  fail "the changelog's newest entry is for '$debian_version', not for version $version"
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
declare -A deb
for package in vantreo libtickletruntime2 libticklet-dev; do
  deb[$package]=$package_build/${package}_${debian_version}_$arch.deb
  [[ -f ${deb[$package]} ]] || fail "no package ${deb[$package]}:"$'\n'"$(ls "$package_build"/*.deb)"
  [[ $(dpkg-deb -f "${deb[$package]}" Package) == "$package" ]] || fail "${deb[$package]} is not named $package"
  [[ $(dpkg-deb -f "${deb[$package]}" Version) == "$debian_version" ]] || fail "$package is not version $debian_version"
done

# Lintian finds no error and no warning.
lintian --fail-on error,warning "${deb[@]}" >"$work_dir/lintian.log" 2>&1 ||
  fail "lintian:"$'\n'"$(cat "$work_dir/lintian.log")"
if grep -E '^[EW]: ' "$work_dir/lintian.log"; then fail "lintian reported the above"; fi

# What each package holds: listed paths (links shown with their target) that
# must be there, and patterns no path may match.
listing() { dpkg-deb -c "$1" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }'; }
expect_files() {
  local package=$1; shift
  local files
  files=$(listing "${deb[$package]}")
  for file in "$@"; do
    grep -qxF "$file" <<<"$files" || fail "missing in $package: $file"$'\n'"$files"
  done
}
refuse_files() {
  local package=$1 pattern=$2
  if listing "${deb[$package]}" | grep -E "$pattern"; then fail "$package holds the above, which belong elsewhere"; fi
}
lib=./usr/lib/$multiarch
expect_files vantreo "$lib/vantreo/vantreo" "$lib/vantreo/libTicklet.so" "$lib/vantreo/Languages" \
  "./usr/bin/vantreo -> ../lib/$multiarch/vantreo/vantreo" ./usr/share/applications/vantreo.desktop \
  ./usr/share/icons/hicolor/scalable/apps/vantreo.svg ./usr/share/metainfo/org.example.vantreo.metainfo.xml \
  ./usr/share/man/man1/vantreo.1.gz ./usr/lib/systemd/user/vantreo-watch@.service
expect_files libtickletruntime2 "$lib/libTickletRuntime.so.2.0.0" "$lib/libTickletRuntime.so.2 -> libTickletRuntime.so.2.0.0"
expect_files libticklet-dev ./usr/include/ticklet/ticklet.h ./usr/include/ticklet/runtime.h \
  ./usr/include/ticklet/timer_sink.h "$lib/libTickletRuntime.so -> libTickletRuntime.so.2" \
  "$lib/pkgconfig/ticklet.pc" "$lib/cmake/Ticklet/TickletConfig.cmake" "$lib/cmake/Ticklet/TickletTargets.cmake"
refuse_files vantreo '^\./usr/(include/|lib/[^/]+$|lib/[^/]*/(libTickletRuntime|pkgconfig|cmake))'
refuse_files libtickletruntime2 '^\./usr/(include/|lib/[^/]+$|lib/[^/]*/(libTickletRuntime\.so$|pkgconfig|cmake|vantreo))'
refuse_files libticklet-dev '^\./usr/(lib/[^/]+$|lib/[^/]*/(libTickletRuntime\.so\.|vantreo))'
for package in "${!deb[@]}"; do
  expect_files "$package" "./usr/share/doc/$package/copyright" "./usr/share/doc/$package/changelog.Debian.gz"
  # No maintainer script: dpkg's trigger rebuilds the linker's cache.
  scripts=$(dpkg-deb --ctrl-tarfile "${deb[$package]}" | tar -t | grep -Ev '^\./(control|md5sums|shlibs|triggers)$' || true)
  [[ -z $scripts ]] || fail "$package has maintainer files: $scripts"
done
[[ $(dpkg-deb --ctrl-tarfile "${deb[libtickletruntime2]}" | tar -xO ./shlibs) == \
   "libTickletRuntime 2 libtickletruntime2 (>= $version)" ]] || fail "libtickletruntime2's shlibs file is wrong"

# The program needs the encoder, Qt with its SVG module (for the window's
# icon) and the timer runtime of the same build.
depends=$(dpkg-deb -f "${deb[vantreo]}" Depends)
for dependency in ffmpeg libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 libqt6svg6 libc6 \
                  "libtickletruntime2 (= $debian_version)"; do
  grep -Eq "(^|, )$(sed 's/[()]/\\&/g' <<<"$dependency")( |,|$)" <<<"$depends" ||
    fail "vantreo does not depend on $dependency: $depends"
done

# The user unit watches its instance's folder with the installed program.
unit=$(dpkg-deb --fsys-tarfile "${deb[vantreo]}" | tar -xO ./usr/lib/systemd/user/vantreo-watch@.service)
grep -qx 'ExecStart=/usr/bin/vantreo --watch %f' <<<"$unit" || fail "the user unit does not start the watch:"$'\n'"$unit"

# Installed by dpkg into the scratch root. Its database knows none of the
# system's packages, so their dependencies are taken as met here; the run
# below checks that they bring what the program uses.
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --log=/dev/null --force-depends -i "${deb[@]}" >"$work_dir/dpkg-install.log" 2>&1 ||
  fail "dpkg could not install the packages:"$'\n'"$(cat "$work_dir/dpkg-install.log")"

# Every binary is stripped.
while IFS= read -r -d '' file; do
  if file -b "$file" | grep -q '^ELF'; then
    readelf -S "$file" | grep -Eq '\.(symtab|debug_[a-z]+) ' && fail "not stripped: $file"
  fi
done < <(find "$root/usr" -type f -print0)

program=$root/usr/bin/vantreo
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home" XDG_CONFIG_HOME="$home/config" \
    XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/runtime" "$@"
}
[[ $(run "$program" --version) == "Vantreo $version" ]] || fail "the installed program's --version: $(run "$program" --version 2>&1)"
profiles=$(run "$program" --list-profiles) || fail "the installed program's --list-profiles failed"
for profile in iphone iphone-hd iphone-hevc-4k; do
  grep -Eq "^$profile " <<<"$profiles" || fail "--list-profiles does not name $profile:"$'\n'"$profiles"
done

# The installed program converts a clip, without a display.
ffmpeg -v error -y -f lavfi -i testsrc2=size=160x120:rate=25:duration=1 -f lavfi \
  -i sine=frequency=440:sample_rate=44100:duration=1 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac \
  -shortest "$work_dir/clip.mkv" || fail "the test clip could not be made"
run "$program" --convert --to "$work_dir/out" "$work_dir/clip.mkv" >"$work_dir/convert.log" 2>&1 ||
  fail "the installed program did not convert:"$'\n'"$(cat "$work_dir/convert.log")"
streams=$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$work_dir/out/clip.mp4" | sort | tr '\n' ' ')
[[ $streams == "aac h264 " ]] || fail "the output holds '$streams', not H.264 and AAC"

# The window starts with a registry that names a library that was removed
# and one that is still there. The version check goes to a port on 127.0.0.1
# that nothing listens on.
printf '[Config]\nSiteBaseUrl=http://127.0.0.1:9/\n' >"$home/config/Vantreo/Vantreo.ini"
registry=$home/data/ticklet/registry.ini
kept_library=$work_dir/kept/libKept.so
mkdir -p "$(dirname "$kept_library")" && : >"$kept_library"
cat >"$registry" <<EOF
[Class {22222222-2222-3333-4444-555555555555}]
Name=clsRemoved
Library=$work_dir/removed/libRemoved.so

[ProgID Removed.clsRemoved]
Class={22222222-2222-3333-4444-555555555555}

[Class {33333333-2222-3333-4444-555555555555}]
Name=clsKept
Library=$kept_library
EOF
ticklet_library=$root/usr/lib/$multiarch/vantreo/libTicklet.so
(cd "$work_dir" && exec env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/config" \
   XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/runtime" \
   QT_QPA_PLATFORM=offscreen "$program" >"$work_dir/window.log" 2>&1) &
pid=$!
trap 'kill -KILL $pid 2>/dev/null || true' EXIT
for ((waited = 0; waited < start_ceiling_s * 10; ++waited)); do
  grep -qxF "Library=$ticklet_library" "$registry" && break
  kill -0 $pid 2>/dev/null || fail "the installed program ended during start-up:"$'\n'"$(cat "$work_dir/window.log")"
  sleep 0.1
done
grep -qxF "Library=$ticklet_library" "$registry" ||
  fail "the program did not register the timer library from its installed folder:"$'\n'"$(cat "$registry")"
# Every system package whose files it maps (the SVG icon engine among them)
# and the encoder's package come with the dependencies.
unreached=$(python3 "$source_dir/tests/install/mapped_packages_check.py" $pid "$depends" "$root" \
  "$(command -v ffmpeg)") || fail "vantreo's dependencies do not bring: $unreached"
kill -TERM $pid
wait $pid || true
trap - EXIT
grep -qi error "$work_dir/window.log" && fail "the installed program reported an error:"$'\n'"$(cat "$work_dir/window.log")"
grep -q 'clsRemoved\|Removed\.clsRemoved' "$registry" &&
  fail "the entries of the removed library are still in the registry:"$'\n'"$(cat "$registry")"
grep -qxF "Library=$kept_library" "$registry" ||
  fail "the entry of a library that is there was taken out:"$'\n'"$(cat "$registry")"

# A program of someone else's builds against the installed development
# package, with pkg-config and with find_package(Ticklet), and creates timers
# from the installed timer class.
example=$source_dir/ticklet/examples/two_timers.c
libdir=$root/usr/lib/$multiarch
cflags=$(PKG_CONFIG_PATH=$libdir/pkgconfig PKG_CONFIG_SYSROOT_DIR=$root pkg-config --cflags --libs ticklet) ||
  fail "pkg-config does not find the installed ticklet.pc"
# shellcheck disable=SC2086 # the flags are words
cc -std=c99 -Wall -Wextra -pedantic -Werror "$example" $cflags -o "$work_dir/two_timers" 2>"$work_dir/cc.log" ||
  fail "building against the installed package with pkg-config failed:"$'\n'"$(cat "$work_dir/cc.log")"
cmake -S "$source_dir/tests/ticklet/sdk/consumer" -B "$work_dir/consumer" -DCMAKE_PREFIX_PATH="$root/usr" \
  -DTICKLET_EXAMPLE_SOURCE="$example" -DCMAKE_C_FLAGS="-Wall -Wextra -pedantic -Werror" >"$work_dir/consumer.log" 2>&1 &&
  cmake --build "$work_dir/consumer" >>"$work_dir/consumer.log" 2>&1 ||
  fail "building against the installed package with find_package failed:"$'\n'"$(cat "$work_dir/consumer.log")"
[[ $(cat "$work_dir/consumer/component_dir.txt") == "$libdir/vantreo" ]] ||
  fail "Ticklet_COMPONENT_DIR is $(cat "$work_dir/consumer/component_dir.txt")"
for build in "$work_dir/two_timers" "$work_dir/consumer/two_timers"; do
  LD_LIBRARY_PATH=$libdir XDG_DATA_HOME=$work_dir/example-data "$build" "$ticklet_library" >"$work_dir/example.log" 2>&1 ||
    fail "$build failed:"$'\n'"$(cat "$work_dir/example.log")"
  [[ $(tail -n1 "$work_dir/example.log") == "released both timers" ]] || fail "$build did not finish:"$'\n'"$(cat "$work_dir/example.log")"
done

# Purged, the packages leave nothing behind but dpkg's own records.
dpkg --root="$root" --log=/dev/null --purge libticklet-dev vantreo libtickletruntime2 >"$work_dir/dpkg-purge.log" 2>&1 ||
  fail "dpkg could not purge the packages:"$'\n'"$(cat "$work_dir/dpkg-purge.log")"
left=$(cd "$root" && find . -mindepth 1 -not -path ./var -not -path ./var/lib -not -path './var/lib/dpkg' \
                              -not -path './var/lib/dpkg/*')
[[ -z $left ]] || fail "left behind after purging:"$'\n'"$left"
records=$(ls "$root/var/lib/dpkg/info" | grep -E '^(vantreo|libticklet)' || true)
[[ -z $records ]] || fail "dpkg still holds files of the packages: $records"

# The source archive holds the sources, without build folders or the repository.
cpack --config "$build_dir/CPackSourceConfig.cmake" -B "$work_dir/source" >"$work_dir/cpack-source.log" 2>&1 ||
  fail "cpack of the sources failed: $(cat "$work_dir/cpack-source.log")"
if grep -i warning "$work_dir/cpack-source.log"; then fail "cpack of the sources warned (above)"; fi
archive=$work_dir/source/vantreo-$version-source.tar.gz
[[ -f $archive ]] || fail "no source archive $archive"
contents=$(tar -tzf "$archive")
for file in CMakeLists.txt app/main.cpp core/i18n/Languages packaging/vantreo.desktop packaging/debian/copyright; do
  grep -qxF "vantreo-$version-source/$file" <<<"$contents" || fail "missing in the source archive: $file"
done
grep -Eq "^vantreo-$version-source/(build[^/]*|\.git)(/|$)" <<<"$contents" &&
  fail "the source archive holds a build folder or the repository"
# The Download pages link the packages a user installs and the source
# archive by the names they are made with, in the site's files/ folder.
for page in Download/index.html FR/Telecharger/index.html; do
  for file in "$(basename "${deb[vantreo]}")" "$(basename "${deb[libtickletruntime2]}")" "$(basename "$archive")"; do
    grep -q "href=\"[./]*/files/$file\"" "$source_dir/site/$page" || fail "site/$page does not link files/$file"
  done
done
echo "package test passed"
