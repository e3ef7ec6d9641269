#!/usr/bin/env python3
"""Measures every sound of assets/manifest.json with sox and checks the music loops' seams.

  loudness: the RMS level (dB) of each file by `sox FILE -n stats`; any sound more than 3 dB
            from the median of all of them is reported.
  loops:    each looping file (the music tracks and the screenshake loop) is decoded by sox; the
            step from its last sample to its first, and the change of slope across the seam, must
            be no larger than the 90th percentile of the same quantities inside the file, or below
            -50 dBFS. A seam is smooth when it looks like the bulk of the track's own steps: the
            99th percentile of a track full of plucked attacks let a seam of 3,071 through where
            nine in ten steps stay under 2,100.
  unlike:   pairs of sounds a player must tell apart (the spike's dash and the coin's bell): their
            spectra, as energy in 24 bands from 100 Hz to 16 kHz, must differ (cosine similarity
            below 0.8), and one must be noisy (spectral flatness at least 0.05; a bell is far
            below 0.01) while the other stays three times more tonal: two bells would pass the
            band test and still sound alike.
Exit status 1 when any check fails.
"""
import array
import math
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
    return jump, pct(d1, 0.9), bend, pct(d2, 0.9), len(x)


UNLIKE = [("snd_enemy_spike_touch", "snd_coin_get")]


def fft(a):
    """Magnitudes of the real sequence `a` (length a power of two), iterative radix 2."""
    n = len(a)
    re, im = list(a), [0.0] * n
    j = 0
    for i in range(1, n):
        bit = n >> 1
        while j & bit:
            j ^= bit
            bit >>= 1
        j |= bit
        if i < j:
            re[i], re[j] = re[j], re[i]
    size = 2
    while size <= n:
        ang = -2 * math.pi / size
        wr, wi = math.cos(ang), math.sin(ang)
        for start in range(0, n, size):
            cr, ci = 1.0, 0.0
            for k in range(size // 2):
                a0, b0 = start + k, start + k + size // 2
                tr = re[b0] * cr - im[b0] * ci
                ti = re[b0] * ci + im[b0] * cr
                re[b0], im[b0] = re[a0] - tr, im[a0] - ti
                re[a0], im[a0] = re[a0] + tr, im[a0] + ti
                cr, ci = cr * wr - ci * wi, cr * wi + ci * wr
        size *= 2
    return [math.hypot(re[k], im[k]) for k in range(n // 2)]


def spectrum(path, n=16384):
    x = decode(path)[:n]
    mags = fft([v / 32768.0 for v in x] + [0.0] * (n - len(x)))
    hz = 44100 / n
    edges = [100 * (160 ** (k / 24)) for k in range(25)]  # 100 Hz .. 16 kHz
    bands = [sum(m * m for i, m in enumerate(mags) if lo <= i * hz < hi) for lo, hi in zip(edges, edges[1:])]
    power = [m * m + 1e-12 for m in mags[int(100 / hz):int(16000 / hz)]]
    flat = math.exp(sum(math.log(p) for p in power) / len(power)) / (sum(power) / len(power))
    return bands, flat


def unlike(a, b):
    (ba, fa), (bb, fb) = spectrum(a), spectrum(b)
    cos = sum(x * y for x, y in zip(ba, bb)) / math.sqrt(sum(x * x for x in ba) * sum(y * y for y in bb))
    return cos, fa, fb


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
    print("loop seams (step and slope change at the seam vs 90th percentile inside)")
    for f, s in seen.items():
        if not (s.get("music") or s["name"] in LOOPS):
            continue
        jump, j99, bend, b99, n = seam(os.path.join(ASSETS, f))
        # below -50 dBFS (about 100 of 32767) a step is inaudible under any game mix
        ok = jump <= max(j99, FLOOR) and bend <= max(b99, FLOOR)
        bad += not ok
        print("  %-34s %6.2f s  step %5d (p90 %5d)  slope %5d (p90 %5d)  %s" % (
            s["name"], n / 44100, jump, j99, bend, b99, "ok" if ok else "CLICK"))
    print("sounds that must differ (spectral similarity, flatness)")
    files = {s["name"]: os.path.join(ASSETS, s["file"]) for s in sounds}
    for a, b in UNLIKE:
        cos, fa, fb = unlike(files[a], files[b])
        ok = cos < 0.8 and max(fa, fb) >= 0.05 and max(fa, fb) >= 3 * min(fa, fb)
        bad += not ok
        print("  %s / %s  similarity %.2f  flatness %.4f / %.4f  %s" % (a, b, cos, fa, fb, "ok" if ok else "TOO ALIKE"))
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
