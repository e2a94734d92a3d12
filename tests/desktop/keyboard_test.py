#!/usr/bin/python3
"""The window worked from the keyboard alone, with key presses as a keyboard
gives them (xdotool, through the X server, to the window openbox focused):

- Tab reaches the "?" link and the contact link; Enter and Space open their
  pages, and so does the press action assistive tools see on them (their role
  is link, their name their text);
- Enter presses the focused button: Add video files... and Destination
  folder... open their dialogs, Convert with an empty queue says so, Donate
  opens its page;
- Ctrl+Tab and Ctrl+PgDn show the next page, Ctrl+Shift+Tab and Ctrl+PgUp the
  one before, going round at both ends, with the focus on a button and in
  the queue, which pages with PgUp and PgDn itself;
- picking the language already shown writes every option and leaves the
  Options page shown.

The pages open through xdg-open, which a stand-in on PATH writes down.

keyboard_test.py --program BIN/vantreo
"""

import argparse
import os
import sys
import tempfile

import pyatspi

import desktop
from desktop import Home, Program, check, focused, key, tab_to, wait_until


def url_recorder(folder):
    """A folder holding an "xdg-open" that writes each address it is given
    into opened.txt; the file."""
    record = os.path.join(folder, "opened.txt")
    desktop.stand_in(folder, "xdg-open", f'printf \'%s\\n\' "$1" >> "{record}"\n')
    return record


def opened(record):
    try:
        with open(record, encoding="utf-8") as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def check_link(link, name):
    check(link.getRoleName() == "link", f"{name!r} is a {link.getRoleName()}, not a link")
    check(link.name == name, f"the link's name is {link.name!r}, not {name!r}")
    check("Press" in desktop.actions(link), f"the link {name!r} offers {desktop.actions(link)}, no Press")


def expect_opened(record, count, page, how):
    wait_until(f"page {page} opened by {how}", lambda: len(opened(record)) >= count)
    check(len(opened(record)) == count and opened(record)[-1].endswith("/" + page),
          f"{how} opened {opened(record)[count - 1:]}, not one {page} page")


def other_window(app, frame):
    """A window of the program other than the main one (a dialog or a message)."""
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and window != frame and desktop.has_state(window, pyatspi.STATE_SHOWING):
            return window
    return None


def enter_opens_window(app, frame, button, closing_key):
    """Enter on the focused button opens a window, which the key closes."""
    tab_to(frame, "push button", button)
    key("Return")
    window = wait_until(f"a window from Enter on {button!r}", lambda: other_window(app, frame))
    print(f"Enter on {button!r}: {window.getRoleName()} {window.name!r}", flush=True)
    key(closing_key)
    wait_until(f"the window from {button!r} closed", lambda: other_window(app, frame) is None)


def selected_page(frame):
    """The caption of the page shown: Qt marks its tab focused."""
    tabs = desktop.find(frame, "page tab list")
    for i in range(tabs.childCount):
        if desktop.has_state(tabs.getChildAtIndex(i), pyatspi.STATE_FOCUSED):
            return tabs.getChildAtIndex(i).name
    return None


def check_page_keys(frame, pages, where):
    """From the Convert page, each key combination shows the expected page."""
    convert, options, about = pages
    steps = [("ctrl+Tab", options), ("ctrl+Tab", about), ("ctrl+Tab", convert), ("ctrl+shift+Tab", about),
             ("ctrl+shift+Tab", options), ("ctrl+Next", about), ("ctrl+Next", convert), ("ctrl+Prior", about),
             ("ctrl+Prior", options), ("ctrl+Prior", convert)]
    for combination, page in steps:
        key(combination)
        wait_until(f"{combination} to show the {page} page ({where})", lambda: selected_page(frame) == page)
    print(f"page keys with the focus {where}: {' '.join(c for c, _ in steps)} went round both ways", flush=True)


def run():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    texts = desktop.read_texts(os.path.join(os.path.dirname(args.program), "Languages"))
    text = {k: texts[k][0].strip() for k in ("tabMain_Convert", "tabMain_Options", "tabMain_About", "cmdConvert",
                                                "cmdSourceFile", "cmdDestination", "cmdDonate", "chkSubtitles",
                                                "lstSource_name")}
    about_line = texts["txtAbout"][0].strip().splitlines()[-1].strip()
    work = tempfile.mkdtemp(prefix="vantreo-keys.", dir=os.environ.get("DESKTOP_TMP"))
    args.program = desktop.copy_program_folder(args.program, work)
    record = url_recorder(os.path.join(work, "browser"))
    home = Home(work)
    home.write_settings("Language=English", desktop.REFUSING_SITE, "optShowVuzuDevod=0")
    path = os.path.dirname(record) + os.pathsep + os.environ["PATH"]
    with Program(args.program, home, environment={"PATH": path}) as p:
        app = desktop.application(p.pid)
        frame = desktop.main_frame(app)
        desktop.check_uncovered(frame)
        wait_until("the window's keyboard focus", lambda: focused(frame))

        # The "?" link: Tab, Enter, Space, and its action.
        tip = tab_to(frame, "link", f"{desktop.label_text(text['chkSubtitles'])} ?")
        check_link(tip, f"{desktop.label_text(text['chkSubtitles'])} ?")
        help_page = "How_to_add_subtitles_to_the_iPhone_video"
        key("Return")
        expect_opened(record, 1, help_page, "Enter on the ? link")
        key("space")
        expect_opened(record, 2, help_page, "Space on the ? link")
        desktop.act(tip, "Press")
        expect_opened(record, 3, help_page, "the ? link's press action")

        # Enter on the focused buttons.
        enter_opens_window(app, frame, text["cmdSourceFile"], "Escape")
        enter_opens_window(app, frame, text["cmdDestination"], "Escape")
        enter_opens_window(app, frame, text["cmdConvert"], "Return")  # the queue is empty

        # The page keys, with the focus on a button and in the queue.
        pages = (text["tabMain_Convert"], text["tabMain_Options"], text["tabMain_About"])
        check_page_keys(frame, pages, "from Convert")
        tab_to(frame, "table", text["lstSource_name"])
        check_page_keys(frame, pages, "in the queue")

        # The About page: the contact link and Donate.
        key("ctrl+Prior")
        wait_until("the About page", lambda: selected_page(frame) == pages[2])
        contact = tab_to(frame, "link", about_line)
        check_link(contact, about_line)
        key("Return")
        expect_opened(record, 4, "Contact", "Enter on the contact link")
        key("space")
        expect_opened(record, 5, "Contact", "Space on the contact link")
        desktop.act(contact, "Press")
        expect_opened(record, 6, "Contact", "the contact link's press action")
        tab_to(frame, "push button", text["cmdDonate"])
        key("Return")
        expect_opened(record, 7, "Donate", "Enter on Donate")
        print("links: reached by Tab, opened by Enter, Space and their press action; Donate by Enter", flush=True)

        # The language already shown, picked again from the keyboard.
        key("ctrl+Prior")
        wait_until("the Options page", lambda: selected_page(frame) == pages[1])
        combo = tab_to(frame, "combo box", "English")
        check(not any(k in home.settings() for k in ("optOverwrite", "optParallel", "optCheckVersion")),
              "options saved too early")
        key("alt+Down")
        wait_until("the language list open", lambda: desktop.has_state(combo, pyatspi.STATE_EXPANDED))
        key("Return")
        wanted = ["optOverwrite=", "optShowVuzuDevod=0", "optParallel=", "optCheckVersion=", "Language=English"]
        wait_until("every option written", lambda: all(w in home.settings() for w in wanted))
        check(selected_page(frame) == pages[1], f"the {selected_page(frame)} page shows after picking the language")
        print("the language already shown, picked again: every option written, Options page kept", flush=True)
        ended = p.end()
        check(ended == 0, f"the program ended with status {ended}")
    return 0


if __name__ == "__main__":
    sys.exit(desktop.main(run))
