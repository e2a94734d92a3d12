#!/usr/bin/env bash
# Makes the Debian package and the source archive with cpack from the build,
# checks the package's dependencies (the encoder and Qt) and its files,
# unpacks it into a temporary folder and converts a small clip with the
# unpacked program, as apt-get would install it but without touching /usr.
#
#   package_test.sh BUILD_DIR SOURCE_DIR WORK_DIR
set -euo pipefail
build_dir=$1
source_dir=$2
work_dir=$3
packages=$work_dir/packages
root=$work_dir/root
home=$work_dir/home

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work_dir"
mkdir -p "$packages" "$home/config" "$home/data" "$work_dir/out"

cpack --config "$build_dir/CPackConfig.cmake" -B "$packages" >"$work_dir/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work_dir/cpack.log")"
version=$(sed -n 's/^project(Vantreo VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
deb=$packages/vantreo_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "no package $deb:"$'\n'"$(ls "$packages")"

# The package pulls in the encoder and Qt through its dependencies.
[[ $(dpkg-deb -f "$deb" Package) == vantreo ]] || fail "the package is not named vantreo"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for dependency in ffmpeg libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 libc6; do
  grep -Eq "(^|, )$dependency( |,|$)" <<<"$depends" || fail "the package does not depend on $dependency: $depends"
done
dpkg-deb -I "$deb" >/dev/null || fail "dpkg-deb cannot read the package"

# The program folder, the launcher, the menu entry and its icon, under /usr.
listing=$(dpkg-deb -c "$deb")
for file in ./usr/lib/vantreo/vantreo ./usr/lib/vantreo/libTicklet.so ./usr/lib/vantreo/Languages \
            ./usr/share/applications/vantreo.desktop ./usr/share/icons/hicolor/scalable/apps/vantreo.svg \
            "./usr/bin/vantreo -> ../lib/vantreo/vantreo"; do
  grep -qF " $file" <<<"$listing" || fail "missing in the package: $file"
done

# The unpacked program converts a clip, without a display.
dpkg-deb -x "$deb" "$root"
ffmpeg -v error -y -f lavfi -i testsrc2=size=160x120:rate=25:duration=1 -f lavfi \
  -i sine=frequency=440:sample_rate=44100:duration=1 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac \
  -shortest "$work_dir/clip.mkv" || fail "the test clip could not be made"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home" XDG_CONFIG_HOME="$home/config" \
  XDG_DATA_HOME="$home/data" "$root/usr/bin/vantreo" --convert --to "$work_dir/out" "$work_dir/clip.mkv" \
  >"$work_dir/convert.log" 2>&1 || fail "the unpacked program did not convert:"$'\n'"$(cat "$work_dir/convert.log")"
streams=$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$work_dir/out/clip.mp4" | sort | tr '\n' ' ')
[[ $streams == "aac h264 " ]] || fail "the output holds '$streams', not H.264 and AAC"

# The source archive holds the sources, without build folders or the repository.
cpack --config "$build_dir/CPackSourceConfig.cmake" -B "$packages" >"$work_dir/cpack-source.log" 2>&1 ||
  fail "cpack of the sources failed: $(cat "$work_dir/cpack-source.log")"
archive=$packages/vantreo-$version-source.tar.gz
[[ -f $archive ]] || fail "no source archive $archive"
contents=$(tar -tzf "$archive")
for file in CMakeLists.txt app/main.cpp core/i18n/Languages packaging/vantreo.desktop; do
  grep -qxF "vantreo-$version-source/$file" <<<"$contents" || fail "missing in the source archive: $file"
done
grep -Eq "^vantreo-$version-source/(build[^/]*|\.git)(/|$)" <<<"$contents" &&
  fail "the source archive holds a build folder or the repository"
# The Download pages link both files by the names cpack gives them, in the
# site's files/ folder.
for page in Download/index.html FR/Telecharger/index.html; do
  for file in "$(basename "$deb")" "$(basename "$archive")"; do
    grep -q "href=\"[./]*/files/$file\"" "$source_dir/site/$page" || fail "site/$page does not link files/$file"
  done
done
echo "package test passed"
