"""What the desktop tests share: a fresh home for every start of the real
program, its window on the X server, its accessibility tree, synthetic input,
and waiting for conditions under a ceiling.

The tests run under with_desktop.sh with Debian's /usr/bin/python3, which has
python3-xlib and python3-pyatspi. Every wait is for a condition; the ceiling
only bounds a program that hangs, and is generous so that a loaded machine
still passes.
"""

import os
import re
import shutil
import signal
import stat
import struct
import subprocess
import tempfile
import time
import zlib
from urllib.parse import quote

import pyatspi
from Xlib import X, XK, Xatom, display
from Xlib.ext import xtest
from Xlib.protocol import event

CEILING_S = float(os.environ.get("DESKTOP_CEILING", "240"))
POLL_S = 0.02
# Set to a folder to keep the screenshots the tests take.
SHOTS = os.environ.get("DESKTOP_SHOTS")


class Failure(Exception):
    pass


# The programs a test has started and not yet ended: a wait gives up at once
# when one of them ends by itself (a crash), instead of at the ceiling.
_watched = []


def wait_until(what, condition, ceiling_s=CEILING_S):
    """Polls condition until it gives a true value, which is returned."""
    end = time.monotonic() + ceiling_s
    while True:
        value = condition()
        if value:
            return value
        for program in _watched:
            status = program.process.poll()
            if status is not None:
                raise Failure(f"the program ended (status {status}) while waiting for {what}")
        if time.monotonic() > end:
            raise Failure(f"no {what} within {ceiling_s:.0f} s")
        time.sleep(POLL_S)


def main(run):
    """Runs a test; a failure is reported in a line, without a trace."""
    try:
        return run()
    except Failure as failure:
        print(f"FAILED: {failure}", flush=True)
        return 1


def check(condition, message):
    if not condition:
        raise Failure(message)


# ---- The language file ----------------------------------------------------

# Each language by the name the settings and the language file's columns
# give it, and by its own name, as the language selector shows it.
OWN_NAMES = {"English": "English", "Français": "Français", "Español": "Español", "Dutch": "Nederlands",
             "Russian": "Русский", "Polski": "Polski", "Português": "Português", "Roman": "Română",
             "Italiano": "Italiano"}


def read_texts(language_file):
    """The language file as {key: [text in each column's language]}."""
    with open(language_file, encoding="utf-8", newline="") as f:
        content = f.read()
    texts = {}
    for record in content.split("\u00a7"):
        fields = [field.strip("\r\n") for field in record.strip("\r\n").split("|")]
        if len(fields) > 1 and fields[0]:
            texts[fields[0]] = fields[1:]
    return texts


def label_text(caption):
    """A caption as the name of the control it leads to: "Doelmap...",
    "Langue :" name "Doelmap" and "Langue"."""
    return caption.strip().rstrip(".:\u2026 ").strip()


def run(command, binary=False):
    """Runs a tool to its end; its output. A failure of the tool fails the test."""
    done = subprocess.run(command, capture_output=True, timeout=CEILING_S)
    check(done.returncode == 0, f"{command[0]} failed ({done.returncode}): {done.stderr.decode(errors='replace')}")
    return done.stdout if binary else done.stdout.decode()


def make_clip(path, seconds=1, size="320x240", rate=25):
    """A short clip with a moving test picture and a tone."""
    run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", f"testsrc=size={size}:rate={rate}:duration={seconds}",
         "-f", "lavfi", "-i", f"sine=frequency=440:duration={seconds}", "-c:v", "libx264", "-preset", "ultrafast",
         "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path])


def stand_in(folder, name, script):
    """Writes an executable shell script called name (its lines after "#!/bin/sh")
    into folder, which is made when missing; the script's path."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write("#!/bin/sh\n" + script)
    os.chmod(path, stat.S_IRWXU | stat.S_IRGRP | stat.S_IXGRP | stat.S_IROTH | stat.S_IXOTH)
    return path


def real_encoder():
    real = shutil.which("ffmpeg")
    check(real, "no ffmpeg on PATH")
    return real


def slow_encoder(folder):
    """A folder holding "ffmpeg" that runs the real one at the input's pace."""
    stand_in(folder, "ffmpeg", f'exec "{real_encoder()}" -re "$@"\n')
    return folder


def window_with(app, match):
    """The program's open window that holds an object match accepts, or None."""
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and pyatspi.findDescendant(window, match):
            return window
    return None


def question(app, yes):
    """The open question: the program's window with a button named yes."""
    return window_with(app, lambda o: o.getRoleName() == "push button" and o.name == yes)


def encoders_of(pid):
    """Process ids of the program's encoding runs (its children that encode)."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
            with open(f"/proc/{entry}/cmdline", encoding="utf-8", errors="replace") as f:
                arguments = f.read().split("\0")
        except (OSError, IndexError, ValueError):
            continue
        if parent == pid and "libx264" in arguments:
            found.append(int(entry))
    return found


# ---- A home and a start of the program -------------------------------------

class Home:
    """Per-user folders of one start: settings, data, a scratch folder."""

    def __init__(self, parent):
        self.path = tempfile.mkdtemp(prefix="home.", dir=parent)
        self.config = os.path.join(self.path, "config")
        self.data = os.path.join(self.path, "data")
        os.makedirs(os.path.join(self.config, "Vantreo"))
        os.makedirs(self.data)
        self.settings_file = os.path.join(self.config, "Vantreo", "Vantreo.ini")

    def write_settings(self, *lines):
        with open(self.settings_file, "w", encoding="utf-8") as f:
            f.write("[Config]\n" + "".join(line + "\n" for line in lines))

    def settings(self):
        try:
            with open(self.settings_file, encoding="utf-8") as f:
                return f.read()
        except FileNotFoundError:
            return ""


# The version check goes to a port on 127.0.0.1 that nothing listens on, so it
# ends at once ("no connection").
REFUSING_SITE = "SiteBaseUrl=http://127.0.0.1:9/"


class Program:
    """The real program, started with a home of its own."""

    def __init__(self, program, home, arguments=(), cwd=None, environment=None):
        self.home = home
        env = dict(os.environ)
        for name in ("LC_ALL", "LC_MESSAGES", "LANGUAGE", "LOCPATH"):
            env.pop(name, None)
        env.update({"LANG": "C.UTF-8", "XDG_CONFIG_HOME": home.config, "XDG_DATA_HOME": home.data})
        env.update(environment or {})
        self.log_path = os.path.join(home.path, "program.log")
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen([program, *arguments], cwd=cwd or home.path, env=env,
                                            stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.pid = self.process.pid
        _watched.append(self)

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def running(self):
        return self.process.poll() is None

    def mapped_files(self, pattern):
        """The files the running program has mapped whose paths match pattern."""
        with open(f"/proc/{self.pid}/maps", encoding="utf-8", errors="replace") as f:
            paths = {line.split()[-1] for line in f if len(line.split()) >= 6}
        return sorted(path for path in paths if re.search(pattern, path))

    def end(self):
        """Ends the program as a logout does (SIGTERM); its exit status."""
        self._unwatch()
        if self.running():
            self.process.send_signal(signal.SIGTERM)
        try:
            return self.process.wait(timeout=CEILING_S)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure("the program did not end on SIGTERM")

    def _unwatch(self):
        if self in _watched:
            _watched.remove(self)

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        self._unwatch()
        if self.running():
            self.process.kill()
        self.process.wait()
        if kind is not None:
            print(f"--- program output ---\n{self.log()}--- end of program output ---")


def copy_program_folder(program, parent):
    """A copy of the program folder (the program, the timer library, which
    finds its runtime through its RUNPATH, and the language file), so that
    nothing a test does lands in the build, such as outputs in the default
    destination beside the program. The copied program."""
    folder = os.path.join(parent, "program")
    os.makedirs(folder)
    source = os.path.dirname(program)
    for name in ("vantreo", "libTicklet.so", "Languages"):
        shutil.copy2(os.path.join(source, name), folder)
    return os.path.join(folder, "vantreo")


def program_folder_without_qt_translations(program, qtpaths, parent):
    """A copy of the program folder whose qt.conf points Qt's translations at
    an empty folder; every other Qt path is as Qt reports it, so that the
    platform plugins are still found. The copied program, and the folder of
    Qt's translations it no longer sees."""
    folder = os.path.dirname(copy_program_folder(program, parent))
    empty = os.path.join(parent, "no-translations")
    os.makedirs(empty)
    query = run([qtpaths, "--query"])
    paths = dict(line.split(":", 1) for line in query.splitlines() if ":" in line)
    keys = {"Prefix": "QT_INSTALL_PREFIX", "ArchData": "QT_INSTALL_ARCHDATA", "Data": "QT_INSTALL_DATA",
            "Documentation": "QT_INSTALL_DOCS", "Headers": "QT_INSTALL_HEADERS",
            "Libraries": "QT_INSTALL_LIBS", "LibraryExecutables": "QT_INSTALL_LIBEXECS",
            "Binaries": "QT_INSTALL_BINS", "Plugins": "QT_INSTALL_PLUGINS", "QmlImports": "QT_INSTALL_QML",
            "Examples": "QT_INSTALL_EXAMPLES", "Tests": "QT_INSTALL_TESTS"}
    with open(os.path.join(folder, "qt.conf"), "w", encoding="utf-8") as f:
        f.write("[Paths]\n")
        for key, query_key in keys.items():
            check(paths.get(query_key), f"qtpaths reports no {query_key}")
            f.write(f"{key}={paths[query_key]}\n")
        f.write(f"Translations={empty}\n")
    return os.path.join(folder, "vantreo"), paths["QT_INSTALL_TRANSLATIONS"]


# ---- The X server ---------------------------------------------------------

class Screen:
    """The program's windows as the X server and openbox see them, and
    input as a user gives it (XTEST)."""

    def __init__(self):
        self.d = display.Display()
        self.d.set_error_handler(lambda *args, **kwargs: None)
        self.root = self.d.screen().root
        check(self.d.query_extension("XTEST").present, "the X server has no XTEST")

    def atom(self, name):
        return self.d.intern_atom(name)

    def property(self, window, name):
        try:
            value = window.get_full_property(self.atom(name), X.AnyPropertyType)
        except Exception:
            return None
        return value.value if value else None

    def atom_names(self, window, name):
        return [self.d.get_atom_name(a) for a in (self.property(window, name) or [])]

    def title(self, window):
        value = self.property(window, "_NET_WM_NAME")
        return value.decode("utf-8", "replace") if isinstance(value, bytes) else ""

    def _clients(self, window, depth=0):
        try:
            children = window.query_tree().children
        except Exception:
            return
        for child in children:
            yield child
            if depth < 2:
                yield from self._clients(child, depth + 1)

    def _is_main_window(self, window, pid):
        if not self.viewable(window):
            return False
        owner = self.property(window, "_NET_WM_PID")
        if not owner or int(owner[0]) != pid or self.property(window, "WM_TRANSIENT_FOR"):
            return False
        if "_NET_WM_WINDOW_TYPE_NORMAL" not in self.atom_names(window, "_NET_WM_WINDOW_TYPE"):
            return False
        # openbox manages it: it has said what the window allows.
        return bool(self.property(window, "_NET_WM_ALLOWED_ACTIONS"))

    def main_window(self, pid):
        """The program's main window, once it is mapped and managed."""
        def find():
            for window in self._clients(self.root):
                if self._is_main_window(window, pid):
                    return window
            return None
        return wait_until("managed main window of the program", find)

    def windows_of(self, pid):
        """Every viewable top-level window of the process."""
        found = []
        for window in self._clients(self.root):
            owner = self.property(window, "_NET_WM_PID")
            if owner and int(owner[0]) == pid and self.viewable(window):
                found.append(window)
        return found

    def other_window(self, pid, main):
        """A managed window of the process other than main (a question), or None."""
        for window in self.windows_of(pid):
            if window != main and self.property(window, "_NET_WM_ALLOWED_ACTIONS"):
                return window
        return None

    def popup_shown(self, pid):
        """A window of the process that the window manager leaves alone (a
        popup list or menu) is on screen."""
        for window in self.windows_of(pid):
            try:
                if window.get_attributes().override_redirect:
                    return True
            except Exception:
                continue
        return False

    def viewable(self, window):
        try:
            return window.get_attributes().map_state == X.IsViewable
        except Exception:
            return False

    def ask_to_close(self, window):
        """Asks the window to close as the window manager's close button does
        (WM_DELETE_WINDOW). Input faked after this reaches the program after
        the request."""
        protocols, delete = self.atom("WM_PROTOCOLS"), self.atom("WM_DELETE_WINDOW")
        message = event.ClientMessage(window=window, client_type=protocols,
                                      data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        self.d.sync()

    def size(self, window):
        geometry = window.get_geometry()
        return geometry.width, geometry.height

    def origin(self, window):
        """The top-left corner of the window's inside on the screen."""
        at = window.translate_coords(self.root, 0, 0)
        return -at.x, -at.y

    def frame(self, window):
        """The window's outer frame on the screen as (x, y, width, height):
        its inside and the borders openbox puts round it."""
        x, y = self.origin(window)
        width, height = self.size(window)
        left, right, top, bottom = self.property(window, "_NET_FRAME_EXTENTS") or (0, 0, 0, 0)
        return x - left, y - top, width + left + right, height + top + bottom

    def _image(self, window, x, y, width, height):
        image = window.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        return image.data if isinstance(image.data, bytes) else bytes(image.data)

    def pixels(self, window, x, y, width, height):
        """The window's pixels in a rectangle as rows of (r, g, b)."""
        data = self._image(window, x, y, width, height)
        return [[(data[i + 2], data[i + 1], data[i]) for i in range(row * width * 4, (row + 1) * width * 4, 4)]
                for row in range(height)]

    def colours(self, window):
        """How many of the window's pixels are green (text drawn in
        rgb(0, 192, 0), anti-aliased), how many black (never painted), and
        how many there are."""
        width, height = self.size(window)
        data = self._image(window, 0, 0, width, height)
        green = black = 0
        for i in range(0, width * height * 4, 4):
            b, g, r = data[i], data[i + 1], data[i + 2]
            if g >= 120 and r <= 80 and b <= 80:
                green += 1
            elif r <= 8 and g <= 8 and b <= 8:
                black += 1
        return green, black, width * height

    def painted(self, window):
        """Fewer than half of the window's pixels are black (never painted)."""
        width, height = self.size(window)
        data = self._image(window, 0, 0, width, height)
        dark = bytes.maketrans(bytes(range(256)), bytes(1 if v <= 8 else 0 for v in range(256)))
        # A bit for each pixel whose three channels are all dark.
        black = (int.from_bytes(data[0::4].translate(dark), "little") &
                 int.from_bytes(data[1::4].translate(dark), "little") &
                 int.from_bytes(data[2::4].translate(dark), "little"))
        return bin(black).count("1") < width * height // 2

    def save_png(self, window, name):
        """Keeps a screenshot of the window when SHOTS names a folder."""
        if not SHOTS:
            return
        width, height = self.size(window)
        data = self._image(window, 0, 0, width, height)
        # BGRX to RGB by slices: a large window in a fraction of a second.
        rgb = bytearray(width * height * 3)
        for channel in range(3):
            rgb[channel::3] = data[2 - channel::4]
        rows = [rgb[row * width * 3:(row + 1) * width * 3] for row in range(height)]
        write_png(os.path.join(SHOTS, name + ".png"), rows, packed=True)

    def click(self, x, y):
        xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
        xtest.fake_input(self.d, X.ButtonPress, 1)
        xtest.fake_input(self.d, X.ButtonRelease, 1)
        # A round trip: the server has taken the click when this returns.
        self.d.sync()

    def right_click(self, x, y):
        xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
        xtest.fake_input(self.d, X.ButtonPress, 3)
        xtest.fake_input(self.d, X.ButtonRelease, 3)
        self.d.sync()

    def keys(self, *names):
        for name in names:
            code = self.d.keysym_to_keycode(XK.string_to_keysym(name))
            check(code, f"no key {name}")
            xtest.fake_input(self.d, X.KeyPress, code)
            xtest.fake_input(self.d, X.KeyRelease, code)
        self.d.sync()


class FileDrop:
    """Drops files on a window as a file manager does, by the XDND protocol
    (version 5): the pointer moves to the point, the window hears of the
    drag (XdndEnter, XdndPosition), says whether it takes it (XdndStatus),
    gets the drop (XdndDrop), asks for the files as a text/uri-list through
    the XdndSelection selection, and says it is done (XdndFinished). The
    source is a window of a connection of its own."""

    def __init__(self, screen):
        self.screen = screen
        self.d = display.Display()
        self.d.set_error_handler(lambda *args, **kwargs: None)
        root = self.d.screen().root
        self.source = root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent, X.InputOutput,
                                         event_mask=X.PropertyChangeMask)
        self.atoms = {name: self.d.intern_atom(name) for name in (
            "XdndAware", "XdndSelection", "XdndEnter", "XdndPosition", "XdndStatus", "XdndLeave", "XdndDrop",
            "XdndFinished", "XdndActionCopy", "text/uri-list", "VANTREO_TEST_TIME")}

    def close(self):
        self.source.destroy()
        self.d.close()

    def _timestamp(self):
        """A time of the X server's, read from a property change."""
        self.source.change_property(self.atoms["VANTREO_TEST_TIME"], Xatom.STRING, 8, b"")
        self.d.flush()
        return self._next(lambda e: e.type == X.PropertyNotify and e.window == self.source, "a property change").time

    def _send(self, target, kind, data):
        message = event.ClientMessage(window=target, client_type=self.atoms[kind], data=(32, data))
        target.send_event(message, event_mask=X.NoEventMask)
        self.d.flush()

    def _next(self, wanted, what, answer=None):
        """The next event that wanted accepts; the selection's requests are
        answered on the way."""
        end = time.monotonic() + CEILING_S
        while time.monotonic() < end:
            if not self.d.pending_events():
                time.sleep(POLL_S)
                continue
            e = self.d.next_event()
            if e.type == X.SelectionRequest and answer is not None:
                answer(e)
            elif wanted(e):
                return e
        raise Failure(f"no {what} from the window within {CEILING_S:.0f} s")

    def _client_message(self, kind):
        return lambda e: e.type == X.ClientMessage and e.client_type == self.atoms[kind]

    def drop(self, target, x, y, paths):
        """Drops the paths at the point (x, y) of the screen on the target
        window (the program's top-level window). True when the window
        accepted the drop, False when it refused it."""
        aware = self.screen.property(target, "XdndAware")
        check(aware and aware[0] >= 5, f"the window takes no XDND drops (XdndAware {aware})")
        uri_list = "".join("file://" + quote(path) + "\r\n" for path in paths).encode()
        uri_type = self.atoms["text/uri-list"]
        target = self.d.create_resource_object("window", target.id)
        self.source.set_selection_owner(self.atoms["XdndSelection"], X.CurrentTime)
        when = self._timestamp()
        xtest.fake_input(self.screen.d, X.MotionNotify, x=x, y=y)
        self.screen.d.sync()

        def answer(request):
            ok = request.selection == self.atoms["XdndSelection"] and request.target == uri_type
            if ok:
                request.requestor.change_property(request.property, uri_type, 8, uri_list)
            notify = event.SelectionNotify(time=request.time, requestor=request.requestor,
                                           selection=request.selection, target=request.target,
                                           property=request.property if ok else X.NONE)
            request.requestor.send_event(notify, event_mask=X.NoEventMask)
            self.d.flush()

        self._send(target, "XdndEnter", [self.source.id, 5 << 24, uri_type, 0, 0])
        self._send(target, "XdndPosition", [self.source.id, 0, (x << 16) | y, when, self.atoms["XdndActionCopy"]])
        status = self._next(self._client_message("XdndStatus"), "XdndStatus", answer)
        if not status.data[1][1] & 1:
            self._send(target, "XdndLeave", [self.source.id, 0, 0, 0, 0])
            return False
        self._send(target, "XdndDrop", [self.source.id, 0, when, 0, 0])
        finished = self._next(self._client_message("XdndFinished"), "XdndFinished", answer)
        return bool(finished.data[1][1] & 1)


def write_png(path, rows, packed=False):
    """Writes rows of (r, g, b) pixels, or rows of packed RGB bytes."""
    height = len(rows)
    width = len(rows[0]) // 3 if packed else len(rows[0])
    raw = b"".join(b"\0" + (bytes(row) if packed else bytes(channel for pixel in row for channel in pixel))
                   for row in rows)

    def chunk(kind, payload):
        return (struct.pack(">I", len(payload)) + kind + payload +
                struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


# ---- The accessibility tree ------------------------------------------------

def application_now(pid):
    """The program on the accessibility bus if it shows a window there yet."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid and app.childCount > 0:
                return app
        except Exception:
            continue
    return None


def application(pid):
    """The program on the accessibility bus, once it shows a window there."""
    return wait_until("accessible application of the program", lambda: application_now(pid))


def walk(accessible):
    yield accessible
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def find(root, role, name=None, where=None):
    """The first object of a role (and name) below root."""
    def match(o):
        return o.getRoleName() == role and (name is None or o.name == name) and (where is None or where(o))
    found = pyatspi.findDescendant(root, match)
    check(found is not None, f"no accessible {role} named {name!r}")
    return found


def main_frame(app):
    """The main window among the program's windows: the one with the tabs."""
    def find_it():
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and pyatspi.findDescendant(window, lambda o: o.getRoleName() == "page tab list"):
                return window
        return None
    return wait_until("accessible main window", find_it)


def find_window(app, role):
    """A window of the program with that role ("dialog"), or None."""
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and window.getRoleName() == role:
            return window
    return None


def version_panel(frame):
    """The panel the version check shows over the tabs when a newer version
    exists."""
    for i in range(frame.childCount):
        child = frame.getChildAtIndex(i)
        if child is not None and child.getRoleName() == "frame":
            return child
    raise Failure("no version panel in the window")


def check_uncovered(frame):
    """The window takes input from its first paint: it is enabled, its
    pages are on screen and the version panel covers nothing."""
    tabs = find(frame, "page tab list")
    wait_until("the window enabled with its pages on screen",
               lambda: has_state(frame, pyatspi.STATE_ENABLED) and has_state(tabs, pyatspi.STATE_SHOWING))
    check(not has_state(version_panel(frame), pyatspi.STATE_SHOWING), "the version panel covers the window")


def unnamed(frame):
    """The objects of the window that have no name, as "role in 'parent'".
    Left out: a table cell, whose name is its content (an empty cell has
    none); what Qt shows of a table beside its cells and headers, which has
    no place on the screen (the corner and the hidden row headers); and the
    version panel while it is hidden (it has nothing to say until a newer
    version is found)."""
    panel = version_panel(frame)
    panel_hidden = not has_state(panel, pyatspi.STATE_SHOWING)

    def exempt(o):
        if o.getRoleName() == "table cell":
            return True
        if o.parent is not None and o.parent.getRoleName() == "table" and "Component" not in o.get_interfaces():
            return True
        return panel_hidden and (o == panel or o.parent == panel)
    return [f"{o.getRoleName()} in {o.parent.name!r}" for o in walk(frame) if not o.name and not exempt(o)]


# ---- The queue ---------------------------------------------------------------

# The queue's columns, by the keys of their headers.
QUEUE_COLUMNS = ("colStatus", "colName", "colFolder", "colDuration", "colOutputSize")


def queue_table(frame, name):
    """The queue: the table named name ("Files to convert")."""
    return find(frame, "table", name)


def queue_cells(table):
    """The queue's rows as a screen reader reads them, each the names of its
    cells by QUEUE_COLUMNS; None while the rows change under the reading."""
    try:
        cells = table.queryTable()
        rows = []
        for row in range(cells.nRows):
            names = []
            for column in range(cells.nColumns):
                cell = cells.getAccessibleAt(row, column)
                if cell is None:
                    return None
                names.append(cell.name)
            rows.append(names)
        return rows
    except Exception:
        return None


def queue_cell(table, row, key):
    """One cell of the queue, by its row and its column's key."""
    cell = table.queryTable().getAccessibleAt(row, QUEUE_COLUMNS.index(key))
    check(cell is not None, f"no cell {key} in row {row}")
    return cell


def queued_paths(table):
    """The queued files' paths, from each row's folder and name; None while
    the rows change."""
    rows = queue_cells(table)
    if rows is None:
        return None
    name, folder = QUEUE_COLUMNS.index("colName"), QUEUE_COLUMNS.index("colFolder")
    return [os.path.join(cells[folder], cells[name]) for cells in rows]


def queue_statuses(table):
    """Each row's status; None while the rows change."""
    rows = queue_cells(table)
    return None if rows is None else [cells[QUEUE_COLUMNS.index("colStatus")] for cells in rows]


def check_one_row(table, path):
    """The one queued file's row: whole under the headers, naming the file
    and its folder, with every column inside the table."""
    rows = queue_cells(table)
    check(rows is not None and len(rows) == 1, f"the queue shows {rows}")
    _, name, folder, _, _ = rows[0]
    check((name, folder) == (os.path.basename(path), os.path.dirname(path)), f"the row reads {rows[0]}")
    tx, ty, tw, th = extents(table)
    headers = [extents(table.queryTable().getColumnHeader(c)) for c in range(len(QUEUE_COLUMNS))]
    header_bottom = max(y + h for _, y, _, h in headers)
    for key_name in QUEUE_COLUMNS:
        x, y, w, h = extents(queue_cell(table, 0, key_name))
        check(y >= header_bottom and y + h <= ty + th - 1,
              f"the cell {key_name} at y {y}..{y + h} is not whole between the headers ({header_bottom}) and "
              f"the table's bottom ({ty + th})")
        check(x >= tx and x + w <= tx + tw, f"the cell {key_name} at x {x}..{x + w} lies outside the table "
                                            f"({tx}..{tx + tw})")
    right = max(x + w for x, _, w, _ in headers)
    check(right <= tx + tw, f"the columns reach x {right}, past the table's right edge {tx + tw}")
    return headers


def is_status(o):
    """The status frame of the Convert page, named by the run's status: the
    panel that holds the progress labels (the queue's table holds a panel
    too, its corner)."""
    return o.getRoleName() == "panel" and o.parent is not None and o.parent.getRoleName() != "table"


def status_panel(frame):
    return find(frame, "panel", where=is_status)


def extents(accessible):
    """An object's box on the screen as (x, y, width, height)."""
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def labelled_by(accessible):
    """The names of the objects that label this one."""
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def has_state(accessible, state):
    return accessible.getState().contains(state)


def actions(accessible):
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def act(accessible, name):
    """Invokes an action, waiting until the control offers it (a disabled
    control offers none)."""
    wait_until(f"action {name} of {accessible.getRoleName()} {accessible.name!r}",
               lambda: name in actions(accessible))
    action = accessible.queryAction()
    action.doAction(actions(accessible).index(name))


ITEM_ROLES = ("list item", "table cell")


def focused(root):
    """The object below root with the keyboard focus. The tab of the page
    shown says it is focused too, wherever the focus is, and so does the
    current item of a list or table that has lost the focus."""
    def has_focus(o):
        if o.getRoleName() == "page tab" or not has_state(o, pyatspi.STATE_FOCUSED):
            return False
        return o.getRoleName() not in ITEM_ROLES or has_state(o.parent, pyatspi.STATE_FOCUSED)
    return pyatspi.findDescendant(root, has_focus)


def describe(accessible):
    return (accessible.getRoleName(), accessible.name) if accessible is not None else None


def key(*names):
    """Presses keys as a keyboard does, through the X server to the window
    that has the focus ("Tab", "ctrl+Next")."""
    run(["xdotool", "key", *names])


def tab_to(root, role, name, limit=25):
    """Presses Tab until the object of that role and name below root has
    the focus; it."""
    for _ in range(limit):
        now = focused(root)
        if describe(now) == (role, name):
            return now
        key("Tab")
        wait_until("the focus to move on Tab", lambda: describe(focused(root)) != describe(now))
    raise Failure(f"Tab never reached the {role} {name!r}")


def centre(accessible):
    """The centre of an object on the screen."""
    x, y, width, height = extents(accessible)
    return x + width // 2, y + height // 2


def report(rows, header):
    """Prints a table of results, one row a line."""
    widths = [max(len(str(row[i])) for row in [header, *rows]) for i in range(len(header))]
    for row in [header, *rows]:
        print("  ".join(str(cell).ljust(width) for cell, width in zip(row, widths)).rstrip())
