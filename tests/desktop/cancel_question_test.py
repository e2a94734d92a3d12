#!/usr/bin/python3
"""The cancel question holds the main window. During a batch the user presses
Cancel and, with the question open, closes the main window as the window
manager's close button does: the window stays, the batch goes on and the
settings are not saved behind the question's back. No answers the question
and the batch goes on; Cancel and Yes then stop it, with "Conversion
cancelled." on the window that is still there. A close after that ends the
program, which saves its settings and leaves no encoder and no temporary file.

In between, the question is asked and answered from the keyboard, with key
presses as a keyboard gives them: Enter on the focused Cancel button asks it;
it is centred on the main window's frame and offers neither minimise nor
maximise; Escape answers No, and so does Enter on No; the batch goes on.

The encoder reads its input at the clip's own speed (a wrapper named ffmpeg
adds -re), so the batch lasts as long as the clip plays.

cancel_question_test.py --program BIN/vantreo
"""

import argparse
import os
import sys
import tempfile

import desktop
from desktop import Home, Program, Screen, check, key, tab_to, wait_until

CLIP_SECONDS = 120
# How far the question's centre may lie from the main window's (rounding).
CENTRE_SLACK_PX = 3


def offset_from_centre(screen, window, main):
    """How far the question's frame centre lies from the main window's."""
    x, y, width, height = screen.frame(window)
    mx, my, mwidth, mheight = screen.frame(main)
    return (x + width / 2) - (mx + mwidth / 2), (y + height / 2) - (my + mheight / 2)


def check_question_window(screen, window, main):
    """Centred on the main window's frame; a dialog that asks for neither
    minimise nor maximise (_MOTIF_WM_HINTS, functions and buttons), and that
    openbox does not let maximise. openbox lets every window minimise
    whatever the hints say."""
    def centred():
        dx, dy = offset_from_centre(screen, window, main)
        return abs(dx) <= CENTRE_SLACK_PX and abs(dy) <= CENTRE_SLACK_PX
    wait_until(f"the question centred on the main window (now off by {offset_from_centre(screen, window, main)})",
               centred)
    types = screen.atom_names(window, "_NET_WM_WINDOW_TYPE")
    check("_NET_WM_WINDOW_TYPE_DIALOG" in types, f"the question is a {types}, not a dialog")
    allowed = screen.atom_names(window, "_NET_WM_ALLOWED_ACTIONS")
    maximize = [a for a in allowed if a.startswith("_NET_WM_ACTION_MAXIMIZE")]
    check(not maximize, f"openbox offers {maximize} on the question")
    hints = screen.property(window, "_MOTIF_WM_HINTS")
    check(hints is not None and len(hints) >= 3 and hints[0] & 0x3 == 0x3,
          "the question's _MOTIF_WM_HINTS name no functions and buttons")
    functions, decorations = hints[1], hints[2]
    # Without the "all" bit (0x1), the bits name what is asked for: functions
    # 0x8 minimise and 0x10 maximise, buttons 0x20 and 0x40.
    check(not functions & 0x1 and not functions & 0x18,
          f"the question asks to be minimised or maximised ({functions:#x})")
    check(not decorations & 0x1 and not decorations & 0x60,
          f"the question asks for a minimise or maximise button ({decorations:#x})")
    dx, dy = offset_from_centre(screen, window, main)
    print(f"question: centred ({dx:+.1f}, {dy:+.1f} px), {', '.join(types)}, allowed {', '.join(allowed)}, "
          f"functions {functions:#x}, decorations {decorations:#x}", flush=True)


def run():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    texts = desktop.read_texts(os.path.join(os.path.dirname(args.program), "Languages"))
    text = {key: texts[key][0].strip() for key in ("cmdConvert", "cmdCancel", "cmdYes", "cmdNo", "cmdConvert_ing",
                                           "cmdCancel_ed", "lstSource_name")}
    work = tempfile.mkdtemp(prefix="vantreo-question.", dir=os.environ.get("DESKTOP_TMP"))
    args.program = desktop.copy_program_folder(args.program, work)
    clip = os.path.join(work, "sources", "clip.mkv")
    os.makedirs(os.path.dirname(clip))
    desktop.make_clip(clip, seconds=CLIP_SECONDS)
    out = os.path.join(work, "out")
    os.makedirs(out)
    path = desktop.slow_encoder(os.path.join(work, "encoder")) + os.pathsep + os.environ["PATH"]

    screen = Screen()
    home = Home(work)
    # A stored destination is used with a stored window position.
    home.write_settings("Language=English", desktop.REFUSING_SITE, "optShowVuzuDevod=0", "Top=0", "Left=0",
                        f"Destination={out}/")
    with Program(args.program, home, [clip], cwd=work, environment={"PATH": path}) as p:
        window = screen.main_window(p.pid)
        app = desktop.application(p.pid)
        frame = desktop.main_frame(app)
        desktop.check_uncovered(frame)
        queue = desktop.queue_table(frame, text["lstSource_name"])
        wait_until("clip in the queue", lambda: desktop.queued_paths(queue) == [clip])
        desktop.act(desktop.find(frame, "push button", text["cmdConvert"]), "Press")
        status = desktop.status_panel(frame)
        wait_until("the clip being encoded", lambda: text["cmdConvert_ing"] in status.name and desktop.encoders_of(p.pid))
        saved = home.settings()

        # Cancel, then close the main window with the question open. The
        # click on No reaches the program after the close request.
        desktop.act(desktop.find(frame, "push button", text["cmdCancel"]), "Press")
        asked = wait_until("cancel question", lambda: desktop.question(app, text["cmdYes"]))
        no = desktop.find(asked, "push button", text["cmdNo"])
        screen.ask_to_close(window)
        screen.click(*desktop.centre(no))
        wait_until("question answered", lambda: desktop.question(app, text["cmdYes"]) is None)
        check(p.running(), "the program ended with the question open")
        check(screen.viewable(window), "the main window closed with the question open")
        check(text["cmdConvert_ing"] in status.name, f"the batch stopped: status {status.name!r}")
        check(desktop.encoders_of(p.pid), "the encoder was stopped")
        check(home.settings() == saved, "the settings were saved with the question open:\n" + home.settings())
        print("closed with the question open: the window stayed, the batch went on, nothing was saved")

        # The question from the keyboard: Enter on Cancel asks it; Escape,
        # then Enter on No answer No.
        for answer in ("Escape", "Enter on No"):
            tab_to(frame, "push button", text["cmdCancel"])
            key("Return")
            asked = wait_until("cancel question", lambda: desktop.question(app, text["cmdYes"]))
            if answer == "Escape":
                check_question_window(screen, wait_until("the question's window",
                                                         lambda: screen.other_window(p.pid, window)), window)
                key("Escape")
            else:
                tab_to(asked, "push button", text["cmdNo"])
                key("Return")
            wait_until(f"question answered by {answer}", lambda: desktop.question(app, text["cmdYes"]) is None)
            check(text["cmdConvert_ing"] in status.name and desktop.encoders_of(p.pid), f"{answer} stopped the batch")
            print(f"{answer}: the question answered No, the batch goes on", flush=True)

        # Cancel for real, on the window that is still there.
        desktop.act(desktop.find(frame, "push button", text["cmdCancel"]), "Press")
        asked = wait_until("cancel question", lambda: desktop.question(app, text["cmdYes"]))
        screen.click(*desktop.centre(desktop.find(asked, "push button", text["cmdYes"])))
        wait_until(f"status {text['cmdCancel_ed']!r}", lambda: status.name == text["cmdCancel_ed"])
        check(screen.viewable(window), "the main window closed on Yes")
        wait_until("the encoder stopped", lambda: not desktop.encoders_of(p.pid))
        screen.save_png(window, "cancel-question-cancelled")
        print(f"Yes: {status.name!r} on the open window, the encoder stopped")

        # Now the window may close: the program ends and saves its settings.
        screen.ask_to_close(window)
        ended = p.process.wait(timeout=desktop.CEILING_S)
        check(ended == 0, f"the program ended with status {ended}")
        check("Destination=" in home.settings() and home.settings() != saved,
              "the settings were not saved at the end:\n" + home.settings())
        left = sorted(os.listdir(out))
        check(left == [], f"left in the destination: {left}")
        print("closed after the batch: the program ended, saved its settings, left nothing behind")
    return 0


if __name__ == "__main__":
    sys.exit(desktop.main(run))
