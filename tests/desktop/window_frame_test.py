#!/usr/bin/python3
"""The main window has a fixed size, and the window manager offers no
maximize for it: openbox allows no _NET_WM_ACTION_MAXIMIZE_*, and the window
asks for no maximize function or button (_MOTIF_WM_HINTS, which other window
managers follow). This holds when the window starts, and after it has grown
with the queue: two files of two folders picked at once in the open dialog,
each queued with its own path.

window_frame_test.py --program BIN/vantreo
"""

import argparse
import os
import sys
import tempfile

import desktop
from desktop import Home, Program, Screen, check, wait_until

# The taller layout of two or more queued files: 1200 twips, 15 to a pixel.
GROWTH_PX = 80

MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 0x1, 0x2
MWM_FUNC_ALL, MWM_FUNC_MAXIMIZE = 0x1, 0x10
MWM_DECOR_ALL, MWM_DECOR_MAXIMIZE = 0x1, 0x40


def offered(bits, everything, maximize):
    # With the "all" bit, the other bits name what is taken away.
    return not bits & maximize if bits & everything else bool(bits & maximize)


def check_no_maximize(screen, window, when):
    allowed = screen.atom_names(window, "_NET_WM_ALLOWED_ACTIONS")
    check(allowed, f"{when}: the window manager lists no allowed actions")
    maximize = [a for a in allowed if a.startswith("_NET_WM_ACTION_MAXIMIZE")]
    check(not maximize, f"{when}: the window manager allows {maximize}")
    hints = screen.property(window, "_MOTIF_WM_HINTS")
    check(hints is not None and len(hints) >= 3, f"{when}: the window gives no _MOTIF_WM_HINTS")
    flags, functions, decorations = hints[0], hints[1], hints[2]
    check(not (flags & MWM_HINTS_FUNCTIONS and offered(functions, MWM_FUNC_ALL, MWM_FUNC_MAXIMIZE)),
          f"{when}: the window asks for a maximize function ({functions:#x})")
    check(not (flags & MWM_HINTS_DECORATIONS and offered(decorations, MWM_DECOR_ALL, MWM_DECOR_MAXIMIZE)),
          f"{when}: the window asks for a maximize button ({decorations:#x})")
    size = screen.size(window)
    normal = window.get_wm_normal_hints()
    check((normal.min_width, normal.min_height) == (normal.max_width, normal.max_height) == size,
          f"{when}: not fixed at {size}: minimum {normal.min_width}x{normal.min_height}, "
          f"maximum {normal.max_width}x{normal.max_height}")
    print(f"{when}: {size[0]}x{size[1]}, fixed; allowed {', '.join(allowed)}; "
          f"_MOTIF_WM_HINTS functions {functions:#x} decorations {decorations:#x}", flush=True)


def add_by_dialog(app, frame, texts, files):
    """Adds files through the open dialog, operated as a screen reader does."""
    desktop.act(desktop.find(frame, "push button", texts["cmdSourceFile"][0]), "Press")
    dialog = wait_until("open dialog", lambda: desktop.find_window(app, "dialog"))
    name = desktop.find(dialog, "text", "File name:")
    name.queryEditableText().setTextContents(" ".join(f'"{f}"' for f in files))
    desktop.act(desktop.find(dialog, "push button", "Open"), "Press")


def run():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    texts = desktop.read_texts(os.path.join(os.path.dirname(args.program), "Languages"))
    work = tempfile.mkdtemp(prefix="vantreo-frame.", dir=os.environ.get("DESKTOP_TMP"))
    files = [os.path.join(work, "one", "a.mkv"), os.path.join(work, "two", "b.mkv")]
    for file in files:
        os.makedirs(os.path.dirname(file))
        desktop.make_clip(file)
    screen = Screen()
    home = Home(work)
    home.write_settings("Language=English", desktop.REFUSING_SITE)
    with Program(args.program, home) as p:
        window = screen.main_window(p.pid)
        app = desktop.application(p.pid)
        frame = desktop.main_frame(app)
        desktop.wait_for_input(frame)
        check_no_maximize(screen, window, "at start")
        width, height = screen.size(window)
        add_by_dialog(app, frame, texts, files)
        wait_until("window grown with the queue", lambda: screen.size(window) == (width, height + GROWTH_PX))
        queue = desktop.find(frame, "list")
        wait_until("both files queued", lambda: queue.childCount == 2)
        queued = [queue.getChildAtIndex(i).name for i in range(queue.childCount)]
        check(queued == files, f"queued {queued} for the picked {files}")
        check_no_maximize(screen, window, "grown with the queue")
        screen.save_png(window, "window-grown")
        status = p.end()
        check(status == 0, f"the program ended with status {status}")
    return 0


if __name__ == "__main__":
    sys.exit(desktop.main(run))
