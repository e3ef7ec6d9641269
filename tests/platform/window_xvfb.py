#!/usr/bin/env python3
"""The game's real window under Xvfb with a window manager (openbox), where fullscreen and
maximising really change the window: F11 fills the screen and back, maximising (wmctrl) fills
the screen's width, a resize to a tall window keeps the whole picture letterboxed, and a click at the
settings button's place through the letterbox opens the settings. The window destroyed by another
program (xdotool windowclose) and closed by its close button each end the game with status 0.

The picture is read off the X window (xwd) and the water's edges are found in it: in the menu
the water is the white band from (28, 468) to (1252, 720) of the 1280 x 720 picture, so each
window size has one place it must show up at.

  window_xvfb.py GAME [SHOTS_DIR]   SHOTS_DIR: also keep each looked-at window as a PNG
Exit 77 (skipped) when Xvfb, openbox, xdotool, xwd or wmctrl is missing.
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

from xvfb_server import start_xvfb

SKIP = 77
NEEDS = ["Xvfb", "openbox", "xdotool", "xwd", "wmctrl"]
SCREEN = (1600, 900)
WATER = (28, 468, 1252, 720)  # left, top, right, bottom in the picture
SETTINGS_BUTTON = (776, 360)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run(env, *args):
    return subprocess.run(list(args), env=env, capture_output=True, text=True, timeout=20).stdout


def wait_for(what, check, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = check()
        if value:
            return value
        time.sleep(0.05)
    fail("timed out waiting for " + what)


def geometry(env, win):
    out = run(env, "xdotool", "getwindowgeometry", win)
    for line in out.splitlines():
        if "Geometry:" in line:
            w, h = line.split()[-1].split("x")
            return int(w), int(h)
    return None


class Picture:
    """A window's pixels as xwd gives them, read one pixel at a time."""

    def __init__(self, data):
        header = struct.unpack(">25I", data[:100])
        size, self.w, self.h = header[0], header[4], header[5]
        byte_order, bpp, self.line = header[7], header[11], header[12]
        self.masks, ncolors = header[14:17], header[19]
        if bpp != 32:
            fail("xwd gave %d bits a pixel; 32 expected" % bpp)
        self.pixels = data[size + 12 * ncolors:]
        self.order = "<I" if byte_order == 0 else ">I"
        self.shifts = [(m & -m).bit_length() - 1 for m in self.masks]

    def at(self, x, y):
        v = struct.unpack_from(self.order, self.pixels, y * self.line + 4 * x)[0]
        return tuple((v & m) >> s for m, s in zip(self.masks, self.shifts))

    def save_png(self, path):
        raw = b"".join(b"\0" + bytes(c for x in range(self.w) for c in self.at(x, y)) for y in range(self.h))
        chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)) +
                    chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def grab(env, win):
    """The window's picture, or None while it cannot be read (not mapped yet)."""
    data = subprocess.run(["xwd", "-silent", "-id", win], env=env, capture_output=True, timeout=20).stdout
    return Picture(data) if len(data) > 100 else None


def letterbox(w, h):
    """Scale and offsets of the 1280 x 720 picture in a w x h window (SDL's logical size)."""
    if w / 1280 <= h / 720:
        s = w / 1280
        return s, 0, (h - int(720 * s)) // 2
    s = h / 720
    return s, (w - int(1280 * s)) // 2, 0


def white(px):
    return min(px) > 200


def check_picture(name, pic):
    """The water's left, right and bottom edges sit where the letterbox puts them: None, or what is
    wrong."""
    w, h = pic.w, pic.h
    s, left, top = letterbox(w, h)
    y = int(top + 650 * s)  # a row through the water, clear of the surface line
    xs = [x for x in range(w) if white(pic.at(x, y))]
    cx = int(left + 640 * s)
    ys = [yy for yy in range(h) if white(pic.at(cx, yy))]
    if not xs or not ys:
        return "%s: no water in the window at row %d / column %d" % (name, y, cx)
    want = (left + WATER[0] * s, left + WATER[2] * s, top + WATER[3] * s)
    got = (xs[0], xs[-1] + 1, ys[-1] + 1)
    slack = 2 + s
    for what, a, b in zip(("left", "right", "bottom"), want, got):
        if abs(a - b) > slack:
            return "%s: the water's %s edge is at %d, the letterbox puts it at %.1f" % (name, what, b, a)
    # Below the picture (a tall window) the bar is black, not a stretched picture.
    if top >= 4 and any(not max(pic.at(x, h - 2)) < 40 for x in range(0, w, 7)):
        return "%s: the bar under the picture is not black" % name
    print("  %-12s window %4d x %-4d  water left %6.1f / %4d  right %6.1f / %4d  bottom %6.1f / %4d" % (
        name, w, h, want[0], got[0], want[1], got[1], want[2], got[2]))
    return None


def last_room(trace):
    try:
        with open(trace) as f:
            lines = f.read().splitlines()
    except OSError:
        return None, -1
    for line in reversed(lines):
        try:
            t = json.loads(line)
            return t["room"], t["frame"]
        except (ValueError, KeyError):
            continue
    return None, -1


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    missing = [n for n in NEEDS if not shutil.which(n)]
    if missing:
        print("skipped: the window check needs %s (scripts/install-deps.sh installs them)" % ", ".join(missing))
        sys.exit(SKIP)
    game, shots = sys.argv[1], (sys.argv[2] if len(sys.argv) > 2 else None)
    start = time.monotonic()
    tmp = tempfile.mkdtemp(prefix="zb-window-")
    procs = []
    try:
        x_log = open(os.path.join(tmp, "xvfb.log"), "w+")
        xvfb, display = start_xvfb(*SCREEN, stderr=x_log)
        procs.append(xvfb)
        if not display:
            fail("Xvfb did not start")
        env = dict(os.environ, DISPLAY=":" + display, SDL_AUDIODRIVER="dummy")
        env.pop("WAYLAND_DISPLAY", None)
        env["SDL_VIDEODRIVER"] = "x11"  # never SDL's offscreen stand-in, which no one can see
        def display_up():
            if xvfb.poll() is not None:
                x_log.seek(0)
                fail("Xvfb :%s ended (%d):\n%s" % (display, xvfb.returncode, x_log.read()))
            return run(env, "xdotool", "getdisplaygeometry").strip() == "%d %d" % SCREEN

        wait_for("the X display :%s" % display, display_up)
        wm_log = open(os.path.join(tmp, "openbox.log"), "w+")
        wm = subprocess.Popen(["openbox"], env=env, stdout=wm_log, stderr=subprocess.STDOUT)
        procs.append(wm)

        def wm_running():
            if wm.poll() is not None:
                wm_log.seek(0)
                fail("openbox ended (%d):\n%s" % (wm.returncode, wm_log.read()))
            return "openbox" in run(env, "wmctrl", "-m").lower()

        # The game starts once openbox manages the screen: a window mapped before there is a window
        # manager would never be fullscreen or maximised.
        wait_for("openbox", wm_running)
        trace = os.path.join(tmp, "trace.jsonl")
        log = open(os.path.join(tmp, "game.log"), "w+")

        def start_game():
            shutil.rmtree(os.path.join(tmp, "save"), ignore_errors=True)
            if os.path.exists(trace):
                os.remove(trace)
            log.seek(0)
            log.truncate()
            p = subprocess.Popen([game, "--seed", "1", "--save-dir", os.path.join(tmp, "save"), "--start-room",
                                  "ro_menu", "--trace", trace], env=env, stdout=log, stderr=subprocess.STDOUT)
            procs.append(p)
            return p

        def game_window(player):
            if player.poll() is not None:
                log.seek(0)
                fail("the game ended (%d) before it showed a window:\n%s" % (player.returncode, log.read()))
            return run(env, "xdotool", "search", "--onlyvisible", "--name", "^Zog Bim$").split()

        def open_game():
            for attempt in (1, 2):
                player = start_game()
                end = time.monotonic() + 20
                while not game_window(player) and time.monotonic() < end:
                    time.sleep(0.05)
                if game_window(player):
                    return player, game_window(player)[0]
                log.seek(0)
                wm_log.seek(0)
                why = "no window of the game is shown (windows named so: %s; openbox %s); its log:\n%s\nopenbox:\n%s" % (
                    run(env, "xdotool", "search", "--name", "Zog").split(),
                    "running" if wm.poll() is None else "ended", log.read(), wm_log.read())
                if attempt == 2:
                    fail(why)
                # Seen about once in twenty runs on a loaded machine: SDL waits for a map that the
                # window manager, itself just started, never makes.
                print("  " + why.splitlines()[0] + "; starting the game again")
                player.kill()
                player.wait()

        def closes(player, how):
            """The game ends by itself as a player's close does: status 0, no X error, and a
            trace that ends on a whole line."""
            try:
                player.wait(15)
            except subprocess.TimeoutExpired:
                fail("the game still runs 15 s after its window was %s" % how)
            log.seek(0)
            said = log.read()
            status = player.returncode
            # Under LeakSanitizer the X11 and OpenGL drivers' own leaks at exit (libdbus, a GL
            # driver already unloaded) make the status 1; only a leak through the game's own code
            # counts.
            report = said.split("ERROR: LeakSanitizer:", 1)
            ours = ("zb::", os.path.basename(game) + "+0x")
            if status == 1 and len(report) == 2 and not any(o in report[1] for o in ours):
                status = 0
            if status != 0 or "X Error" in said:
                fail("the game ended with status %d when its window was %s:\n%s" % (player.returncode, how, said))
            with open(trace) as f:
                if not f.read().endswith("\n"):
                    fail("the trace is cut short when the window was %s" % how)
            print("  the window %s: the game ended with status 0" % how)

        player, win = open_game()
        shown = time.monotonic()

        def look(name, size):
            wait_for("the window to be %s" % (size,), lambda: geometry(env, win) == size if size else True)
            # The game draws at the new size within a few frames; a loaded machine may take longer.
            end = time.monotonic() + 10
            while True:
                time.sleep(0.1)
                pic = grab(env, win)
                wrong = check_picture(name, pic) if pic else "%s: the window cannot be read" % name
                if not wrong or time.monotonic() > end:
                    break
            if shots and pic:
                pic.save_png(os.path.join(shots, "window_%s.png" % name))
            if wrong:
                fail(wrong)
            return pic.w, pic.h

        print("the window under Xvfb %d x %d with openbox" % SCREEN)
        look("start", (1280, 720))
        run(env, "xdotool", "windowactivate", "--sync", win, "key", "F11")
        look("fullscreen", SCREEN)
        run(env, "xdotool", "windowactivate", "--sync", win, "key", "F11")
        look("windowed", (1280, 720))
        # Maximised as a player would by the title bar's button: the window manager's own state.
        run(env, "wmctrl", "-i", "-r", win, "-b", "add,maximized_vert,maximized_horz")
        mw, mh = wait_for("the window to maximise", lambda: (geometry(env, win) or (0, 0))[0] == SCREEN[0] and
                          geometry(env, win))
        look("maximised", (mw, mh))
        run(env, "wmctrl", "-i", "-r", win, "-b", "remove,maximized_vert,maximized_horz")
        wait_for("the window to come back", lambda: geometry(env, win) == (1280, 720))
        run(env, "xdotool", "windowsize", win, "900", "800")
        w, h = look("tall", (900, 800))
        # A click at the settings button's place in the picture, through the letterbox, once the
        # menu's buttons have grown in (80 frames).
        time.sleep(max(0.0, shown + 2.5 - time.monotonic()))
        s, left, top = letterbox(w, h)
        bx, by = int(left + SETTINGS_BUTTON[0] * s), int(top + SETTINGS_BUTTON[1] * s)
        run(env, "xdotool", "mousemove", "--window", win, str(bx), str(by), "click", "1")
        # The trace reaches its file in blocks: give it time on a loaded machine.
        wait_for("the settings to open after a click at %d, %d" % (bx, by),
                 lambda: last_room(trace)[0] == "ro_settings", seconds=40)
        print("  a click at window %d, %d (the settings button through the letterbox) opened the settings" % (bx, by))
        # Destroyed by another program (not asked to close through the window manager), the
        # window ends the game as its close button does.
        run(env, "xdotool", "windowclose", win)
        closes(player, "destroyed by another program")
        player, win = open_game()
        wait_for("the game's first steps", lambda: last_room(trace)[1] > 0)
        run(env, "wmctrl", "-i", "-c", win)
        closes(player, "closed by its close button")
    finally:
        for p in reversed(procs):
            p.terminate()
        for p in reversed(procs):
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(tmp, ignore_errors=True)
    print("window check: %.1f s" % (time.monotonic() - start))


if __name__ == "__main__":
    main()
