#!/usr/bin/python3
"""Start-up on a desktop: milliseconds from starting the process until its
top-level window is mapped by the window manager, for Vantreo and for the
smallest Qt window, started alternately; the medians, their ratio and
Vantreo's peak memory.

Run it on an X server with a window manager (run_window_map_bench.sh gives it
one):  window_map_bench.py [--runs N] VANTREO BARE_WINDOW

Each start is watched from outside, through the X server: SubstructureNotify
on the root window shows every new top-level window; the program's window is
the one whose _NET_WM_PID is the started process. Reported, per start:
  mapped  the MapNotify of the program's window (the window manager maps it
          after putting it into its frame)
  drawn   the first DAMAGE on it: the first pixels the program put there
Vantreo starts every time with a home of its own (first start, English), its
version check pointed at a port on 127.0.0.1 that nothing listens on. Its
memory is the peak resident size (VmHWM) once it has run for --settle
seconds after drawing, the version check included.
"""
import argparse
import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display
from Xlib.ext import damage

RATIO_GOAL = 1.15
MEMORY_GOAL_MB = 45
CEILING_S = 60


def peak_memory_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def fresh_home(parent):
    home = tempfile.mkdtemp(prefix="home.", dir=parent)
    os.makedirs(os.path.join(home, "config", "Vantreo"))
    os.makedirs(os.path.join(home, "data"))
    with open(os.path.join(home, "config", "Vantreo", "Vantreo.ini"), "w") as settings:
        settings.write("[Config]\nSiteBaseUrl=http://127.0.0.1:9/\n")
    return home


def start_once(argv, environment, settle_s):
    """Starts argv, waits for its window to be mapped and drawn; the times in
    ms from the start and the peak memory after settle_s more seconds."""
    x = display.Display()
    x.set_error_handler(lambda *unused, **also_unused: None)  # windows may go at any time
    root = x.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    x.damage_query_version()
    wm_pid = x.intern_atom("_NET_WM_PID")
    x.sync()

    windows = {}  # window id -> the window, for windows not yet known to be ours
    damages = {}  # damage id -> window id
    ours = None
    mapped = drawn = None
    started = time.monotonic()
    process = subprocess.Popen(argv, env=environment, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed_ms = lambda: (time.monotonic() - started) * 1000
    seen_drawn = {}

    def owned(window):
        prop = window.get_full_property(wm_pid, X.AnyPropertyType)
        return bool(prop and len(prop.value) and prop.value[0] == process.pid)

    try:
        end = started + CEILING_S
        while mapped is None or drawn is None:
            if process.poll() is not None:
                raise RuntimeError(f"{argv[0]} ended early ({process.returncode})")
            if time.monotonic() > end:
                raise RuntimeError(f"{argv[0]}: no window drawn within {CEILING_S} s")
            if not x.pending_events():
                select.select([x.fileno()], [], [], 0.1)
            while x.pending_events():
                event = x.next_event()
                now = elapsed_ms()
                if event.type == X.CreateNotify and event.parent.id == root.id and not event.override:
                    window = event.window
                    window.change_attributes(event_mask=X.StructureNotifyMask)
                    windows[window.id] = window
                    damages[window.damage_create(damage.DamageReportNonEmpty)] = window.id
                elif event.type == X.MapNotify and ours is None and event.window.id in windows:
                    if owned(windows[event.window.id]):
                        ours, mapped = event.window.id, now
                        drawn = seen_drawn.get(ours)
                elif type(event).__name__ == "DamageNotify" and event.damage in damages:
                    window_id = damages[event.damage]
                    seen_drawn.setdefault(window_id, now)
                    if window_id == ours and drawn is None:
                        drawn = now
        if settle_s:
            time.sleep(settle_s)  # lets the version check run its course
        memory = peak_memory_mb(process.pid)
    finally:
        process.kill()
        process.wait()
        x.close()
    return mapped, drawn, memory


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--settle", type=float, default=3.0, help="seconds Vantreo runs before its memory is read")
    parser.add_argument("vantreo")
    parser.add_argument("bare")
    options = parser.parse_args()
    if "DISPLAY" not in os.environ:
        sys.exit("window_map_bench.py: no DISPLAY; run it through run_window_map_bench.sh")

    # As on a desktop where no screen reader runs: the accessibility bus is
    # there but not enabled, so neither program loads its accessibility bridge.
    base = dict(os.environ)
    base.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    if "DBUS_SESSION_BUS_ADDRESS" in base:
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                        "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                        "variant:boolean:false"], stdout=subprocess.DEVNULL, check=False)
    base.update(LANG="C.UTF-8")
    scratch = tempfile.mkdtemp(prefix="window-map-bench.")

    def vantreo_environment():
        home = fresh_home(scratch)
        return dict(base, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                    XDG_DATA_HOME=os.path.join(home, "data"))

    print(f"program: {options.vantreo}\nyardstick: {options.bare}")
    print("method: fresh processes started alternately on Xvfb + openbox, no screen reader; ms from start to the window mapped "
          "and first drawn; Vantreo's memory = VmHWM after it has run for %.0f s" % options.settle)
    # One unmeasured start of each warms the file cache.
    start_once([options.bare], base, 0)
    start_once([options.vantreo], vantreo_environment(), 0)
    bare_mapped, bare_drawn, vantreo_mapped, vantreo_drawn, memory = [], [], [], [], []
    for run in range(1, options.runs + 1):
        mapped, drawn, _ = start_once([options.bare], base, 0)
        bare_mapped.append(mapped)
        bare_drawn.append(drawn)
        mapped, drawn, peak = start_once([options.vantreo], vantreo_environment(), options.settle)
        vantreo_mapped.append(mapped)
        vantreo_drawn.append(drawn)
        memory.append(peak)
        print(f"run {run:2d}: bare window mapped {bare_mapped[-1]:6.1f} drawn {bare_drawn[-1]:6.1f}   "
              f"Vantreo mapped {mapped:6.1f} drawn {drawn:6.1f}   peak memory {peak:5.1f} MB", flush=True)

    median = statistics.median
    ratio = median(vantreo_mapped) / median(bare_mapped)
    print(f"medians over {options.runs} runs: bare window mapped {median(bare_mapped):.1f} ms "
          f"(drawn {median(bare_drawn):.1f}), Vantreo mapped {median(vantreo_mapped):.1f} ms "
          f"(drawn {median(vantreo_drawn):.1f})")
    print(f"start-up ratio (mapped, Vantreo / bare window): {ratio:.2f}   goal <= {RATIO_GOAL}: "
          f"{'met' if ratio <= RATIO_GOAL else 'NOT met'}")
    print(f"peak resident memory: median {median(memory):.1f} MB   goal <= {MEMORY_GOAL_MB} MB: "
          f"{'met' if median(memory) <= MEMORY_GOAL_MB else 'NOT met'}")


if __name__ == "__main__":
    main()
