#!/usr/bin/env python3
"""Proof that the Windows program is the same game: under wine it runs headless with a seed and an
input script and must write the Linux program's trace line for line (same seed, same input,
--platform windows); then it opens a window under Xvfb and must draw its first frames, which are
kept as a PNG for a person to look at.

  scripts/windows_check.py LINUX_PROGRAM WINDOWS_ZIP [--frames N] [--input FILE]

The zip is unpacked into a temporary folder and its program run from there, as a player would,
so it must find its own assets beside itself.

Exit 0 when both hold, 1 otherwise, naming the first frame where the traces part."""
import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def wine_env():
    env = dict(os.environ)
    # A wine prefix takes seconds to create; later runs reuse this one.
    cache = os.environ.get("XDG_CACHE_HOME", os.path.expanduser("~/.cache"))
    env.setdefault("WINEPREFIX", os.path.join(cache, "zogbim", "wine"))
    env.setdefault("WINEDEBUG", "-all")
    env.pop("ZB_ASSETS", None)
    env["SDL_AUDIODRIVER"] = "dummy"
    return env


def read_lines(path):
    # Windows writes its text files with CR LF; the lines themselves must agree.
    with open(path, "rb") as f:
        return [line.rstrip(b"\r\n") for line in f]


def differences(a, b, where=""):
    if isinstance(a, dict) and isinstance(b, dict):
        for k in sorted(set(a) | set(b)):
            if a.get(k) != b.get(k):
                yield from differences(a.get(k), b.get(k), f"{where}.{k}" if where else k)
    elif a != b:
        yield f"{where}: linux {json.dumps(a)}, windows {json.dumps(b)}"


def first_difference(linux, windows):
    """None when the traces agree, else a message naming the first frame where they part."""
    for i, (a, b) in enumerate(zip(linux, windows)):
        if a != b:
            try:
                ja, jb = json.loads(a), json.loads(b)
                frame = ja.get("frame", i)
                fields = list(differences(ja, jb))[:8] or ["the same values, written differently"]
            except ValueError:
                frame, fields = i, ["a line that is not JSON"]
            return f"the traces part at frame {frame} (line {i + 1}):\n  " + "\n  ".join(fields)
    if len(linux) != len(windows):
        return f"the traces agree for {min(len(linux), len(windows))} lines, then linux has {len(linux)} and windows {len(windows)}"
    return None


def compare_traces(args, work):
    env = wine_env()
    common = ["--headless", "--seed", str(args.seed), "--start-room", "ro_game", "--frames", str(args.frames),
              "--platform", "windows", "--input", args.input]
    runs = {}
    for name, cmd in (("linux", [args.linux]), ("windows", ["wine", args.windows])):
        trace = os.path.join(work, f"{name}.jsonl")
        save = os.path.join(work, f"save-{name}")
        t = time.monotonic()
        r = subprocess.run(cmd + common + ["--save-dir", save, "--trace", trace], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=600)
        if r.returncode != 0 or not os.path.exists(trace):
            sys.exit(f"windows check: the {name} program failed (exit {r.returncode}):\n"
                     + r.stderr.decode(errors="replace")[-2000:])
        runs[name] = read_lines(trace)
        print(f"  {name}: {len(runs[name])} frames in {time.monotonic() - t:.1f} s")
    why = first_difference(runs["linux"], runs["windows"])
    if why:
        print("windows check: " + why, file=sys.stderr)
        return False
    print(f"  traces identical, {len(runs['linux'])} lines")
    return True


def xwd_to_png(xwd, png):
    """The Xvfb screen (its -fbdir file, XWD format, 24-bit TrueColor) as a PNG."""
    with open(xwd, "rb") as f:
        data = f.read()
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    bits_per_pixel, bytes_per_line, ncolors = header[11], header[12], header[19]
    if bits_per_pixel != 32:
        raise ValueError(f"unexpected {bits_per_pixel} bits a pixel")
    start = header_size + 12 * ncolors
    rows, pixels = [], []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * 4]
        row = bytearray(width * 3)
        row[0::3], row[1::3], row[2::3] = line[2::4], line[1::4], line[0::4]  # BGRX
        rows.append(b"\0" + bytes(row))
        pixels.append(row)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(png, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))
    return width, height, pixels


def sampled_colours(width, pixels):
    colours = set()
    for row in pixels[::8]:
        for x in range(0, width * 3, 24):
            colours.add(bytes(row[x:x + 3]))
    return colours


def window_first_frame(args, work):
    env = wine_env()
    fb = os.path.join(work, "fb")
    os.makedirs(fb)
    display = f":{90 + os.getpid() % 100}"
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x720x24", "-nolisten", "tcp", "-fbdir", fb],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    game = None
    try:
        time.sleep(1)
        env["DISPLAY"] = display
        # Long enough to be caught drawing; the check stops it.
        game = subprocess.Popen(["wine", args.windows, "--seed", str(args.seed), "--frames", "3600",
                                 "--save-dir", os.path.join(work, "save-window")],
                                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        found = False
        for _ in range(60):
            time.sleep(0.5)
            if game.poll() is not None:
                break
            r = subprocess.run(["xdotool", "search", "--name", "Zog Bim"], env=env, capture_output=True)
            if r.returncode == 0 and r.stdout.strip():
                found = True
                break
        if not found:
            err = game.stderr.read().decode(errors="replace")[-2000:] if game.poll() is not None else ""
            print("windows check: no window titled Zog Bim appeared under wine\n" + err, file=sys.stderr)
            return False
        # Past the first frames, while the boot screens draw. A room change covers the whole
        # picture in its white diamond for a moment, so look again a few times before failing.
        time.sleep(3)
        for attempt in range(6):
            width, height, pixels = xwd_to_png(os.path.join(fb, "Xvfb_screen0"), args.screenshot)
            colours = sampled_colours(width, pixels)
            if len(colours) >= 4 or game.poll() is not None:
                break
            time.sleep(0.7)
    finally:
        if game and game.poll() is None:
            game.kill()
            game.wait()
        subprocess.run(["wineserver", "-k"], env=env)
        server.kill()
        server.wait()
    print(f"  window drawn: {args.screenshot} ({width}x{height}, {len(colours)} colours sampled)")
    if len(colours) < 4:
        print("windows check: the window shows next to nothing (fewer than 4 colours)", file=sys.stderr)
        return False
    return True


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("linux")
    p.add_argument("windows", help="the zip")
    p.add_argument("--frames", type=int, default=6000)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--input", default=os.path.join(ROOT, "bench", "active-30k.txt"))
    p.add_argument("--screenshot", default=os.path.join(ROOT, "build-windows", "window-first-frame.png"))
    args = p.parse_args()
    for tool in ("wine", "Xvfb", "xdotool"):
        if not shutil.which(tool):
            sys.exit(f"windows check: {tool} is missing (scripts/windows.sh installs it)")
    start = time.monotonic()
    with tempfile.TemporaryDirectory() as work:
        with zipfile.ZipFile(args.windows) as z:
            z.extractall(os.path.join(work, "unpacked"))
        args.windows = os.path.join(work, "unpacked", "zogbim", "zogbim.exe")
        ok = compare_traces(args, work)
        ok = window_first_frame(args, work) and ok
    print(f"windows check: {'passed' if ok else 'FAILED'} in {time.monotonic() - start:.0f} s")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
