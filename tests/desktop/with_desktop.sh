#!/usr/bin/env bash
# Runs a command on a desktop of its own: a private X server (Xvfb) managed by
# openbox, a private D-Bus session bus and the accessibility bus on it. Then
# takes all of it down again. Any number of runs can go on side by side:
# Xvfb picks a free display itself, and every run has its own folders and bus.
#
#   with_desktop.sh COMMAND [ARGUMENT...]
#
# The exit status is the command's, or 125 when the desktop could not be set
# up (a missing tool included: the tests need them, so they fail loudly).
#
# The command gets DISPLAY, DBUS_SESSION_BUS_ADDRESS, a private
# XDG_RUNTIME_DIR, DESKTOP_TMP (a private folder removed afterwards),
# QT_QPA_PLATFORM=xcb and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
#
# DESKTOP_CEILING bounds each wait in seconds, here and in the tests
# (default 240); DESKTOP_SCREEN the screen's size and depth (default
# 1280x800x24); DESKTOP_SHOTS names a folder for the tests' screenshots;
# DESKTOP_KEEP=1 keeps the folder with the daemons' logs.
set -u

ceiling_s=${DESKTOP_CEILING:-240}

die() { echo "with_desktop: $*" >&2; exit 125; }

for tool in Xvfb xprop openbox dbus-daemon dbus-send setsid; do
  command -v "$tool" >/dev/null ||
    die "missing $tool: install the packages scripts/install-deps.sh names (xvfb, x11-utils, openbox, dbus, at-spi2-core)"
done
[[ -x /usr/libexec/at-spi-bus-launcher ]] || die "missing the accessibility bus (at-spi2-core)"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vantreo-desktop.XXXXXX") || die "cannot make a temporary folder"
chmod 700 "$tmp"
groups=()     # process groups of the daemons, each started in a session of its own
command_pid=
guard_pid=

now_ms() { date +%s%3N; }

# wait_until DESCRIPTION COMMAND...: polls the command every 20 ms.
wait_until() {
  local what=$1 limit=$(( $(now_ms) + ceiling_s * 1000 ))
  shift
  until "$@"; do
    (( $(now_ms) < limit )) || { echo "with_desktop: no $what within ${ceiling_s} s" >&2; return 1; }
    sleep 0.02
  done
}

teardown() {
  local status=$?
  trap - EXIT INT TERM HUP
  [[ -n $command_pid ]] && kill -TERM "$command_pid" 2>/dev/null
  # The bus first, the X server last; each group gets 5 s to end.
  local i group
  for (( i = ${#groups[@]} - 1; i >= 0; --i )); do
    group=${groups[i]}
    kill -TERM -- "-$group" 2>/dev/null || continue
    local limit=$(( $(now_ms) + 5000 ))
    while kill -0 -- "-$group" 2>/dev/null && (( $(now_ms) < limit )); do sleep 0.02; done
    kill -KILL -- "-$group" 2>/dev/null
  done
  stop_guard
  wait 2>/dev/null
  if [[ ${DESKTOP_KEEP:-0} == 1 ]]; then echo "with_desktop: kept $tmp" >&2; else rm -rf "$tmp"; fi
  exit "$status"
}
trap teardown EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Should this script be killed outright (a test time-out), a guard in a
# session of its own still ends the daemons and the command (given), and
# removes the folder.
stop_guard() {
  [[ -n $guard_pid ]] || return 0
  { kill -KILL "$guard_pid"; wait "$guard_pid"; } 2>/dev/null
  guard_pid=
}
start_guard() {
  stop_guard
  local targets="$*"
  for group in "${groups[@]}"; do targets+=" -$group"; done
  setsid bash -c "while kill -0 $$ 2>/dev/null; do sleep 1; done; kill -KILL -- $targets; rm -rf '$tmp'" \
    </dev/null >/dev/null 2>&1 &
  guard_pid=$!
}

alive() { kill -0 "$1" 2>/dev/null; }
died() { echo "with_desktop: $1 ended:" >&2; cat "$2" >&2; exit 125; }

# 1. The X server. -displayfd makes it take a free display number (its lock
# file is taken atomically) and write it once it accepts connections.
setsid Xvfb -displayfd 3 -screen 0 "${DESKTOP_SCREEN:-1280x800x24}" -nolisten tcp -noreset \
  3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 </dev/null &
xvfb_pid=$!
groups+=("$xvfb_pid")
start_guard
x_ready() {
  alive "$xvfb_pid" || died Xvfb "$tmp/xvfb.log"
  grep -qE '^[0-9]+$' "$tmp/display" 2>/dev/null
}
wait_until "X server" x_ready || exit 125
DISPLAY=":$(head -n 1 "$tmp/display")"
export DISPLAY

mkdir -m 700 "$tmp/runtime"
# The batches' logs stay in the private folder too.
export XDG_RUNTIME_DIR=$tmp/runtime DESKTOP_TMP=$tmp XDG_STATE_HOME=$tmp/state
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The program meets a plain desktop: no Wayland, no desktop's own dialogs.
unset WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP DESKTOP_SESSION SESSION_MANAGER

# 2. openbox with the stock configuration and a cache of its own. It manages
# windows once it has set _NET_SUPPORTING_WM_CHECK on the root window.
mkdir -p "$tmp/openbox/config" "$tmp/openbox/cache"
XDG_CONFIG_HOME=$tmp/openbox/config XDG_CACHE_HOME=$tmp/openbox/cache \
  setsid openbox --sm-disable >"$tmp/openbox.log" 2>&1 </dev/null &
openbox_pid=$!
groups+=("$openbox_pid")
start_guard
wm_ready() {
  alive "$openbox_pid" || died openbox "$tmp/openbox.log"
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #'
}
wait_until "window manager" wm_ready || exit 125

# 3. The session bus; the accessibility bus starts on it when first asked for.
setsid dbus-daemon --session --nofork --nopidfile --nosyslog --address="unix:path=$tmp/bus" \
  --print-address=3 3>"$tmp/bus-address" >"$tmp/dbus.log" 2>&1 </dev/null &
dbus_pid=$!
groups+=("$dbus_pid")
start_guard
bus_ready() {
  alive "$dbus_pid" || died dbus-daemon "$tmp/dbus.log"
  [[ -s $tmp/bus-address ]]
}
wait_until "session bus" bus_ready || exit 125
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$tmp/bus-address")
export DBUS_SESSION_BUS_ADDRESS
# at-spi-bus-launcher is started by the bus, so it ends with the bus's group.
a11y_ready() {
  dbus-send --session --print-reply --reply-timeout=5000 --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null 2>&1
}
wait_until "accessibility bus" a11y_ready || exit 125
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
  string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null ||
  die "cannot turn accessibility on"

# 4. The command, in the background so that the traps above act at once.
"$@" <&0 &
command_pid=$!
start_guard "$command_pid"
wait "$command_pid"
status=$?
command_pid=
exit "$status"
