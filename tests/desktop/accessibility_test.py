#!/usr/bin/python3
"""The window operated through the accessibility interface alone, as a screen
reader or a switch device does: a clip given on the command line is queued,
the destination box's text is set, the subtitles box toggled by its action
and Convert pressed by its action. The batch must use what was set: the
output lands in the new folder, and with the clip's subtitle file beside it
the lower third of a frame differs from a conversion without subtitles,
while the rest of the picture does not. The conversion with subtitles runs
in English, the other in Russian. In both, every object of the window has a
name in the language, the language selector, whose name is its value, is
labelled, the queue is the table named "Files to convert" whose row names
the clip and its folder, the bar is named "Conversion progress", and the
destination box is the only editable text (no hidden one lies in the tree).

accessibility_test.py --program BIN/vantreo
"""

import argparse
import os
import sys
import tempfile

import pyatspi

import desktop
from desktop import Home, Program, check, wait_until

SUBTITLES = "1\n00:00:00,000 --> 00:00:05,000\nSUBTITLES SUBTITLES\n"
# Frames are compared scaled down to this size, in grey.
WIDTH, HEIGHT = 160, 120


# The language of each conversion, with its column in the language file.
LANGUAGES = {"English": 0, "Russian": 4}


def check_tree(frame, text, box):
    """The names a screen reader reads, and no editable text but the
    destination box."""
    unnamed = desktop.unnamed(frame)
    check(not unnamed, f"objects without an accessible name: {unnamed}")
    # The language selector's name is its value; its label is named by relation.
    labels = desktop.labelled_by(desktop.find(frame, "combo box"))
    check(labels == [text("lblLanguage")], f"the language selector is labelled by {labels}")
    bar = desktop.find(frame, "progress bar")
    check(bar.name == text("pBar_name"), f"the progress bar is named {bar.name!r}")
    editable = [o for o in desktop.walk(frame) if desktop.has_state(o, pyatspi.STATE_EDITABLE)]
    check(editable == [box], f"editable texts: {[desktop.describe(o) for o in editable]}")
    check(desktop.has_state(box, pyatspi.STATE_SHOWING), "the destination box is not on screen")
    print(f"named: queue {text('lstSource_name')!r}, bar {bar.name!r}; the destination box the one editable text",
          flush=True)


def convert(args, texts, work, clip, destination, subtitles, language):
    """Converts the clip with the window driven through the accessibility
    interface; the output file."""
    column = LANGUAGES[language]

    def text(key):
        return texts[key][column]
    os.makedirs(destination)
    home = Home(work)
    home.write_settings(f"Language={language}", desktop.REFUSING_SITE, "optShowVuzuDevod=0")
    with Program(args.program, home, [clip], cwd=os.path.dirname(clip)) as p:
        frame = desktop.main_frame(desktop.application(p.pid))
        desktop.check_uncovered(frame)
        queue = desktop.queue_table(frame, text("lstSource_name"))
        wait_until("clip in the queue", lambda: desktop.queued_paths(queue) == [clip])
        box = desktop.find(frame, "text", desktop.label_text(text("cmdDestination")))
        check_tree(frame, text, box)

        box.queryEditableText().setTextContents(destination + "/")
        wait_until("destination box's new text", lambda: box.queryText().getText(0, -1) == destination + "/")
        if subtitles:
            check_box = desktop.find(frame, "check box", text("chkSubtitles"))
            desktop.act(check_box, "Toggle")
            wait_until("subtitles box ticked", lambda: desktop.has_state(check_box, pyatspi.STATE_CHECKED))
        desktop.act(desktop.find(frame, "push button", text("cmdConvert")), "Press")

        finished = text("cmdConvert_ed")
        status = desktop.status_panel(frame)
        wait_until(f"status {finished!r}", lambda: status.name == finished)
        outputs = sorted(os.listdir(destination))
        check(outputs == ["clip.mp4"], f"expected clip.mp4 in {destination}, found {outputs}")
        ended = p.end()
        check(ended == 0, f"the program ended with status {ended}")
    return os.path.join(destination, "clip.mp4")


def grey_frame(video):
    """The frame at half a second, scaled down, one byte a pixel."""
    return desktop.run(["ffmpeg", "-v", "error", "-ss", "0.5", "-i", video, "-frames:v", "1",
                        "-vf", f"scale={WIDTH}:{HEIGHT}", "-f", "rawvideo", "-pix_fmt", "gray", "-"],
                       binary=True)


def changed_pixels(a, b, first_row, rows):
    """Pixels of the rows that differ clearly between the two frames."""
    start, end = first_row * WIDTH, (first_row + rows) * WIDTH
    return sum(1 for x, y in zip(a[start:end], b[start:end]) if abs(x - y) > 48)


def keep_frame(name, frame):
    if desktop.SHOTS:
        desktop.write_png(os.path.join(desktop.SHOTS, name + ".png"),
                          [[(v, v, v) for v in frame[row * WIDTH:(row + 1) * WIDTH]] for row in range(HEIGHT)])


def run():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    texts = desktop.read_texts(os.path.join(os.path.dirname(args.program), "Languages"))
    work = tempfile.mkdtemp(prefix="vantreo-a11y.", dir=os.environ.get("DESKTOP_TMP"))
    args.program = desktop.copy_program_folder(args.program, work)
    sources = os.path.join(work, "sources")
    os.makedirs(sources)
    clip = os.path.join(sources, "clip.mkv")
    desktop.make_clip(clip)
    with open(os.path.join(sources, "clip.srt"), "w", encoding="utf-8") as f:
        f.write(SUBTITLES)

    with_subtitles = grey_frame(convert(args, texts, work, clip, os.path.join(work, "with"), True, "English"))
    without = grey_frame(convert(args, texts, work, clip, os.path.join(work, "without"), False, "Russian"))
    check(len(with_subtitles) == len(without) == WIDTH * HEIGHT, "frames of unexpected size")
    keep_frame("subtitles-with", with_subtitles)
    keep_frame("subtitles-without", without)
    third = HEIGHT // 3
    lower = changed_pixels(with_subtitles, without, HEIGHT - third, third)
    upper = changed_pixels(with_subtitles, without, 0, HEIGHT - third)
    print(f"pixels that differ with subtitles: {lower} in the lower third, {upper} above it")
    check(lower >= 50, "the subtitles were not burnt in: the lower third does not differ")
    check(upper <= lower // 10, "the frames differ above the subtitles too")
    print("the batch used the destination and the subtitles set through the accessibility interface")
    return 0


if __name__ == "__main__":
    sys.exit(desktop.main(run))
