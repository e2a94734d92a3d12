#!/usr/bin/python3
"""The status beside each queued file through real batches, as a screen
reader reads the queue's Status column, and the question about an output
that exists already, answered with real clicks and keys.

Statuses (English): two tiny clips and a file the encoder cannot read are
queued and converted one after the other with the real encoder, slowed to
the clips' pace so that the encoding can be watched. The window asks about
the unreadable file (or names it and stops, where it asks nothing): answered
through the window. While a clip is encoded its row reads "Converting N%",
the status counts the files done of all of them ("Converting... (2/3)"
while the second clip encodes, the unreadable one being done with), and the
window's percentage is the whole batch's, not the file's: half the row's
while the first clip encodes, more than half while the second does. At the
end the clips' rows read "Converted" and the unreadable file's
"Failed: <reason>", which the message at the end names too (or every row "Cancelled" when the batch stopped: the
unreadable file is then removed from the queue, which clears the statuses,
and the clips are converted again).

The replace question, in English and in Russian: every clip's output exists
already and the option asks before replacing. Each question names the
output; Escape keeps the file, and so does a click on Keep; a click on
Replace replaces it; "Do the same for the other files" is offered while
other files follow (not on the last file's question) and, ticked with a
click, answers for the files that follow, which are asked nothing more.
Keep never stops the batch: it finishes, each kept row reads "Kept (already
exists)" with its old file untouched, each replaced one "Converted" with a
new H.264 file. Screenshots of the window and of the question are kept.

queue_status_test.py --program BIN/vantreo
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

import desktop
from desktop import Home, Program, Screen, check, key, wait_until

CLIP_SECONDS = 3
# The old outputs a kept file leaves untouched.
OLD_OUTPUT = b"an output of an earlier batch\n"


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


def percent_of(name):
    """The number before "%" in a name; None without one."""
    found = re.search(r"([0-9]+(?:[.,][0-9]+)?)%", name or "")
    return float(found.group(1).replace(",", ".")) if found else None


def statuses(args, texts, work, screen):
    text = {key: texts[key][0].strip() for key in (
        "cmdConvert", "cmdConvert_ed", "cmdConvert_ing", "queue_converting", "queue_converted", "queue_failed",
        "queue_cancelled", "queue_reading", "queue_waiting", "error_badsource", "lstSource_name", "pBar_name")}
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

    home = Home(work)
    # A stored destination is used with a stored window position. One file
    # at a time, so that the order of the files is the order of the encoding.
    home.write_settings("Language=English", desktop.REFUSING_SITE, "optShowVuzuDevod=0", "optOverwrite=0",
                        "optParallel=0", "Top=0", "Left=0", f"Destination={out}/")
    with Program(args.program, home, [first, broken, second], cwd=work, environment={"PATH": path}) as p:
        window = screen.main_window(p.pid)
        app = desktop.application(p.pid)
        frame = desktop.main_frame(app)
        desktop.check_uncovered(frame)
        queue = desktop.queue_table(frame, text["lstSource_name"])
        status = desktop.status_panel(frame)
        percent = desktop.find(frame, "label", where=lambda o: o.name.startswith(text["pBar_name"] + " "))
        wait_until("three files in the queue", lambda: desktop.queued_paths(queue) == [first, broken, second])

        desktop.act(desktop.find(frame, "push button", text["cmdConvert"]), "Press")
        box = wait_until("the window's word on the unreadable file", lambda: message_box(app))
        asked = desktop.pyatspi.findDescendant(box, lambda o: o.getRoleName() == "push button" and
                                               o.name.replace("&", "") == "Yes") is not None
        read = desktop.queue_statuses(queue)
        check(all(s in (text["queue_reading"], text["queue_waiting"]) for s in read), f"while the window asks: {read}")
        press(box, ("Yes",) if asked else ("OK",))
        print(f"the unreadable file {'asked about: convert the others' if asked else 'named: the batch stopped'}")
        clips = [first, second]
        if not asked:
            wait_until("every file cancelled", lambda: desktop.queue_statuses(queue) == [text["queue_cancelled"]] * 3)
            print(f"stopped: {desktop.queue_cells(queue)}")
            # Removing the unreadable file edits the queue: the statuses go.
            row = desktop.queue_cell(queue, 1, "colName")
            screen.click(*desktop.centre(row))
            wait_until("the unreadable file selected", lambda: desktop.has_state(row, desktop.pyatspi.STATE_SELECTED))
            screen.keys("Delete")
            wait_until("a queue without statuses",
                       lambda: desktop.queued_paths(queue) == clips and desktop.queue_statuses(queue) == ["", ""])
            desktop.act(desktop.find(frame, "push button", text["cmdConvert"]), "Press")
        rows = [first, broken, second] if asked else clips
        files = len(rows)

        def row_percent(source):
            """The percentage a row reads while its file is encoded; None otherwise."""
            shown = desktop.queue_statuses(queue)
            if not shown or len(shown) != files or not shown[rows.index(source)].startswith(converting):
                return None
            return percent_of(shown[rows.index(source)])

        # The first clip: the window's percentage, read before the row's, is
        # at most half the row's. Watched until the row is well on.
        def first_clip_halfway():
            whole = percent_of(percent.name)
            own = row_percent(first)
            if own is None or whole is None:
                return None
            check(whole <= own / 2 + 1, f"while the first clip is at {own}%, the window shows {whole}%")
            return (whole, own) if own >= 20 else None
        whole, own = wait_until("the first clip well on", first_clip_halfway)
        screen.save_png(window, "queue-status-during")
        print(f"first clip at {own:.0f}%: the window at {whole}%; rows {desktop.queue_cells(queue)}", flush=True)

        # The second clip: the counter names the files done, and the
        # window's percentage, read after the row's, is past half.
        counter = (texts["cmdConvert_ing"][0] + f"({files - 1}/{files})").strip()

        def second_clip_on():
            own = row_percent(second)
            whole = percent_of(percent.name)
            if own is None or whole is None or own < 10:
                return None
            check(whole >= 50 + own / 2 - 1, f"while the second clip is at {own}%, the window shows {whole}%")
            return status.name == counter and (whole, own)
        whole, own = wait_until(f"status {counter!r} with the second clip on", second_clip_on)
        print(f"second clip at {own:.0f}%: the window at {whole}%, the status {status.name!r}", flush=True)

        wait_until(f"status {text['cmdConvert_ed']!r}", lambda: status.name == text["cmdConvert_ed"])
        if asked:
            # The failed file is named once more at the end, in a message.
            box = wait_until("the message naming the failed file", lambda: message_box(app))
            check(desktop.pyatspi.findDescendant(box, lambda o: o.getRoleName() == "label" and
                                                 broken in (o.name or "")) is not None,
                  "the message at the end does not name the unreadable file")
            press(box, ("OK",))
            wait_until("the message closed", lambda: message_box(app) is None)
        screen.save_png(window, "queue-status-after")
        after = desktop.queue_cells(queue)
        print(f"after the batch: {after}")
        expected = [text["queue_converted"]]
        if asked:
            expected.append(text["queue_failed"].replace("%1", text["error_badsource"]))
        expected.append(text["queue_converted"])
        check(desktop.queue_statuses(queue) == expected and desktop.queued_paths(queue) == rows,
              f"rows {after}, expected the statuses {expected}")
        check(sorted(os.listdir(out)) == ["a.mp4", "c.mp4"], f"outputs: {sorted(os.listdir(out))}")
        ended = p.end()
        check(ended == 0, f"the program ended with status {ended}")


# The replace question's answers, a row per file in its order: how it is
# answered ("Escape", "Keep", "Replace", "all Replace": the box ticked, then
# Replace; None: not asked), whether the box is offered, and what becomes of
# the file.
REPLACE_RUNS = {
    "English": (0, [("Escape", True, "kept"), ("Replace", True, "replaced"), ("Keep", True, "kept"),
                    ("all Replace", True, "replaced"), (None, False, "replaced")]),
    "Russian": (4, [("Replace", True, "replaced"), ("Keep", True, "kept"), ("Escape", False, "kept")]),
}


def video_codec(path):
    done = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=codec_name",
                           "-of", "csv=p=0", path], capture_output=True, text=True)
    return done.stdout.strip()


def replace_question(args, texts, work, screen, language):
    column, answers = REPLACE_RUNS[language]
    text = {key: texts[key][column].strip() for key in (
        "cmdConvert", "cmdConvert_ed", "cmdReplace", "cmdKeep", "chkForAll", "queue_converted", "queue_kept",
        "lstSource_name", "cmdConvert_overwrite")}
    place = os.path.join(work, f"replace-{language}")
    sources, out = os.path.join(place, "sources"), os.path.join(place, "out")
    os.makedirs(sources)
    os.makedirs(out)
    clips = [os.path.join(sources, f"{letter}.mkv") for letter in "abcde"[:len(answers)]]
    outputs = [os.path.join(out, f"{letter}.mp4") for letter in "abcde"[:len(answers)]]
    desktop.make_clip(clips[0], 1, "160x120", 10)
    for clip, output in zip(clips, outputs):
        if clip != clips[0]:
            shutil.copy(clips[0], clip)
        with open(output, "wb") as f:
            f.write(OLD_OUTPUT)

    home = Home(work)
    home.write_settings(f"Language={language}", desktop.REFUSING_SITE, "optShowVuzuDevod=0", "optOverwrite=1",
                        "Top=0", "Left=0", f"Destination={out}/")
    with Program(args.program, home, clips, cwd=place) as p:
        window = screen.main_window(p.pid)
        app = desktop.application(p.pid)
        frame = desktop.main_frame(app)
        desktop.check_uncovered(frame)
        queue = desktop.queue_table(frame, text["lstSource_name"])
        status = desktop.status_panel(frame)
        wait_until("the clips in the queue", lambda: desktop.queued_paths(queue) == clips)
        desktop.act(desktop.find(frame, "push button", text["cmdConvert"]), "Press")

        def question_about(output):
            """The open question about that output, or None."""
            return desktop.window_with(app, lambda o: o.getRoleName() == "label" and
                                       (o.name or "").startswith(output + ":"))

        for index, (answer, offered, _) in enumerate(answers):
            if answer is None:
                continue
            output = outputs[index]
            asked = wait_until(f"the question about {output}", lambda: question_about(output))
            message = desktop.find(asked, "label", where=lambda o: o.name.startswith(output + ":"))
            check(text["cmdConvert_overwrite"] in message.name, f"the question reads {message.name!r}")
            replace = desktop.find(asked, "push button", text["cmdReplace"])
            keep = desktop.find(asked, "push button", text["cmdKeep"])
            for_all = desktop.pyatspi.findDescendant(
                asked, lambda o: o.getRoleName() == "check box" and o.name == text["chkForAll"])
            check((for_all is not None) == offered,
                  f"{output}: the box {text['chkForAll']!r} is {'missing' if offered else 'offered'}")
            if index == 0:
                question_window = wait_until("the question's window", lambda: screen.other_window(p.pid, window))
                screen.save_png(question_window, f"replace-question-{language}")
                screen.save_png(screen.root, f"replace-question-{language}-screen")
            if answer == "Escape":
                key("Escape")
            else:
                if answer.startswith("all "):
                    screen.click(*desktop.centre(for_all))
                    wait_until("the box ticked", lambda: desktop.has_state(for_all, desktop.pyatspi.STATE_CHECKED))
                screen.click(*desktop.centre(replace if answer.endswith("Replace") else keep))
            wait_until(f"the question about {output} answered by {answer}", lambda: question_about(output) is None)
            print(f"{language}: {os.path.basename(output)} answered by {answer}", flush=True)

        finished = text["cmdConvert_ed"]
        wait_until(f"status {finished!r}", lambda: status.name == finished)
        check(message_box(app) is None and all(question_about(o) is None for o in outputs),
              "a question is still open after the batch")
        screen.save_png(window, f"replace-question-{language}-after")
        expected = [text["queue_kept"] if becomes == "kept" else text["queue_converted"] for _, _, becomes in answers]
        shown = desktop.queue_statuses(queue)
        check(shown == expected, f"statuses {shown}, expected {expected}")
        for output, (_, _, becomes) in zip(outputs, answers):
            with open(output, "rb") as f:
                kept = f.read() == OLD_OUTPUT
            check(kept == (becomes == "kept"), f"{output} was {'kept' if kept else 'replaced'}, not {becomes}")
            if not kept:
                check(video_codec(output) == "h264", f"{output} is no H.264 file")
        check(sorted(os.listdir(out)) == sorted(os.path.basename(o) for o in outputs),
              f"in the destination: {sorted(os.listdir(out))}")
        print(f"{language}: the batch finished with {shown}")
        ended = p.end()
        check(ended == 0, f"the program ended with status {ended}")


def run():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    texts = desktop.read_texts(os.path.join(os.path.dirname(args.program), "Languages"))
    work = tempfile.mkdtemp(prefix="vantreo-queue-status.", dir=os.environ.get("DESKTOP_TMP"))
    args.program = desktop.copy_program_folder(args.program, work)
    screen = Screen()
    statuses(args, texts, work, screen)
    for language in REPLACE_RUNS:
        replace_question(args, texts, work, screen, language)
    return 0


if __name__ == "__main__":
    sys.exit(desktop.main(run))
