#!/usr/bin/python3
"""Every caption of the window fits its box at a font DPI, in each language
asked for: one start of the real program per language, with the font DPI
given to Qt (QT_FONT_DPI, Qt's own scaling off, so that the program meets
the larger font itself). The window starts with one queued clip, and its
size must follow the DPI (1440 twips an inch) in the taller layout the
first file gives; the clip's row lies whole under the column headers. Then
every captioned control on the three pages (tabs, buttons, labels, check
boxes, the column headers, the language selector's items, the profile
selector's items and each profile's description, the time labels) and the
texts each box shows in other states (the status of a running, finished and
cancelled batch, Cancel, the cancel question, the version panel's message
and buttons) are measured by caption_fit, which draws with the control's own
font and style at the same DPI, against the box the control has on the
screen; so are the queued file's name, which must show whole, and its
folder, elided in its middle, which must keep its own name. A second clip is
dropped on the window, and the two are converted: held at the start of
encoding (the encoder waits at a gate the test opens) to see the running
batch's status, Cancel, the rows and the cancel question as shown, then let
through to see the finished batch's. A screenshot of every page and state is
kept.

caption_fit_test.py --program BIN/vantreo --measure caption_fit --dpi N --language NAME [--language NAME...]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

import pyatspi

import desktop
from desktop import Failure, Home, Program, Screen, check, wait_until

# The language file's column of each language the selector offers.
COLUMNS = {"English": 0, "Français": 1, "Español": 2, "Dutch": 3, "Russian": 4, "Polski": 5,
           "Português": 6, "Roman": 7, "Italiano": 8}
# The main window's client size in twips (its outer height less the frame
# allowance) in its taller layout, which the first queued file gives.
WINDOW_TWIPS = (10935, 5895 - 360)
TAB_KEYS = ("tabMain_Convert", "tabMain_Options", "tabMain_About")
OPTION_KEYS = ("chkOverwrite", "chkShowVuzuDevod", "chkParallel", "chkCheckVersion")
PROFILES = ("iphone", "iphone-hd", "iphone-hevc-4k")


def gated_encoder(folder, gate):
    """A folder holding "ffmpeg" that runs the real one, an encoding run (the
    only kind that starts with -y) once the gate file is gone."""
    desktop.stand_in(folder, "ffmpeg", f'if [ "$1" = -y ]; then while [ -e "{gate}" ]; do sleep 0.02; done; fi\n'
                     f'exec "{desktop.real_encoder()}" "$@"\n')
    return folder


class Measure:
    """caption_fit, running beside the program with its environment."""

    def __init__(self, path, environment):
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                        encoding="utf-8", env=environment)

    def ask(self, name, text, box):
        where = "-" if box is None else " ".join(str(v) for v in box)
        self.process.stdin.write(f"{name}\t{text.replace(chr(10), chr(92) + 'n')}\t{where}\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline().strip()
        check(answer.startswith(("fits", "clipped")), f"caption_fit answered {answer!r} for {name}")
        return answer

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=desktop.CEILING_S)


def box(accessible):
    extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return extents.x, extents.y, extents.width, extents.height


def showing(accessible):
    return desktop.has_state(accessible, pyatspi.STATE_SHOWING)


def find_showing(frame, role, name=None, where=None):
    """The first object of a role (and name) on screen; fails naming it."""
    found = pyatspi.findDescendant(frame, lambda o: o.getRoleName() == role and showing(o) and
                                   (name is None or o.name == name) and (where is None or where(o)))
    check(found is not None, f"no {role} {name!r} on screen")
    return found


class Start:
    """One start of the program in a language, and what it measured."""

    def __init__(self, args, texts, work, screen, clips, language):
        self.args, self.texts, self.screen, self.clips = args, texts, screen, clips
        self.language, self.column = language, COLUMNS[language]
        self.work = work
        self.environment = {"QT_FONT_DPI": str(args.dpi), "QT_ENABLE_HIGHDPI_SCALING": "0"}
        self.gate = os.path.join(work, f"gate-{language}")
        encoder = gated_encoder(os.path.join(work, f"encoder-{language}"), self.gate)
        self.program_environment = dict(self.environment, PATH=encoder + os.pathsep + os.environ["PATH"])
        self.results = []  # (control, text, answer)

    def text(self, key):
        return self.texts[key][self.column]

    def measure(self, name, text, where):
        self.results.append((name, text, self.measurer.ask(name, text, where)))

    def run(self, program, measure_path):
        home = Home(self.work)
        destination = os.path.join(home.path, "out")
        os.makedirs(destination)
        # A stored destination is used with a stored window position.
        home.write_settings(f"Language={self.language}", desktop.REFUSING_SITE, "optShowVuzuDevod=0", "Top=0", "Left=0",
                            f"Destination={destination}/")
        environment = dict(os.environ, LANG="C.UTF-8", **self.environment)
        self.measurer = Measure(measure_path, environment)
        try:
            with open(self.gate, "w"):
                pass
            with Program(program, home, self.clips[:1], environment=self.program_environment) as p:
                window = self.screen.main_window(p.pid)
                frame = desktop.main_frame(desktop.application(p.pid))
                desktop.check_uncovered(frame)
                queue = desktop.queue_table(frame, self.text("lstSource_name"))
                wait_until("the first clip queued", lambda: desktop.queued_paths(queue) == self.clips[:1])
                self.check_window_size(window)
                self.convert_page(frame)
                self.queue(frame, queue, "one file")
                self.shot(window, "convert")
                self.drop_second_clip(window, frame, queue)
                self.options_page(frame)
                self.shot(window, "options")
                self.about_page(frame)
                self.shot(window, "about")
                self.running_batch(p, frame, window)
                self.finished_batch(frame, destination)
                self.shot(window, "finished")
                status = p.end()
                check(status == 0, f"the program ended with status {status}")
        finally:
            self.measurer.close()
        return [(name, text, answer) for name, text, answer in self.results if answer.startswith("clipped")]

    def tightest(self):
        """The fitting caption with the least room to spare, for the report
        (tabs and column headers aside: the tab strip and the header size
        them to their captions)."""
        def spare(answer):
            room, needs = (tuple(int(v) for v in part.split("x")) for part in answer.split()[2::2])
            return min(room[0] - needs[0], room[1] - needs[1])
        boxed = [result for result in self.results if result[0] not in ("tabMain", "lstSource.header")]
        name, text, answer = min(boxed, key=lambda result: spare(result[2]))
        return f"{name} {text!r} ({answer})"

    def shot(self, window, page):
        self.screen.save_png(window, f"caption-fit-{self.args.dpi}dpi-{self.language}-{page}")

    def check_window_size(self, window):
        """The window's inside is the designed size at this DPI."""
        expected = tuple(round(twips * self.args.dpi / 1440) for twips in WINDOW_TWIPS)
        size = self.screen.size(window)
        check(size == expected, f"the window is {size[0]}x{size[1]} pixels at {self.args.dpi} DPI, "
                                f"expected {expected[0]}x{expected[1]}")

    def page(self, frame, index):
        tabs = desktop.find(frame, "page tab list")
        desktop.act(tabs.getChildAtIndex(index), "Press")
        page_name = self.text(TAB_KEYS[index])
        wait_until(f"page {page_name!r}", lambda: tabs.name == page_name)

    def measure_named(self, frame, role, key):
        """A control whose name is its caption."""
        caption = self.text(key)
        self.measure(key, caption, box(find_showing(frame, role, caption)))

    def label(self, frame, name, caption, shown_name):
        self.measure(name, caption, box(find_showing(frame, "label", shown_name)))

    def convert_page(self, frame):
        tabs = desktop.find(frame, "page tab list")
        for index, key in enumerate(TAB_KEYS):
            self.measure("tabMain", self.text(key), box(tabs.getChildAtIndex(index)))
        for key in ("cmdSourceFile", "cmdSourceFolder", "cmdDestination", "cmdConvert"):
            self.measure_named(frame, "push button", key)
        self.measure_named(frame, "check box", "chkSubtitles")
        tip = find_showing(frame, "link", where=lambda o: o.name.endswith("?"))
        self.measure("lblSubtitlesTip", " ?", box(tip))
        self.time_labels(frame, "00:00:00", "00:00:00")
        percent = box(find_showing(frame, "label", f"{self.text('pBar_name')} 0%"))
        for value in ("0%", "100%"):
            self.measure("lblPercent", value, percent)
        status = box(find_showing(frame, "panel", where=desktop.is_status))
        converting = self.text("cmdConvert_ing")
        # The status box shows these in other states: a long batch, a cancelled one.
        for caption in (converting + "(12/12)", self.text("cmdCancel_ed")):
            self.measure("lblStatus", caption, status)
        # Out of sight unless a new version is out: in their boxes at this DPI.
        for key in ("cmdGetNewVersion", "cmdPutAwayVersion"):
            self.measure(key, self.text(key), None)
        # The message lies centred on the panel, as wide as it needs.
        self.measure("frameCheckVersion", self.text("cmdCheckVersion_yes"), None)

    def queue(self, frame, queue, when):
        """The headers, and each row's status, name and folder in their cells."""
        if when == "one file":
            desktop.check_one_row(queue, self.clips[0])
        cells = queue.queryTable()
        for column, key in enumerate(desktop.QUEUE_COLUMNS):
            self.measure("lstSource.header", self.text(key), box(cells.getColumnHeader(column)))
        for row, (status, name, folder, _, _) in enumerate(desktop.queue_cells(queue)):
            if status:
                self.measure("lstSource.cell", status, box(desktop.queue_cell(queue, row, "colStatus")))
            self.measure("lstSource.cell", name, box(desktop.queue_cell(queue, row, "colName")))
            # Elided in its middle; with nothing but the file queued, it must
            # keep its own name.
            if when == "one file":
                self.measure("lstSource.folder", folder, box(desktop.queue_cell(queue, row, "colFolder")))

    def drop_second_clip(self, window, frame, queue):
        drop = desktop.FileDrop(self.screen)
        try:
            check(drop.drop(window, *desktop.centre(desktop.status_panel(frame)), self.clips[1:]),
                  "the window refused the dropped clip")
        finally:
            drop.close()
        wait_until("both clips queued", lambda: desktop.queued_paths(queue) == self.clips)

    def time_labels(self, frame, elapsed, remaining):
        for name, value_name, key, value in (("lblTimeElapsed", "lblTimeE", "lblTimeElapsed", elapsed),
                                             ("lblTimeRemaining", "lblTimeR", "lblTimeRemaining", remaining)):
            caption = self.text(key)
            self.label(frame, name, caption, caption.strip())
            self.label(frame, value_name, value, f"{caption.strip()} {value}")

    def options_page(self, frame):
        self.page(frame, 1)
        language = find_showing(frame, "label")
        self.measure("lblLanguage", self.text("lblLanguage"), box(language))
        combo = find_showing(frame, "combo box")
        entries = combo.getChildAtIndex(0)
        items = [entries.getChildAtIndex(i).name for i in range(entries.childCount)]
        check(sorted(items) == sorted(desktop.OWN_NAMES[name] for name in COLUMNS),
              f"the language selector offers {items}")
        for item in items:
            self.measure("comboLanguage", item, box(combo))
        for key in OPTION_KEYS:
            self.measure_named(frame, "check box", key)
        self.measure_named(frame, "label", "lblProfile")
        # The profile selector's items, and under it the chosen profile's
        # description, in whose box each profile's is measured.
        profiles = find_showing(frame, "combo box", self.text("profile_" + PROFILES[0]))
        offered = [profiles.getChildAtIndex(0).getChildAtIndex(i).name
                   for i in range(profiles.getChildAtIndex(0).childCount)]
        names = [self.text("profile_" + profile) for profile in PROFILES]
        check(offered == names, f"the profile selector offers {offered}, not {names}")
        for name in names:
            self.measure("comboProfile", name, box(profiles))
        description = find_showing(frame, "label", self.text(f"profile_{PROFILES[0]}_desc"))
        for profile in PROFILES:
            self.measure("lblProfileDescription", self.text(f"profile_{profile}_desc"), box(description))

    def about_page(self, frame):
        self.page(frame, 2)
        self.measure_named(frame, "push button", "cmdDonate")
        # The About text's last line is the contact link.
        contact = self.text("txtAbout").strip().splitlines()[-1].strip()
        self.measure("lblContact", contact, box(find_showing(frame, "link", contact)))

    def running_batch(self, p, frame, window):
        """The batch held at its first encoding: status, Cancel, times and
        the cancel question as shown; then the gate opens."""
        self.page(frame, 0)
        desktop.act(find_showing(frame, "push button", self.text("cmdConvert")), "Press")
        # The files done of all of them: none yet.
        converting = self.text("cmdConvert_ing") + f"(0/{len(self.clips)})"
        status = find_showing(frame, "panel", where=desktop.is_status)
        wait_until(f"status {converting!r}", lambda: status.name == converting.strip())
        self.measure("lblStatus", converting, box(status))
        self.measure_named(frame, "push button", "cmdCancel")
        elapsed = self.text("lblTimeElapsed").strip()
        shown = find_showing(frame, "label", where=lambda o: o.name.startswith(elapsed + " "))
        self.measure("lblTimeE", shown.name[len(elapsed) + 1:], box(shown))
        queue = desktop.queue_table(frame, self.text("lstSource_name"))
        wait_until("a row's status", lambda: any(desktop.queue_statuses(queue) or []))
        self.queue(frame, queue, "running")
        self.shot(window, "running")
        desktop.act(find_showing(frame, "push button", self.text("cmdCancel")), "Press")
        app = desktop.application(p.pid)
        asked = wait_until("cancel question", lambda: desktop.question(app, self.text("cmdYes")))
        message = self.text("cmdCancel_confirm")
        self.measure("lblMsg", message, box(find_showing(asked, "label", message)))
        self.measure_named(asked, "push button", "cmdYes")
        self.measure_named(asked, "push button", "cmdNo")
        for shown_window in self.screen.windows_of(p.pid):
            if shown_window != window:
                self.shot(shown_window, "question")
        desktop.act(find_showing(asked, "push button", self.text("cmdNo")), "Press")
        wait_until("question answered", lambda: desktop.question(app, self.text("cmdYes")) is None)
        os.remove(self.gate)

    def finished_batch(self, frame, destination):
        """The clips converted: the finished status and times as shown."""
        finished = self.text("cmdConvert_ed")
        status = find_showing(frame, "panel", where=desktop.is_status)
        wait_until(f"status {finished!r}", lambda: status.name == finished)
        outputs = sorted(os.listdir(destination))
        check(outputs == ["clip1.mp4", "clip2.mp4"], f"expected two clips in {destination}: {outputs}")
        self.measure("lblStatus", finished, box(status))
        elapsed = self.text("lblTimeElapsed").strip()
        shown = find_showing(frame, "label", where=lambda o: o.name.startswith(elapsed + " "))
        self.measure("lblTimeE", shown.name[len(elapsed) + 1:], box(shown))
        self.label(frame, "lblPercent", "100%", f"{self.text('pBar_name')} 100%")
        self.queue(frame, desktop.queue_table(frame, self.text("lstSource_name")), "finished")


def run():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--measure", required=True)
    parser.add_argument("--dpi", required=True, type=int)
    parser.add_argument("--language", action="append", required=True, choices=sorted(COLUMNS))
    args = parser.parse_args()
    texts = desktop.read_texts(os.path.join(os.path.dirname(args.program), "Languages"))
    work = tempfile.mkdtemp(prefix="vantreo-caption-fit.", dir=os.environ.get("DESKTOP_TMP"))
    program = desktop.copy_program_folder(args.program, work)
    clips = [os.path.join(work, "clips", "clip1.mkv"), os.path.join(work, "clips", "clip2.mkv")]
    os.makedirs(os.path.dirname(clips[0]))
    desktop.make_clip(clips[0])
    shutil.copy(clips[0], clips[1])
    screen = Screen()
    rows, failed = [], False
    for language in args.language:
        start = Start(args, texts, work, screen, clips, language)
        try:
            clipped = start.run(program, args.measure)
            outcome = f"{len(start.results)} captions fit, tightest {start.tightest()}" if not clipped else "CLIPPED: " + "; ".join(
                f"{name} {text!r} ({answer})" for name, text, answer in clipped)
            failed = failed or bool(clipped)
        except Failure as failure:
            outcome, failed = f"FAILED: {failure}", True
        rows.append((f"{args.dpi} DPI", language, outcome))
        print(" | ".join(rows[-1]), flush=True)
    print()
    desktop.report(rows, ("font DPI", "language", "captions"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(desktop.main(run))
