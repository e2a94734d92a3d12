#!/usr/bin/python3
"""The main window with its queue, in English and in Russian, with real
clicks and key presses under a window manager.

The frame: the window has a fixed size, and the window manager offers no
maximize for it: openbox allows no _NET_WM_ACTION_MAXIMIZE_*, and the window
asks for no maximize function or button (_MOTIF_WM_HINTS, which other window
managers follow). This holds when the window starts, once it has grown with
the queue and once it has shrunk again.

One queued file: picked in the open dialog, it makes the window taller at
once, and its row lies whole under the column headers, naming the file and
its folder, with every column inside the table (there is nothing to scroll
to sideways, and no scroll bar to do it with). Two more files of two
folders picked at once join it, each queued with its own path.

The queue's menu and keys: a right-click on a row opens the menu, whose
"Open the containing folder" hands that file's folder to the file manager
(a stand-in xdg-open that writes down what it was given) and whose Remove
takes the row the click selected away; Delete removes the selected row,
Ctrl+Delete clears the queue, and the window shrinks back.

window_frame_test.py --program BIN/vantreo
"""

import argparse
import os
import sys
import tempfile

import desktop
from desktop import Home, Program, Screen, check, key, wait_until

# The taller layout of a queue with files: 1200 twips, 15 to a pixel.
GROWTH_PX = 80
LANGUAGES = {"English": 0, "Russian": 4}

MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 0x1, 0x2
MWM_FUNC_ALL, MWM_FUNC_MAXIMIZE = 0x1, 0x10
MWM_DECOR_ALL, MWM_DECOR_MAXIMIZE = 0x1, 0x40
# The queue's menu, its entries from the top.
MENU = ("mnuRemove", "mnuClear", "mnuOpenFolder")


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


def add_by_dialog(app, frame, text, files):
    """Adds files through the open dialog: its file name box, which has the
    focus, filled as a screen reader fills it, and Enter."""
    desktop.act(desktop.find(frame, "push button", text("cmdSourceFile")), "Press")
    dialog = wait_until("open dialog", lambda: desktop.find_window(app, "dialog"))
    def name_box():
        focused = desktop.focused(dialog)
        return focused if focused is not None and desktop.has_state(focused, desktop.pyatspi.STATE_EDITABLE) else None
    name = wait_until("the file name box focused", name_box)
    name.queryEditableText().setTextContents(" ".join(f'"{f}"' for f in files))
    wait_until("the names in the box", lambda: name.queryText().getText(0, -1).count('"') == 2 * len(files))
    key("Return")
    wait_until("the open dialog closed", lambda: desktop.find_window(app, "dialog") is None)


def menu_window(screen, pid):
    """The queue's menu on screen: the program's window that the window
    manager leaves alone."""
    for window in screen.windows_of(pid):
        try:
            if window.get_attributes().override_redirect:
                return window
        except Exception:
            continue
    return None


def pick_from_menu(screen, pid, row_cell, entry):
    """Right-clicks a row and clicks an entry of the menu that opens there.
    The menu's entries share its height, in the order of MENU."""
    screen.right_click(*desktop.centre(row_cell))
    menu = wait_until("the queue's menu", lambda: menu_window(screen, pid))
    x, y = screen.origin(menu)
    width, height = screen.size(menu)
    screen.save_png(menu, f"queue-menu-{entry}")
    index = MENU.index(entry)
    screen.click(x + width // 2, y + height * (2 * index + 1) // (2 * len(MENU)))
    wait_until("the menu closed", lambda: menu_window(screen, pid) is None)


def run_in(args, texts, work, screen, language):
    column = LANGUAGES[language]

    def text(key_name):
        return texts[key_name][column].strip()
    place = os.path.join(work, language)
    files = [os.path.join(place, folder, name) for folder, name in (("one", "a.mkv"), ("two", "b.mkv"),
                                                                   ("three", "c.mkv"))]
    for file in files:
        os.makedirs(os.path.dirname(file))
        desktop.make_clip(file)
    record = os.path.join(place, "opened.txt")
    browser = desktop.stand_in(os.path.join(place, "bin"), "xdg-open", f'printf "%s\\n" "$1" >> "{record}"\n')
    home = Home(work)
    home.write_settings(f"Language={language}", desktop.REFUSING_SITE, "optShowVuzuDevod=0")
    environment = {"PATH": os.path.dirname(browser) + os.pathsep + os.environ["PATH"]}
    with Program(args.program, home, environment=environment) as p:
        window = screen.main_window(p.pid)
        app = desktop.application(p.pid)
        frame = desktop.main_frame(app)
        desktop.check_uncovered(frame)
        check_no_maximize(screen, window, f"{language}, at start")
        width, height = screen.size(window)
        queue = desktop.queue_table(frame, text("lstSource_name"))

        add_by_dialog(app, frame, text, files[:1])
        wait_until("the window grown with the first file", lambda: screen.size(window) == (width, height + GROWTH_PX))
        wait_until("one file queued", lambda: desktop.queued_paths(queue) == files[:1])
        headers = desktop.check_one_row(queue, files[0])
        screen.save_png(window, f"window-one-file-{language}")
        print(f"{language}: one file: the row whole under the headers {[h[2] for h in headers]} px wide, "
              f"{desktop.queue_cells(queue)[0]}", flush=True)
        check_no_maximize(screen, window, f"{language}, grown with the queue")

        add_by_dialog(app, frame, text, files[1:])
        wait_until("three files queued", lambda: desktop.queued_paths(queue) == files)
        check(screen.size(window) == (width, height + GROWTH_PX), f"the window is {screen.size(window)} with "
                                                                  "three files")

        def handed():
            try:
                with open(record, encoding="utf-8") as f:
                    return f.read().split()
            except FileNotFoundError:
                return []
        pick_from_menu(screen, p.pid, desktop.queue_cell(queue, 1, "colName"), "mnuOpenFolder")
        folder = "file://" + os.path.dirname(files[1]) + "/"
        wait_until(f"{folder} handed to the file manager", lambda: handed())
        check(handed() == [folder], f"the menu opened {handed()}")
        check(desktop.queued_paths(queue) == files, "opening the folder changed the queue")
        pick_from_menu(screen, p.pid, desktop.queue_cell(queue, 0, "colName"), "mnuRemove")
        wait_until("the first file removed by the menu", lambda: desktop.queued_paths(queue) == files[1:])
        print(f"{language}: the menu opened {folder} and removed the row it was opened on", flush=True)

        cell = desktop.queue_cell(queue, 1, "colName")
        screen.click(*desktop.centre(cell))
        wait_until("the last file selected", lambda: desktop.has_state(cell, desktop.pyatspi.STATE_SELECTED))
        key("Delete")
        wait_until("the selected file removed by Delete", lambda: desktop.queued_paths(queue) == files[1:2])
        key("ctrl+Delete")
        wait_until("the queue cleared by Ctrl+Delete", lambda: desktop.queued_paths(queue) == [])
        wait_until("the window shrunk back", lambda: screen.size(window) == (width, height))
        check_no_maximize(screen, window, f"{language}, shrunk with the queue")
        print(f"{language}: Delete removed the selected row, Ctrl+Delete cleared the queue", flush=True)
        status = p.end()
        check(status == 0, f"the program ended with status {status}")


def run():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    texts = desktop.read_texts(os.path.join(os.path.dirname(args.program), "Languages"))
    work = tempfile.mkdtemp(prefix="vantreo-frame.", dir=os.environ.get("DESKTOP_TMP"))
    screen = Screen()
    for language in LANGUAGES:
        run_in(args, texts, work, screen, language)
    return 0


if __name__ == "__main__":
    sys.exit(desktop.main(run))
