#!/usr/bin/python3
"""A new account's first batch, as a user meets it: no destination stored, so
the videos folder + "Clipvault/", which does not exist yet; a queue holding a
clip and a file that is no video. Convert asks about the file that cannot be
read; Yes converts the clip into the new folder (a real encoder, a tiny clip),
lists the other file as failed with its reason, shows "Conversion finished."
and a link that hands the folder to the file manager (a stand-in xdg-open
that writes down what it was given) on a click, on Enter once Tab has reached
it, and by its press action (assistive tools see a link). The how-to page
(on by default) opens after that batch, which converted a file. A second
Convert answered No stops the batch with the status that says it stopped at
a file, not that it was cancelled, without the link, and opens no how-to
page: it converted nothing.

first_run_test.py --program BIN/vantreo
"""

import argparse
import os
import subprocess
import sys
import tempfile

import desktop
from desktop import Home, Program, Screen, check, key, tab_to, wait_until

KEYS = ("cmdConvert", "cmdConvert_ed", "cmdCancel_ed", "status_stoppedByFile", "lnkOpenDestination",
        "error_badsource", "lstSource_name")


def message_box(app, text_start):
    """The open message box whose text begins with text_start, or None."""
    return desktop.window_with(app, lambda o: o.getRoleName() == "label" and (o.name or "").startswith(text_start))


def answer(app, screen, text_start, button):
    """Waits for the message box, then clicks its button."""
    box = wait_until(f"message {text_start!r}", lambda: message_box(app, text_start))
    screen.click(*desktop.centre(desktop.find(box, "push button", button)))
    wait_until(f"message {text_start!r} closed", lambda: message_box(app, text_start) is None)


def running_stand_ins(script):
    """The processes that run the stand-in browser script."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                arguments = f.read().split(b"\0")
        except OSError:
            continue
        if os.fsencode(script) in arguments[:2]:
            found.append(int(entry))
    return found


def run():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    texts = desktop.read_texts(os.path.join(os.path.dirname(args.program), "Languages"))
    text = {key: texts[key][0].strip() for key in KEYS}
    work = tempfile.mkdtemp(prefix="vantreo-first-run.", dir=os.environ.get("DESKTOP_TMP"))
    args.program = desktop.copy_program_folder(args.program, work)
    sources = os.path.join(work, "sources")
    os.makedirs(sources)
    clip = os.path.join(sources, "clip.mkv")
    desktop.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=1",
                 "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", clip])
    bad = os.path.join(sources, "notes.avi")
    with open(bad, "w", encoding="utf-8") as f:
        f.write("not a video\n")
    record = os.path.join(work, "opened.txt")
    browser = desktop.stand_in(os.path.join(work, "bin"), "xdg-open", f'printf "%s\\n" "$1" >> "{record}"\n')
    path = os.path.dirname(browser) + os.pathsep + os.environ["PATH"]

    screen = Screen()
    home = Home(work)
    # The options as a new account has them.
    home.write_settings("Language=English", desktop.REFUSING_SITE)
    site = desktop.REFUSING_SITE.split("=", 1)[1]
    how_to = site + "How_to_put_a_video_on_your_iPhone"
    subtitles_help = site + "How_to_add_subtitles_to_the_iPhone_video"
    destination = os.path.join(home.path, "Videos", "Clipvault")
    check(not os.path.exists(destination), "the destination exists before the first batch")
    environment = {"PATH": path, "HOME": home.path}
    with Program(args.program, home, [clip, bad], cwd=work, environment=environment) as p:
        window = screen.main_window(p.pid)
        app = desktop.application(p.pid)
        frame = desktop.main_frame(app)
        desktop.check_uncovered(frame)
        queue = desktop.queue_table(frame, text["lstSource_name"])
        wait_until("two files in the queue", lambda: desktop.queued_paths(queue) == [clip, bad])
        status = desktop.status_panel(frame)

        desktop.act(desktop.find(frame, "push button", text["cmdConvert"]), "Press")
        wait_until("the question about unreadable files", lambda: message_box(app, "These files cannot be read"))
        screen.save_png(window, "first-run-question")
        answer(app, screen, "These files cannot be read", "Yes")
        answer(app, screen, bad + ":", "OK")
        wait_until(f"status {text['cmdConvert_ed']!r}", lambda: status.name == text["cmdConvert_ed"])
        output = os.path.join(destination, "clip.mp4")
        probe = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                "stream=codec_name", "-of", "csv=p=0", output], capture_output=True, text=True)
        check(probe.stdout.strip() == "h264", f"no H.264 output in the new folder: {probe.stdout!r} {probe.stderr!r}")
        check(sorted(os.listdir(destination)) == ["clip.mp4"], f"in the destination: {os.listdir(destination)}")
        print("Yes: the clip converted into the new default folder, the unreadable file listed as failed")

        link = desktop.find(frame, "link", text["lnkOpenDestination"])
        check(desktop.has_state(link, desktop.pyatspi.STATE_SHOWING), "the link is not shown")
        screen.save_png(window, "first-run-finished")
        folder = "file://" + destination + "/"

        def handed():
            try:
                with open(record, encoding="utf-8") as f:
                    return f.read().split()
            except FileNotFoundError:
                return []

        def opened(count, how):
            wait_until(f"the folder handed to the file manager by {how}", lambda: len(handed()) >= count + 1)
            check(handed() == [how_to] + [folder] * count, f"{how}: opened {handed()}")

        wait_until("the how-to page after a batch that converted a file", lambda: handed())
        check(handed() == [how_to], f"after the first batch, opened {handed()}")

        # The text stands at the label's right end.
        extents = link.queryComponent().getExtents(desktop.pyatspi.DESKTOP_COORDS)
        screen.click(extents.x + extents.width - 30, extents.y + extents.height // 2)
        opened(1, "a click")
        tab_to(frame, "link", text["lnkOpenDestination"])
        key("Return")
        opened(2, "Enter")
        desktop.act(link, "Press")
        opened(3, "its press action")
        print(f"the link opened {folder} on a click, on Enter after Tab and by its press action")

        desktop.act(desktop.find(frame, "push button", text["cmdConvert"]), "Press")
        answer(app, screen, "These files cannot be read", "No")
        answer(app, screen, bad + ":", "OK")
        wait_until(f"status {text['status_stoppedByFile']!r}", lambda: status.name == text["status_stoppedByFile"])
        check(not desktop.has_state(link, desktop.pyatspi.STATE_SHOWING), "the link stayed after the stop")
        screen.save_png(window, "first-run-stopped")
        # A page opened now comes after whatever the stopped batch opened:
        # once it is written down and no stand-in runs any more, the record
        # holds all of it.
        desktop.act(desktop.find(frame, "link", f"{desktop.label_text(texts['chkSubtitles'][0])} ?"), "Press")
        wait_until("the subtitles help page", lambda: subtitles_help in handed())
        wait_until("every stand-in browser ended", lambda: not running_stand_ins(browser))
        check(handed() == [how_to] + [folder] * 3 + [subtitles_help],
              f"the stopped batch opened a page: {handed()}")
        print(f"No: {status.name!r}, not {text['cmdCancel_ed']!r}; no how-to page after it")
    return 0


if __name__ == "__main__":
    sys.exit(desktop.main(run))
