#!/usr/bin/python3
"""The version check never holds up the start, on a real start under a
window manager, in English and in Italian. A version server of the test's
own takes the program's request and holds its answer:

- a site that never answers: from the window's first paint, a file dropped
  on the window and a click on Convert start a batch while the check still
  waits (no answer sent, no outcome in the program's log), nothing covers
  the window, and when the check gives up it says so in the log
  ("vantreo: version check: no reply ...") and shows nothing;
- a site that answers slowly that a newer version exists: the same start
  works while the answer is held; once it is sent, the panel shows the news
  with Download and Later; a click on Later puts it away, and the window
  takes clicks again: the Options page, and its box "Look for a newer
  version at start" unticked by a click, which is saved;
- a start from the keyboard alone while the site never answers: the clip
  given on the command line, Tab until Convert has the focus, Space; the
  batch runs, and when the check gives up the window is still converting;
- a start with that box unticked asks the site nothing.

The check gives up 2 s after it began, so the test's steps from the first
paint to the started batch must come within that time; when they come too
late (a loaded machine), the start proves nothing and is made again.

version_check_test.py --program BIN/vantreo
"""

import argparse
import http.server
import os
import sys
import tempfile
import threading

import pyatspi

import desktop
from desktop import FileDrop, Home, Program, Screen, check, wait_until

LANGUAGES = {"English": 0, "Italiano": 8}
NEWER = b"CURRENT_VERSION=>99.0<=CURRENT_VERSION"
ATTEMPTS = 5
CLIP_SECONDS = 4
LOG_LINE = "vantreo: version check: "
# The Convert button's box in twips in the taller layout (the first queued
# file gives it), and the twips of a pixel at 96 DPI.
CONVERT_TWIPS = (240, 3240, 10455, 615)
TWIPS_PER_PX = 15


class VersionServer:
    """Takes every request and holds its answer until released: then answers
    with a newer version, or, for a site that never answers, with nothing
    (the connection is closed)."""

    def __init__(self):
        self.requests = []
        self.released = threading.Event()
        self.answer = None
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                server.requests.append(self.path)
                server.released.wait()
                if server.answer is None:
                    return
                try:
                    # In one write, as the site sends it: the program reads
                    # the first block that arrives.
                    self.wfile.write(b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + server.answer)
                except OSError:
                    pass  # the program gave up and closed the connection

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.site = f"http://127.0.0.1:{self.httpd.server_address[1]}/"

    def hold(self, answer):
        """The next requests are held, then given answer (None: nothing)."""
        self.released.clear()
        self.answer = answer

    def release(self):
        self.released.set()


class Missed(Exception):
    """The test's steps came after the check had ended; worth another go."""


def encoding(pid):
    """The program runs an encoder (a batch has started and got that far)."""
    return bool(desktop.encoders_of(pid))


def outcomes(p):
    """The version check's lines in the program's log."""
    return [line for line in p.log().splitlines() if line.startswith(LOG_LINE)]


def start_batch_at_first_paint(screen, window, clip):
    """As soon as the window is painted: the clip dropped on the status
    frame (the window's lower quarter), then a click on Convert once the
    window has grown with the queue."""
    wait_until("the window's first paint", lambda: screen.painted(window))
    x, y = screen.origin(window)
    width, height = screen.size(window)
    drop = FileDrop(screen)
    try:
        check(drop.drop(window, x + width // 2, y + height * 3 // 4, [clip]), "the window refused the drop")
    finally:
        drop.close()
    left, top, box_width, box_height = CONVERT_TWIPS
    grown = (round(10935 / TWIPS_PER_PX), round((5895 - 360) / TWIPS_PER_PX))
    wait_until("the window grown with the queue", lambda: screen.size(window) == grown)
    screen.click(x + (left + box_width // 2) // TWIPS_PER_PX, y + (top + box_height // 2) // TWIPS_PER_PX)


def checking_home(work, server, language):
    """A new home whose program asks the test's site and converts into out."""
    home = Home(work)
    out = os.path.join(home.path, "out")
    os.makedirs(out)
    home.write_settings(f"Language={language}", f"SiteBaseUrl={server.site}", "optShowVuzuDevod=0",
                        "Top=0", "Left=0", f"Destination={out}/")
    return home, out


def start_batch_by_keyboard(screen, window, frame, convert):
    """As soon as the window is painted: Tab until Convert has the focus,
    then Space."""
    wait_until("the window's first paint", lambda: screen.painted(window))
    wait_until("the window's keyboard focus", lambda: desktop.focused(frame))
    desktop.tab_to(frame, "push button", convert.name)
    desktop.key("space")


def keyboard_attempt(args, texts, server, screen, work, clip, language):
    """A batch started by the keyboard while the check waits; what the
    window showed when the check ended."""
    column = LANGUAGES[language]

    def text(key):
        return texts[key][column].strip()
    home, out = checking_home(work, server, language)
    server.hold(None)
    try:
        with Program(args.program, home, [clip], environment={"PATH": args.path}) as p:
            window = screen.main_window(p.pid)
            frame = desktop.main_frame(desktop.application(p.pid))
            convert = desktop.find(frame, "push button", text("cmdConvert"))
            start_batch_by_keyboard(screen, window, frame, convert)
            wait_until("the batch encoding", lambda: encoding(p.pid))
            if outcomes(p):
                raise Missed(f"the check ended before the batch was seen started: {outcomes(p)}")
            status = desktop.status_panel(frame)
            server.release()
            wait_until("the check's outcome in the log", lambda: outcomes(p))
            # The check has ended: the window still shows the batch at work.
            converting = status.name
            cancel_shown = desktop.has_state(desktop.find(frame, "push button", text("cmdCancel")),
                                             pyatspi.STATE_SHOWING)
            ended_first = not encoding(p.pid)
            if ended_first:
                raise Missed("the batch ended before the check gave up")
            check(converting.startswith(text("cmdConvert_ing")), f"after the check the status reads {converting!r}")
            check(cancel_shown, "after the check Cancel is not shown")
            wait_until(f"status {text('cmdConvert_ed')!r}", lambda: status.name == text("cmdConvert_ed"))
            check(os.listdir(out) == ["clip.mp4"], f"in the destination: {os.listdir(out)}")
            ended = p.end()
            check(ended == 0, f"the program ended with status {ended}")
    finally:
        server.release()
    return f"started from the keyboard; when the check gave up the status read {converting!r}"


def attempt(args, texts, server, screen, work, clip, language, answer):
    """One start; what it showed, for the report."""
    column = LANGUAGES[language]

    def text(key):
        return texts[key][column].strip()
    home, out = checking_home(work, server, language)
    server.hold(answer)
    asked = len(server.requests)
    try:
        with Program(args.program, home, environment={"PATH": args.path}) as p:
            window = screen.main_window(p.pid)
            start_batch_at_first_paint(screen, window, clip)
            wait_until("the batch encoding", lambda: encoding(p.pid))
            frame = desktop.main_frame(desktop.application(p.pid))
            status = desktop.status_panel(frame)
            converting = status.name
            panel_shown = desktop.has_state(desktop.version_panel(frame), pyatspi.STATE_SHOWING)
            tabs_shown = desktop.has_state(desktop.find(frame, "page tab list"), pyatspi.STATE_SHOWING)
            screen.save_png(window, f"version-check-{language}-{'newer' if answer else 'never'}-during")
            # All of that was seen while the check still waited: no outcome yet.
            if outcomes(p):
                raise Missed(f"the check ended before the batch was seen started: {outcomes(p)}")
            check(len(server.requests) == asked + 1 and server.requests[-1].startswith("/current_version.php"),
                  f"the requests to the version server: {server.requests[asked:]}")
            check(converting.startswith(text("cmdConvert_ing")), f"the status reads {converting!r}")
            check(not panel_shown and tabs_shown, "the version panel covers the window while the check runs")
            server.release()
            if answer is None:
                wait_until("the check's outcome in the log", lambda: outcomes(p))
                check(outcomes(p) == [LOG_LINE + "no reply from the project site"], f"the log: {outcomes(p)}")
                check(not desktop.has_state(desktop.version_panel(frame), pyatspi.STATE_SHOWING),
                      "the panel shows for a site that never answered")
                seen = f"started a batch ({converting!r}) while the check waited; then {outcomes(p)[0]!r}"
            else:
                seen = put_away_the_news(p, screen, window, frame, status, text, language)
            wait_until(f"status {text('cmdConvert_ed')!r}", lambda: status.name == text("cmdConvert_ed"))
            check(os.listdir(out) == ["clip.mp4"], f"in the destination: {os.listdir(out)}")
            ended = p.end()
            check(ended == 0, f"the program ended with status {ended}")
    finally:
        server.release()
    return home, seen


def put_away_the_news(p, screen, window, frame, status, text, language):
    """The newer version's panel: shown with its buttons, put away by Later;
    then the window takes clicks (the options once the batch has ended: they
    are locked while it converts)."""
    panel = desktop.version_panel(frame)
    wait_until("the version panel", lambda: desktop.has_state(panel, pyatspi.STATE_SHOWING))
    check(outcomes(p) == [LOG_LINE + "a newer version exists"], f"the log: {outcomes(p)}")
    check(panel.name == text("cmdCheckVersion_yes"), f"the panel reads {panel.name!r}")
    download = desktop.find(panel, "push button", text("cmdGetNewVersion"))
    later = desktop.find(panel, "push button", text("cmdPutAwayVersion"))
    check(all(desktop.has_state(b, pyatspi.STATE_SHOWING) for b in (download, later)),
          "the panel does not show Download and Later")
    screen.save_png(window, f"version-check-{language}-newer-panel")
    screen.click(*desktop.centre(later))
    tabs = desktop.find(frame, "page tab list")
    wait_until("the panel put away", lambda: not desktop.has_state(panel, pyatspi.STATE_SHOWING) and
               desktop.has_state(tabs, pyatspi.STATE_SHOWING))
    wait_until(f"status {text('cmdConvert_ed')!r}", lambda: status.name == text("cmdConvert_ed"))
    screen.click(*desktop.centre(tabs.getChildAtIndex(1)))
    box = desktop.find(frame, "check box", text("chkCheckVersion"))
    wait_until("the Options page", lambda: desktop.has_state(box, pyatspi.STATE_SHOWING))
    check(desktop.has_state(box, pyatspi.STATE_CHECKED), "the check is off on a new account")
    # On its box: the check box's row is wider than what a click toggles.
    extents = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    screen.click(extents.x + 7, extents.y + extents.height // 2)
    wait_until("optCheckVersion=0 saved", lambda: "optCheckVersion=0\n" in p.home.settings())
    screen.click(*desktop.centre(tabs.getChildAtIndex(0)))
    return "the panel showed Download and Later; Later put it away; the Options box turned the check off"


def start_without_check(args, texts, server, screen, home, clip, language):
    """A start with the check turned off: the site hears nothing, however
    long the program runs (its timers run through a whole batch, which
    lasts longer than the check's 2 s)."""
    column = LANGUAGES[language]
    out = os.path.join(home.path, "out")
    for name in os.listdir(out):
        os.remove(os.path.join(out, name))
    asked = len(server.requests)
    with Program(args.program, home, [clip], environment={"PATH": args.path}) as p:
        frame = desktop.main_frame(desktop.application(p.pid))
        desktop.check_uncovered(frame)
        screen.click(*desktop.centre(desktop.find(frame, "push button", texts["cmdConvert"][column].strip())))
        status = desktop.status_panel(frame)
        elapsed = desktop.find(frame, "label", where=lambda o: o.name.startswith(
            texts["lblTimeElapsed"][column].strip() + " "))
        finished = texts["cmdConvert_ed"][column].strip()
        wait_until("the batch finished", lambda: status.name == finished)
        took = elapsed.name.split()[-1]
        check(took >= "00:00:03", f"the batch took {took}, less than the check's time-out")
        check(len(server.requests) == asked and not outcomes(p),
              f"with the check off the site was asked {server.requests[asked:]}, the log says {outcomes(p)}")
        ended = p.end()
        check(ended == 0, f"the program ended with status {ended}")


def run():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    texts = desktop.read_texts(os.path.join(os.path.dirname(args.program), "Languages"))
    work = tempfile.mkdtemp(prefix="vantreo-version.", dir=os.environ.get("DESKTOP_TMP"))
    args.program = desktop.copy_program_folder(args.program, work)
    args.path = desktop.slow_encoder(os.path.join(work, "encoder")) + os.pathsep + os.environ["PATH"]
    clip = os.path.join(work, "clips", "clip.mkv")
    os.makedirs(os.path.dirname(clip))
    desktop.make_clip(clip, CLIP_SECONDS, "160x120", 15)
    server = VersionServer()
    screen = Screen()
    for language in LANGUAGES:
        for answer in (None, NEWER):
            for number in range(1, ATTEMPTS + 1):
                try:
                    home, seen = attempt(args, texts, server, screen, work, clip, language, answer)
                    print(f"{language}, a site that {'answers slowly' if answer else 'never answers'}: {seen}",
                          flush=True)
                    break
                except Missed as missed:
                    print(f"{language}, attempt {number}: {missed}", flush=True)
            else:
                raise desktop.Failure(f"the test's steps came after the check's end {ATTEMPTS} times")
        for number in range(1, ATTEMPTS + 1):
            try:
                seen = keyboard_attempt(args, texts, server, screen, work, clip, language)
                print(f"{language}, keyboard: {seen}", flush=True)
                break
            except Missed as missed:
                print(f"{language}, keyboard attempt {number}: {missed}", flush=True)
        else:
            raise desktop.Failure(f"the keyboard start missed the check {ATTEMPTS} times")
        start_without_check(args, texts, server, screen, home, clip, language)
        print(f"{language}: with the check turned off, the site was asked nothing", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(desktop.main(run))
