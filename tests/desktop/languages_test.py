#!/usr/bin/python3
"""Real starts of the program in each of the nine languages, under a window
manager: the window is mapped, titled in the language, and the program goes
on answering (an option toggled through the accessibility interface is
saved, SIGTERM ends it cleanly), every object of the window is named in the
language, and the language selector offers each language by its own name.
Each language starts once with Qt's
translations installed and once with Qt pointed at an empty translations
folder, so that the languages Qt translates and those it does not are both
met. One way of choosing the language per run:

  stored      Language= in the settings file
  from-lang   detected from LANG, with no language stored (private locales)
  selector    picked in the language selector of a running program

languages_test.py --program BIN/vantreo --qtpaths QTPATHS --way WAY [--locales DIR]
"""

import argparse
import os
import re
import sys
import tempfile
import time

import pyatspi

import desktop
from desktop import Failure, Home, Program, Screen, check, wait_until

# The columns of the language file, each with the locale that names it and
# the code of Qt's translation files. Portuguese is also detected from pt_PT.
LANGUAGES = [
    ("English", 0, ["en_US"], None),
    ("Français", 1, ["fr_FR"], "fr"),
    ("Español", 2, ["es_ES"], "es"),
    ("Dutch", 3, ["nl_NL"], "nl"),
    ("Russian", 4, ["ru_RU"], "ru"),
    ("Polski", 5, ["pl_PL"], "pl"),
    ("Português", 6, ["pt_BR", "pt_PT"], "pt"),
    ("Roman", 7, ["ro_RO"], "ro"),
    ("Italiano", 8, ["it_IT"], "it"),
]


class Run:
    def __init__(self, args, texts, work, screen):
        self.args, self.texts, self.work, self.screen = args, texts, work, screen

    def text(self, key, column):
        return self.texts[key][column]

    def start(self, program, language, column, locale):
        home = Home(self.work)
        environment = {}
        first = column
        if self.args.way == "stored":
            home.write_settings(f"Language={language}", desktop.REFUSING_SITE)
        elif self.args.way == "from-lang":
            home.write_settings(desktop.REFUSING_SITE)
            environment = {"LOCPATH": self.args.locales, "LANG": f"{locale}.UTF-8"}
        else:
            # Started in another language, then switched.
            first = 1 if column == 0 else 0
            home.write_settings(f"Language={LANGUAGES[first][0]}", desktop.REFUSING_SITE)
        return Program(program, home, environment=environment), first

    def run(self, program, qt_folder, language, column, locale, code):
        """One start; what it showed, for the table."""
        started = time.monotonic()
        program_run, first = self.start(program, language, column, locale)
        with program_run as p:
            window = self.screen.main_window(p.pid)
            frame = desktop.main_frame(desktop.application(p.pid))
            self.wait_for_title(window, first)
            shown_s = time.monotonic() - started
            desktop.check_uncovered(frame)
            if self.args.way == "selector":
                if not self.pick(frame, language):
                    p.end()
                    return "not in the selector"
                self.wait_for_title(window, column)
                check(f"Language={language}\n" in p.home.settings(),
                      f"picking {language} did not save it:\n{p.home.settings()}")
                shown_s = time.monotonic() - started
            self.check_qt_translation(p, qt_folder, code)
            if self.args.way == "from-lang":
                self.check_system_locale(p, locale)
            self.check_names(frame, column)
            self.check_answers(p, frame, column)
            variant = "with-qt" if qt_folder else "without-qt"
            self.screen.save_png(window, f"language-{self.args.way}-{locale}-{variant}")
            status = p.end()
            check(status == 0, f"the program ended with status {status}")
            if self.args.way == "selector":
                return f"ok, picked in a window of {LANGUAGES[first][0]} after {shown_s:.1f} s"
            return f"ok, window after {shown_s:.1f} s"

    def wait_for_title(self, window, column):
        caption = self.text("frmCaption", column)
        wait_until(f"window title {caption!r}", lambda: self.screen.title(window) == caption)

    def pick(self, frame, language):
        """Picks the language in the selector as a user does: the Options tab,
        the selector's list opened, the entry chosen with the keyboard."""
        tabs = desktop.find(frame, "page tab list")
        desktop.act(tabs.getChildAtIndex(1), "Press")
        combo = desktop.find(frame, "combo box")
        wait_until("language selector on screen", lambda: desktop.has_state(combo, pyatspi.STATE_SHOWING))
        entries = combo.getChildAtIndex(0)
        names = [entries.getChildAtIndex(i).name for i in range(entries.childCount)]
        if desktop.OWN_NAMES[language] not in names:
            return False
        desktop.act(combo, "ShowMenu")
        wait_until("open language list", lambda: desktop.has_state(entries, pyatspi.STATE_SHOWING))
        self.wait_for_popup(frame)
        self.screen.keys("Home", *["Down"] * names.index(desktop.OWN_NAMES[language]), "Return")
        return True

    def wait_for_popup(self, frame):
        """The list's own window is on screen (it takes the keyboard then)."""
        pid = frame.get_process_id()
        wait_until("language list window", lambda: self.screen.popup_shown(pid))

    def check_qt_translation(self, p, qt_folder, code):
        """Qt's translation in use is the language's when Qt has one, none
        without the translation files."""
        mapped = p.mapped_files(r"/qtbase_[^/]*\.qm$")
        if qt_folder is None:
            check(not mapped, f"Qt's translations were found in the empty folder's place: {mapped}")
            return
        installed = sorted(f for f in os.listdir(qt_folder)
                           if code and (f == f"qtbase_{code}.qm" or f.startswith(f"qtbase_{code}_")))
        if installed:
            check(len(mapped) == 1 and os.path.basename(mapped[0]) in installed,
                  f"expected one of {installed} in use, found {mapped}")
        else:
            check(not mapped, f"no Qt translation expected, found {mapped}")

    def check_system_locale(self, p, locale):
        """The C library runs in the locale too (it has mapped its files)."""
        folder = os.path.join(os.path.realpath(self.args.locales), f"{locale}.UTF-8")
        check(p.mapped_files("^" + re.escape(folder) + "/"), f"the program does not use the locale {folder}")

    def check_names(self, frame, column):
        """Every object of the window has a name, in the language; the
        language selector names each language in its own."""
        unnamed = desktop.unnamed(frame)
        check(not unnamed, f"objects without an accessible name: {unnamed}")
        expected = self.text("lstSource_name", column)
        queue = desktop.find(frame, "table")
        wait_until(f"queue named {expected!r}", lambda: queue.name == expected)
        label = self.text("lblLanguage", column)
        selector = desktop.find(frame, "combo box", where=lambda o: desktop.labelled_by(o) == [label])
        check(selector.name == desktop.OWN_NAMES[LANGUAGES[column][0]], f"the language selector shows {selector.name!r}")
        entries = selector.getChildAtIndex(0)
        offered = sorted(entries.getChildAtIndex(i).name for i in range(entries.childCount))
        check(offered == sorted(desktop.OWN_NAMES.values()), f"the language selector offers {offered}")

    def check_answers(self, p, frame, column):
        """The program still answers: an option toggled through the
        accessibility interface is saved."""
        option = desktop.find(frame, "check box", self.text("chkOverwrite", column))
        saved = f"optOverwrite={0 if desktop.has_state(option, pyatspi.STATE_CHECKED) else 1}\n"
        desktop.act(option, "Toggle")
        wait_until(f"{saved.strip()} saved", lambda: saved in p.home.settings())


def run():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--qtpaths", required=True)
    parser.add_argument("--way", required=True, choices=["stored", "from-lang", "selector"])
    parser.add_argument("--locales")
    parser.add_argument("--language", action="append", help="only this language (repeatable)")
    args = parser.parse_args()
    if args.way == "from-lang":
        check(args.locales and os.path.isdir(args.locales), "from-lang needs --locales with compiled locales")
    texts = desktop.read_texts(os.path.join(os.path.dirname(args.program), "Languages"))
    work = tempfile.mkdtemp(prefix="vantreo-languages.", dir=os.environ.get("DESKTOP_TMP"))
    screen = Screen()
    run = Run(args, texts, work, screen)
    # Both variants run from a copy of the program folder; they differ only in
    # the qt.conf of the one without Qt's translations.
    plain = desktop.copy_program_folder(args.program, os.path.join(work, "with"))
    bare, qt_folder = desktop.program_folder_without_qt_translations(args.program, args.qtpaths,
                                                                     os.path.join(work, "without"))
    rows, failed = [], False
    for language, column, locales, code in LANGUAGES:
        if args.language and language not in args.language:
            continue
        for locale in locales if args.way == "from-lang" else locales[:1]:
            for variant, program, folder in (("with Qt's translations", plain, qt_folder),
                                             ("without", bare, None)):
                try:
                    outcome = run.run(program, folder, language, column, locale, code)
                except Failure as failure:
                    outcome, failed = f"FAILED: {failure}", True
                rows.append((language, locale if args.way == "from-lang" else "", variant, outcome))
                print(" | ".join(rows[-1]), flush=True)
    print()
    desktop.report(rows, ("language", "LANG", "Qt's translations", f"start ({args.way})"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(desktop.main(run))
