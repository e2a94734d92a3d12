#!/usr/bin/python3
"""Files handed to the program as a file manager hands them, in English and
in French:

- on its command line, as "Open with" does (the desktop entry's
  Exec=vantreo %F): `vantreo b.mkv a.mkv` started in the files' folder shows
  both in the queue, each row naming the file and its folder, in the order
  given;
- dropped on the window with the XDND protocol, the pointer where the drop
  is: a file dropped on the status frame, far from the list, joins the
  queue; a folder dropped on the Convert button is replaced by the video
  files under it, in name order, folder by folder, and a box then says
  that its other file was left out (once the drop has ended: the file
  manager is not held while the box is open); a file dropped on the list joins it too; a file dropped on the
  destination box is no source: its folder becomes the destination and the
  queue stays as it was.

open_files_test.py --program BIN/vantreo
"""

import argparse
import os
import shutil
import sys
import tempfile

import desktop
from desktop import FileDrop, Home, Program, Screen, check, wait_until

LANGUAGES = {"English": 0, "Français": 1}


def make_files(work):
    """The clips of the test: two to open, one beside, a folder tree with
    videos and a file that is none, and one more for the list; by name."""
    sources = os.path.join(work, "videos")
    tree = os.path.join(work, "holidays")
    paths = {"b": os.path.join(sources, "b.mkv"), "a": os.path.join(sources, "a.mkv"),
             "more": os.path.join(work, "more", "c.mkv"), "tree": tree,
             "tree videos": [os.path.join(tree, "beach.mp4"), os.path.join(tree, "day 2", "boat.mkv")],
             "on list": os.path.join(work, "more", "d.mkv"), "elsewhere": os.path.join(work, "elsewhere", "e.mkv")}
    clip = None
    for path in [paths["b"], paths["a"], paths["more"], *paths["tree videos"], paths["on list"], paths["elsewhere"]]:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if clip is None:
            desktop.make_clip(path)
            clip = path
        else:
            shutil.copy(clip, path)
    with open(os.path.join(tree, "notes.txt"), "w", encoding="utf-8") as f:
        f.write("not a video\n")
    return sources, paths


def tell_left_out(p, screen, texts, column):
    """The box that says a dropped folder's file that is no video was left
    out; closed with OK."""
    app = desktop.application(p.pid)
    said = texts["folder_leftOut"][column].strip().replace("%1", "1")
    box = None

    def shown():
        nonlocal box
        box = desktop.window_with(app, lambda o: o.getRoleName() == "label" and o.name == said)
        return box is not None
    wait_until(f"the box {said!r}", shown)
    screen.click(*desktop.centre(desktop.find(box, "push button", "OK")))
    wait_until("the box closed", lambda: desktop.window_with(app, lambda o: o.name == said) is None)


def open_and_drop(args, texts, work, screen, sources, paths, language):
    column = LANGUAGES[language]
    home = Home(work)
    home.write_settings(f"Language={language}", desktop.REFUSING_SITE)
    names = ["b.mkv", "a.mkv"]
    with Program(args.program, home, names, cwd=sources) as p:
        window = screen.main_window(p.pid)
        frame = desktop.main_frame(desktop.application(p.pid))
        desktop.check_uncovered(frame)
        queue = desktop.queue_table(frame, texts["lstSource_name"][column])
        expected = [paths["b"], paths["a"]]
        wait_until(f"queue {expected}", lambda: desktop.queued_paths(queue) == expected)
        names_and_folders = [(row[1], row[2]) for row in desktop.queue_cells(queue)]
        check(names_and_folders == [("b.mkv", sources), ("a.mkv", sources)],
              f"the rows name {names_and_folders}")
        print(f"{language}: opened: {desktop.queued_paths(queue)}", flush=True)

        drop = FileDrop(screen)
        try:
            convert = desktop.find(frame, "push button", texts["cmdConvert"][column].strip())
            targets = [
                ("the status frame", desktop.status_panel(frame), [paths["more"]], [paths["more"]]),
                ("the Convert button", convert, [paths["tree"]], paths["tree videos"]),
                ("the list", queue, [paths["on list"]], [paths["on list"]]),
            ]
            for where, target, dropped, joined in targets:
                x, y = desktop.centre(target)
                check(drop.drop(window, x, y, dropped), f"the window refused the drop on {where}")
                expected += joined
                wait_until(f"the queue {expected} after the drop on {where}",
                           lambda: desktop.queued_paths(queue) == expected)
                if target is convert:
                    tell_left_out(p, screen, texts, column)
                print(f"{language}: dropped {dropped} on {where}: queued {joined}", flush=True)
            screen.save_png(window, f"open-files-dropped-{language}")

            box = desktop.find(frame, "text", desktop.label_text(texts["cmdDestination"][column]))
            x, y = desktop.centre(box)
            check(drop.drop(window, x, y, [paths["elsewhere"]]), "the destination box refused the drop")
            folder = os.path.dirname(paths["elsewhere"]) + "/"
            wait_until(f"destination {folder}", lambda: box.queryText().getText(0, -1) == folder)
            check(desktop.queued_paths(queue) == expected, f"the drop on the destination box queued a file: "
                                                           f"{desktop.queued_paths(queue)}")
            print(f"{language}: dropped on the destination box: the destination is {folder}, the queue unchanged")
        finally:
            drop.close()
        status = p.end()
        check(status == 0, f"the program ended with status {status}")


def run():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    texts = desktop.read_texts(os.path.join(os.path.dirname(args.program), "Languages"))
    work = tempfile.mkdtemp(prefix="vantreo-open.", dir=os.environ.get("DESKTOP_TMP"))
    sources, paths = make_files(work)
    screen = Screen()
    for language in LANGUAGES:
        open_and_drop(args, texts, work, screen, sources, paths, language)
    return 0


if __name__ == "__main__":
    sys.exit(desktop.main(run))
