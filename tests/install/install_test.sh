#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks the installed tree, and
# starts the installed program through its launcher on the offscreen platform.
# It waits for the start-up to register the timer library (the registry file
# appears), however long a busy machine takes, then checks that the program is
# still running and ends it.
#
#   install_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build_dir=$1
work_dir=$2
prefix=$work_dir/prefix
home=$work_dir/home
# Generous: the condition is waited for, this only bounds a hung start.
start_ceiling_s=300

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work_dir"
mkdir -p "$home/config/Vantreo" "$home/data" "$home/runtime"
chmod 700 "$home/runtime"

cmake --install "$build_dir" --prefix "$prefix" >"$work_dir/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$work_dir/install.log")"

# The program folder, the launcher, the menu entry, its icon and the manual.
for file in lib/vantreo/vantreo lib/vantreo/libTicklet.so lib/libTickletRuntime.so.2 lib/vantreo/Languages \
            share/applications/vantreo.desktop share/icons/hicolor/scalable/apps/vantreo.svg \
            share/man/man1/vantreo.1.gz lib/systemd/user/vantreo-watch@.service; do
  [[ -e $prefix/$file ]] || fail "missing after install: $file"
done
target=$(readlink "$prefix/bin/vantreo")
[[ $target == ../lib/vantreo/vantreo ]] || fail "bin/vantreo should link to ../lib/vantreo/vantreo, not '$target'"

# The user unit starts the installed program's watch of its instance's folder.
grep -qxF "ExecStart=$prefix/bin/vantreo --watch %f" "$prefix/lib/systemd/user/vantreo-watch@.service" ||
  fail "the user unit does not start the installed program:"$'\n'"$(cat "$prefix/lib/systemd/user/vantreo-watch@.service")"

# The menu entry starts the program by name.
entry=$(grep -E '^(Type|Exec|Icon|Categories)=' "$prefix/share/applications/vantreo.desktop")
expected=$'Type=Application\nExec=vantreo %F\nIcon=vantreo\nCategories=AudioVideo;Video;'
[[ $entry == "$expected" ]] || fail "unexpected desktop entry lines:"$'\n'"$entry"

# Start the installed program through the launcher. The version check goes to
# a port on 127.0.0.1 that nothing listens on.
printf '[Config]\nSiteBaseUrl=http://127.0.0.1:9/\n' >"$home/config/Vantreo/Vantreo.ini"
registry=$home/data/ticklet/registry.ini
(cd "$work_dir" && exec env XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" \
   QT_QPA_PLATFORM=offscreen "$prefix/bin/vantreo" >"$work_dir/out.log" 2>"$work_dir/err.log") &
pid=$!
trap 'kill -KILL $pid 2>/dev/null || true' EXIT
for ((waited = 0; waited < start_ceiling_s * 10; ++waited)); do
  [[ -s $registry ]] && grep -q '^Library=' "$registry" && break
  kill -0 $pid 2>/dev/null || fail "the installed program ended during start-up:"$'\n'"$(cat "$work_dir/err.log")"
  sleep 0.1
done
[[ -s $registry ]] || fail "the program did not register the timer library within ${start_ceiling_s} s"
kill -0 $pid 2>/dev/null || fail "the installed program ended early:"$'\n'"$(cat "$work_dir/err.log")"
kill -TERM $pid
wait $pid || true
trap - EXIT

grep -qi error "$work_dir/err.log" && fail "the installed program reported an error:"$'\n'"$(cat "$work_dir/err.log")"

# The program found its folder through the link: it registered the timer
# library from there.
grep -qxF "Library=$prefix/lib/vantreo/libTicklet.so" "$registry" ||
  fail "the timer library was not registered from the program folder:"$'\n'"$(cat "$registry")"
echo "install test passed"
