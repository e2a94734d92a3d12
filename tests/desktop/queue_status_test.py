#!/usr/bin/python3
"""The status beside each queued file, as a screen reader reads it. Two tiny
clips and a file the encoder cannot read are queued and converted with the
real encoder, slowed to the clips' pace so that the encoding can be watched.
The window asks about the unreadable file (or names it and stops, where it
asks nothing): answered through the window. While a clip is encoded its row
starts "Converting N%"; at the end the clips' rows start "Converted" and the
unreadable file's row "Failed: <reason>" (or every row "Cancelled" when the
batch stopped: the unreadable file is then removed from the queue, which
clears the statuses, and the clips are converted again). Screenshots of the
window during and after the batch are kept.

queue_status_test.py --program BIN/vantreo
"""

import argparse
import os
import sys
import tempfile

import desktop
from desktop import Home, Program, Screen, check, wait_until

CLIP_SECONDS = 3
DASH = " \u2014 "


def rows(queue):
    """The accessible names of the queue's rows, as a screen reader reads them;
    None for a row that is going while the list changes."""
    children = [queue.getChildAtIndex(i) for i in range(queue.childCount)]
    return [child.name if child is not None else None for child in children]


def status_of(name, path):
    """The status a row's name gives before the file's path; "" for none."""
    check(name.endswith(path), f"row {name!r} does not name {path}")
    rest = name[:len(name) - len(path)]
    check(rest == "" or rest.endswith(DASH), f"row {name!r}: no status beside the name")
    return rest[:len(rest) - len(DASH)]


def message_box(app):
    """The program's open message box, if any."""
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and desktop.pyatspi.findDescendant(
                window, lambda o: o.getRoleName() == "push button" and o.name.replace("&", "") in ("OK", "Yes")):
            if not desktop.pyatspi.findDescendant(window, lambda o: o.getRoleName() == "page tab list"):
                return window
    return None


def press(window, names):
    button = desktop.pyatspi.findDescendant(
        window, lambda o: o.getRoleName() == "push button" and o.name.replace("&", "") in names)
    check(button is not None, f"no button {names} in the message box")
    desktop.act(button, "Press")


def run():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    all_texts = desktop.read_texts(os.path.join(os.path.dirname(args.program), "Languages"))
    text = {key: all_texts[key][0].strip() for key in (
        "cmdConvert", "cmdConvert_ed", "cmdSourceFile", "queue_converting", "queue_converted", "queue_failed",
        "queue_cancelled", "queue_reading", "queue_waiting", "error_badsource")}
    work = tempfile.mkdtemp(prefix="vantreo-queue-status.", dir=os.environ.get("DESKTOP_TMP"))
    args.program = desktop.copy_program_folder(args.program, work)
    sources = os.path.join(work, "sources")
    os.makedirs(sources)
    first, broken, second = (os.path.join(sources, name) for name in ("a.mkv", "b.mkv", "c.mkv"))
    desktop.make_clip(first, CLIP_SECONDS, "160x120", 15)
    desktop.make_clip(second, CLIP_SECONDS, "160x120", 15)
    with open(broken, "wb") as f:
        f.write(b"no video in here\n" * 64)
    out = os.path.join(work, "out")
    os.makedirs(out)
    path = desktop.slow_encoder(os.path.join(work, "encoder")) + os.pathsep + os.environ["PATH"]
    converting = text["queue_converting"].split("%1")[0]

    screen = Screen()
    home = Home(work)
    # A stored destination is used with a stored window position.
    home.write_settings("Language=English", desktop.REFUSING_SITE, "optShowVuzuDevod=0", "optOverwrite=0",
                        "Top=0", "Left=0", f"Destination={out}/")
    with Program(args.program, home, [first, broken, second], cwd=work, environment={"PATH": path}) as p:
        window = screen.main_window(p.pid)
        app = desktop.application(p.pid)
        frame = desktop.main_frame(app)
        desktop.wait_for_input(frame)
        queue = desktop.find(frame, "list")
        status = desktop.find(frame, "panel")
        wait_until("three files in the queue", lambda: rows(queue) == [first, broken, second])
        check(queue.name == desktop.label_text(text["cmdSourceFile"]), f"the queue is named {queue.name!r}")

        desktop.act(desktop.find(frame, "push button", text["cmdConvert"]), "Press")
        box = wait_until("the window's word on the unreadable file", lambda: message_box(app))
        asked = desktop.pyatspi.findDescendant(box, lambda o: o.getRoleName() == "push button" and
                                               o.name.replace("&", "") == "Yes") is not None
        read = [status_of(name, path) for name, path in zip(rows(queue), [first, broken, second])]
        check(all(s in (text["queue_reading"], text["queue_waiting"]) for s in read),
              f"while the window asks: {read}")
        press(box, ("Yes",) if asked else ("OK",))
        print(f"the unreadable file {'asked about: convert the others' if asked else 'named: the batch stopped'}")
        clips = [first, second]
        if not asked:
            wait_until("every file cancelled", lambda: rows(queue) == [
                text["queue_cancelled"] + DASH + source for source in (first, broken, second)])
            print(f"stopped: {rows(queue)}")
            # Removing the unreadable file edits the queue: the statuses go.
            row = queue.getChildAtIndex(1)
            screen.click(*desktop.centre(row))
            wait_until("the unreadable file selected",
                       lambda: desktop.has_state(row, desktop.pyatspi.STATE_SELECTED))
            screen.keys("Delete")
            wait_until("a queue without statuses", lambda: rows(queue) == clips)
            desktop.act(desktop.find(frame, "push button", text["cmdConvert"]), "Press")

        # During the batch: a clip's row reads its percentage.
        seen = wait_until("a clip being converted", lambda: next(
            (name for name in rows(queue) if name and name.startswith(converting) and not name.startswith(
                text["queue_converting"].replace("%1", "0") + DASH)), None))
        screen.save_png(window, "queue-status-during")
        print(f"during the batch: {rows(queue)}")
        check(any(seen.endswith(DASH + clip) for clip in clips), f"converting row {seen!r}")

        wait_until(f"status {text['cmdConvert_ed']!r}", lambda: status.name == text["cmdConvert_ed"])
        screen.save_png(window, "queue-status-after")
        after = rows(queue)
        print(f"after the batch: {after}")
        expected = [text["queue_converted"] + DASH + first]
        if asked:
            expected.append(text["queue_failed"].replace("%1", text["error_badsource"]) + DASH + broken)
        expected.append(text["queue_converted"] + DASH + second)
        check(after == expected, f"rows {after}, expected {expected}")
        check(sorted(os.listdir(out)) == ["a.mp4", "c.mp4"], f"outputs: {sorted(os.listdir(out))}")
        ended = p.end()
        check(ended == 0, f"the program ended with status {ended}")
    return 0


if __name__ == "__main__":
    sys.exit(desktop.main(run))
