#!/usr/bin/env bash
# The menu entry and the description for software centres, as installed: the
# entry opens the program with the chosen files (Exec=vantreo %F) for the
# video types ffmpeg reads, desktop-file-validate finds nothing to say about
# it, and appstreamcli accepts the description and the installed tree (whose
# launchable is the entry).
#
#   entry_files_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build_dir=$1
work_dir=$2
prefix=$work_dir/prefix

fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs desktop-file-utils and appstream)"
done

rm -rf "$work_dir"
mkdir -p "$work_dir"
cmake --install "$build_dir" --prefix "$prefix" >"$work_dir/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$work_dir/install.log")"

entry=$prefix/share/applications/vantreo.desktop
metainfo=$prefix/share/metainfo/org.example.vantreo.metainfo.xml
[[ -f $entry ]] || fail "no menu entry installed"
[[ -f $metainfo ]] || fail "no description for software centres installed"

report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate rejects the entry:"$'\n'"$report"
[[ -z $report ]] || fail "desktop-file-validate has remarks on the entry:"$'\n'"$report"

grep -qx 'Exec=vantreo %F' "$entry" || fail "the entry does not open the program with files: $(grep '^Exec=' "$entry")"
types=$(sed -n 's/^MimeType=//p' "$entry")
for type in video/mp4 video/quicktime video/x-msvideo video/x-matroska video/webm video/mpeg video/x-flv \
            video/x-ms-wmv video/3gpp video/ogg; do
  [[ ";$types" == *";$type;"* ]] || fail "the entry does not offer the program for $type"
done
others=$(tr ';' '\n' <<<"$types" | grep -v -e '^video/' -e '^$' || true)
[[ -z $others ]] || fail "the entry offers the program for types that are no video: $others"

appstreamcli validate --no-net --strict "$metainfo" >"$work_dir/metainfo.log" 2>&1 ||
  fail "appstreamcli rejects the description:"$'\n'"$(cat "$work_dir/metainfo.log")"
appstreamcli validate-tree --no-net --strict "$prefix" >"$work_dir/tree.log" 2>&1 ||
  fail "appstreamcli rejects the installed tree:"$'\n'"$(cat "$work_dir/tree.log")"
grep -q '<launchable type="desktop-id">vantreo.desktop</launchable>' "$metainfo" ||
  fail "the description does not launch the installed entry"
echo "menu entry and description valid"
