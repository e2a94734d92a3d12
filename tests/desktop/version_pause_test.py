#!/usr/bin/python3
"""The version check's pause on a real start under a window manager. A
version server of the test's own answers that the program is the latest
version; the program then shows its green message over the tabs for a while
with the windows closed to input. During that pause the message is painted
(the window is not left black), and a click made on a control behind the
panel has no effect, neither then nor after the pause.

version_pause_test.py --program BIN/vantreo
"""

import argparse
import http.server
import os
import sys
import tempfile
import threading

import pyatspi

import desktop
from desktop import Failure, Home, Program, Screen, check, wait_until

CURRENT_VERSION = b"CURRENT_VERSION=>0.74<=CURRENT_VERSION"
# The message "You have the latest version of Vantreo." has some 450.
GREEN_PIXELS_AT_LEAST = 100
ATTEMPTS = 3


class VersionServer:
    """Answers every request with the current version, as the site does."""

    def __init__(self):
        self.requests = []
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                server.requests.append(self.path)
                self.send_response(200)
                self.send_header("Content-Type", "text/plain")
                self.end_headers()
                self.wfile.write(CURRENT_VERSION)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.site = f"http://127.0.0.1:{self.httpd.server_address[1]}/"


class Missed(Exception):
    """The test's own steps came too late for the pause; worth another go."""


def showing_message(panel, message):
    """The panel shows the outcome: the program is in its pause (which ends
    with the panel hidden)."""
    return panel.name == message and desktop.has_state(panel, pyatspi.STATE_SHOWING)


def indicator(box):
    """A point on a check box's box, at its left end."""
    extents = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return extents.x + 7, extents.y + extents.height // 2


def click_tab(screen, tab, shown):
    """Clicks a tab, and waits until a control of its page is on screen."""
    screen.click(*desktop.centre(tab))
    wait_until(f"page {tab.name!r} on screen", lambda: desktop.has_state(shown, pyatspi.STATE_SHOWING))


def watch_paint(screen, window, pid):
    """Watches the window from the moment it is on screen until the message
    is painted, or the program has hidden its panel again (the pause is over:
    too late). Reads the pixels straight from the X server, so it does not
    depend on the program answering."""
    app = None

    def painted_or_over():
        nonlocal app
        colours = screen.colours(window)
        if colours[0] >= GREEN_PIXELS_AT_LEAST:
            return colours
        app = app or desktop.application_now(pid)
        if app is not None:
            panel = desktop.version_panel(desktop.main_frame(app))
            if not desktop.has_state(panel, pyatspi.STATE_SHOWING):
                return "over"
        return None
    return wait_until("message painted or panel hidden", painted_or_over)


def attempt(args, texts, server, screen, work):
    home = Home(work)
    home.write_settings("Language=English", f"SiteBaseUrl={server.site}", "optShowVuzuDevod=0")
    message = texts["cmdCheckVersion_no"][0]
    with Program(args.program, home) as p:
        window = screen.main_window(p.pid)
        painted = watch_paint(screen, window, p.pid)
        check(painted != "over", "the version check's pause ended without its message ever painted")
        green, black, total = painted
        screen.save_png(window, "version-pause-during")
        check(black < total // 2, f"the window is black during the pause: {black} of {total} pixels")

        frame = desktop.main_frame(desktop.application(p.pid))
        panel = desktop.version_panel(frame)
        subtitles = desktop.find(frame, "check box", texts["chkSubtitles"][0])
        tabs = desktop.find(frame, "page tab list")
        if not showing_message(panel, message):
            raise Missed("the pause ended before the test could click")
        # A click on the subtitles box behind the panel, during the pause.
        screen.click(*indicator(subtitles))
        if not showing_message(panel, message):
            raise Missed("the pause ended while the click was made")
        print(f"during the pause: {green} green pixels of the message, {black} of {total} pixels black; "
              "clicked the subtitles box behind the panel", flush=True)

        desktop.wait_for_input(frame)
        screen.save_png(window, "version-pause-after")
        # Input reaches the program in order: once a later click on the
        # Options tab has acted, the click made during the pause has been
        # handled too.
        click_tab(screen, tabs.getChildAtIndex(1), desktop.find(frame, "combo box"))
        check(not desktop.has_state(subtitles, pyatspi.STATE_CHECKED),
              "the click made during the pause reached the subtitles box afterwards")
        # The same click now, with the pause over, does tick the box.
        click_tab(screen, tabs.getChildAtIndex(0), subtitles)
        screen.click(*indicator(subtitles))
        wait_until("subtitles box ticked by a click after the pause",
                   lambda: desktop.has_state(subtitles, pyatspi.STATE_CHECKED))
        check(server.requests and server.requests[0].startswith("/current_version.php"),
              f"unexpected requests to the version server: {server.requests}")
        status = p.end()
        check(status == 0, f"the program ended with status {status}")


def run():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    texts = desktop.read_texts(os.path.join(os.path.dirname(args.program), "Languages"))
    work = tempfile.mkdtemp(prefix="vantreo-pause.", dir=os.environ.get("DESKTOP_TMP"))
    server = VersionServer()
    screen = Screen()
    for number in range(1, ATTEMPTS + 1):
        try:
            attempt(args, texts, server, screen, work)
            print("the pause showed its message and dropped the click made during it")
            return 0
        except Missed as missed:
            print(f"attempt {number}: {missed}", flush=True)
    raise Failure(f"the test's steps missed the pause {ATTEMPTS} times")


if __name__ == "__main__":
    sys.exit(desktop.main(run))
