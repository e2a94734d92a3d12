#!/usr/bin/python3
"""Files handed to the program on its command line, as a file manager's
"Open with" does (the desktop entry's Exec=vantreo %F): `vantreo a.mkv b.mkv`
started in the files' folder shows both in the queue, with their full paths,
in the order given.

open_files_test.py --program BIN/vantreo
"""

import argparse
import os
import sys
import tempfile

import desktop
from desktop import Home, Program, check, wait_until


def run():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="vantreo-open.", dir=os.environ.get("DESKTOP_TMP"))
    sources = os.path.join(work, "videos")
    os.makedirs(sources)
    names = ["b.mkv", "a.mkv"]
    for name in names:
        desktop.make_clip(os.path.join(sources, name))
    home = Home(work)
    home.write_settings("Language=English", desktop.REFUSING_SITE)
    with Program(args.program, home, names, cwd=sources) as p:
        frame = desktop.main_frame(desktop.application(p.pid))
        queue = desktop.find(frame, "list")
        expected = [os.path.join(sources, name) for name in names]

        def entries():
            return [queue.getChildAtIndex(i).name for i in range(queue.childCount)]
        wait_until(f"queue {expected}", lambda: entries() == expected)
        print(f"queued: {entries()}")
        status = p.end()
        check(status == 0, f"the program ended with status {status}")
    return 0


if __name__ == "__main__":
    sys.exit(desktop.main(run))
