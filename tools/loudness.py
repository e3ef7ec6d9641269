#!/usr/bin/env python3
"""Measures every sound of assets/manifest.json with sox and checks the music loops' seams.

  loudness: the RMS level (dB) of each file by `sox FILE -n stats`; any sound more than 3 dB
            from the median of all of them is reported.
  loops:    each looping file (the music tracks and the screenshake loop) is decoded by sox; the
            step from its last sample to its first, and the change of slope across the seam, must
            be no larger than the 99th percentile of the same quantities inside the file (a click
            would stand far above them), or below -50 dBFS.
Exit status 1 when any check fails.
"""
import array
import json
import os
import re
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
LOOPS = {"snd_enemy_screenshake"}
FLOOR = 104


def rms_db(path):
    out = subprocess.run(["sox", path, "-n", "stats"], capture_output=True, text=True, check=True).stderr
    return float(re.search(r"RMS lev dB\s+(-?[\d.]+)", out).group(1))


def decode(path):
    raw = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-"],
                         capture_output=True, check=True).stdout
    a = array.array("h")
    a.frombytes(raw[:len(raw) // 2 * 2])
    if sys.byteorder != "little":
        a.byteswap()
    return a


def pct(values, q):
    v = sorted(values)
    return v[min(len(v) - 1, int(q * len(v)))]


def seam(path):
    x = decode(path)
    d1 = [abs(x[i + 1] - x[i]) for i in range(0, len(x) - 1)]
    d2 = [abs(x[i + 1] - 2 * x[i] + x[i - 1]) for i in range(1, len(x) - 1)]
    jump = abs(x[0] - x[-1])
    bend = abs(x[0] - 2 * x[-1] + x[-2])
    return jump, pct(d1, 0.99), bend, pct(d2, 0.99), len(x)


def main():
    with open(os.path.join(ASSETS, "manifest.json")) as f:
        sounds = json.load(f)["sounds"]
    seen = {}
    for s in sounds:
        seen.setdefault(s["file"], s)
    levels = {s["name"]: rms_db(os.path.join(ASSETS, f)) for f, s in seen.items()}
    med = statistics.median(levels.values())
    bad = 0
    print("loudness (RMS dB), median %.2f" % med)
    for n, v in sorted(levels.items()):
        off = v - med
        flag = "  <-- more than 3 dB from the median" if abs(off) > 3 else ""
        bad += bool(flag)
        print("  %-34s %7.2f  (%+.2f)%s" % (n, v, off, flag))
    print("loop seams (step and slope change at the seam vs 99th percentile inside)")
    for f, s in seen.items():
        if not (s.get("music") or s["name"] in LOOPS):
            continue
        jump, j99, bend, b99, n = seam(os.path.join(ASSETS, f))
        # below -50 dBFS (about 100 of 32767) a step is inaudible under any game mix
        ok = jump <= max(j99, FLOOR) and bend <= max(b99, FLOOR)
        bad += not ok
        print("  %-34s %6.2f s  step %5d (p99 %5d)  slope %5d (p99 %5d)  %s" % (
            s["name"], n / 44100, jump, j99, bend, b99, "ok" if ok else "CLICK"))
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
