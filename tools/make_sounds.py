#!/usr/bin/env python3
"""Synthesises every sound effect (16-bit PCM WAV), the screenshake enemy's loop and the five
environment music loops (OGG Vorbis, through oggenc), and writes the "sounds" list of
assets/manifest.json.

Usage: make_sounds.py [--no-music]
Fixed seeds and a fixed OGG stream serial make each run byte-identical. Every file is normalised to one RMS level (TARGET_DB) with a
soft limiter on the peaks, so effects and music sit at one loudness. Music loops are built by
wrapping every note's tail around the loop's end, so the last sample runs straight into the first.
"""
import array
import json
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
from multiprocessing import Pool

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
SR = 44100
TARGET_DB = -18.0
TAU = 2 * math.pi


def zeros(n):
    return array.array("d", bytes(8 * n))


def env_ad(i, n, attack, sr=SR):
    a = int(attack * sr)
    if i < a:
        return i / a
    return 1.0


def osc(kind, ph):
    if kind == "sine":
        return math.sin(ph)
    if kind == "tri":
        x = (ph / TAU) % 1.0
        return 4 * abs(x - 0.5) - 1
    if kind == "square":
        return 1.0 if (ph / TAU) % 1.0 < 0.5 else -1.0
    if kind == "saw":
        return 2 * ((ph / TAU) % 1.0) - 1
    raise ValueError(kind)


def lowpass(x, cutoff):
    out = zeros(len(x))
    a = 1 - math.exp(-TAU * cutoff / SR)
    y = 0.0
    for i, v in enumerate(x):
        y += a * (v - y)
        out[i] = y
    return out


def highpass(x, cutoff):
    lp = lowpass(x, cutoff)
    return array.array("d", (a - b for a, b in zip(x, lp)))


def bandpass(x, f0, q):
    w = TAU * f0 / SR
    alpha = math.sin(w) / (2 * q)
    b0, b2 = alpha, -alpha
    a0, a1, a2 = 1 + alpha, -2 * math.cos(w), 1 - alpha
    out = zeros(len(x))
    x1 = x2 = y1 = y2 = 0.0
    for i, v in enumerate(x):
        y = (b0 * v + b2 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1, y2, y1 = x1, v, y1, y
        out[i] = y
    return out


def sweep(f0, f1, dur, kind="sine", curve=1.0, decay=None, attack=0.003, vib=0.0):
    """A tone gliding from f0 to f1 (exponentially), with an attack and an exponential decay."""
    n = int(dur * SR)
    out = zeros(n)
    ph = 0.0
    for i in range(n):
        t = i / n
        f = f0 * (f1 / f0) ** (t ** curve)
        if vib:
            f *= 1 + vib * math.sin(TAU * 7 * i / SR)
        ph += TAU * f / SR
        e = env_ad(i, n, attack)
        e *= math.exp(-t * decay) if decay else (1 - t)
        out[i] = osc(kind, ph) * e
    return out


def noise(dur, seed, decay=6.0, attack=0.002):
    rng = random.Random(seed)
    n = int(dur * SR)
    out = zeros(n)
    for i in range(n):
        t = i / n
        out[i] = rng.uniform(-1, 1) * env_ad(i, n, attack) * math.exp(-t * decay)
    return out


def mix(*parts):
    n = max(len(p) for p, _ in parts)
    out = zeros(n)
    for p, g in parts:
        for i, v in enumerate(p):
            out[i] += v * g
    return out


def fade_out(x, seconds):
    n = min(len(x), int(seconds * SR))
    for k in range(n):
        x[len(x) - n + k] *= 1 - k / n
    return x


def rms_db(x):
    s = math.sqrt(sum(v * v for v in x) / max(1, len(x)))
    return 20 * math.log10(s) if s > 0 else -200.0


def normalise(x, target=TARGET_DB):
    """Brings x to the target RMS; peaks over -1 dBFS go through a soft knee. Iterates because the
    limiter itself lowers the RMS a little."""
    y = x
    for _ in range(6):
        g = 10 ** ((target - rms_db(y)) / 20)
        y = array.array("d", (_limit(v * g) for v in y))
        if abs(rms_db(y) - target) < 0.1:
            break
    return y


def _limit(v, knee=0.7, ceil=0.96):
    a = abs(v)
    if a <= knee:
        return v
    over = a - knee
    r = knee + (ceil - knee) * math.tanh(over / (ceil - knee))
    return math.copysign(r, v)


def write_wav(path, x):
    data = array.array("h", (max(-32767, min(32767, int(round(v * 32767)))) for v in x))
    if sys.byteorder != "little":
        data.byteswap()
    raw = data.tobytes()
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(raw)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, SR, SR * 2, 2, 16))
        f.write(b"data" + struct.pack("<I", len(raw)) + raw)


# ---------------------------------------------------------------- effects
def snd_player_jump():
    body = sweep(170, 480, 0.16, "sine", curve=0.6, decay=5)
    sub = sweep(110, 220, 0.10, "tri", decay=8)
    return mix((body, 0.8), (sub, 0.4))


def snd_coin_get():
    # Two bell notes (B5, E6) with partials kept under 7 kHz, so pitching it up to 3x stays clean.
    def bell(f, dur, delay):
        n = int((dur + delay) * SR)
        out = zeros(n)
        d0 = int(delay * SR)
        for i in range(n - d0):
            t = i / SR
            e = min(1.0, i / (0.002 * SR)) * math.exp(-t * 9)
            out[d0 + i] = e * (math.sin(TAU * f * t) + 0.35 * math.sin(TAU * 2 * f * t) * math.exp(-t * 12)
                               + 0.12 * math.sin(TAU * 2.76 * f * t) * math.exp(-t * 20))
        return out
    return mix((bell(987.8, 0.08, 0), 0.6), (bell(1318.5, 0.30, 0.065), 0.8))


def snd_player_die():
    fall = sweep(880, 70, 0.62, "square", curve=0.8, decay=2.5)
    fall = lowpass(fall, 2400)
    thud = sweep(140, 40, 0.3, "sine", decay=6)
    return mix((fall, 0.6), (thud, 0.6), (lowpass(noise(0.25, 3, 10), 1500), 0.3))


def snd_piece_hit():
    n = bandpass(noise(0.09, 11, 14), 1800, 1.2)
    k = sweep(420, 160, 0.08, "tri", decay=12)
    return mix((n, 1.4), (k, 0.5))


def snd_enemy_explosion_tic():
    t = sweep(2200, 2000, 0.05, "square", decay=16)
    return lowpass(mix((t, 0.6), (bandpass(noise(0.04, 5, 14), 4000, 2), 0.8)), 6000)


def snd_enemy_explosion_explosion():
    boom = sweep(120, 30, 0.9, "sine", curve=0.5, decay=4.5)
    n = lowpass(noise(0.9, 21, 4.5, 0.001), 1800)
    crack = highpass(noise(0.12, 22, 25), 2500)
    return fade_out(mix((boom, 0.9), (n, 1.2), (crack, 0.6)), 0.1)


def snd_enemy_laser():
    n = int(0.42 * SR)
    out = zeros(n)
    ph = mph = 0.0
    for i in range(n):
        t = i / n
        f = 1800 * (260 / 1800) ** (t ** 0.7)
        mph += TAU * 55 / SR
        ph += TAU * f * (1 + 0.25 * math.sin(mph)) / SR
        out[i] = (osc("saw", ph) * 0.6 + math.sin(ph * 0.5) * 0.4) * env_ad(i, n, 0.002) * (1 - t) ** 1.2
    return lowpass(out, 5000)


def snd_enemy_mover_move():
    n = noise(0.36, 31, 0.0, 0.08)
    out = zeros(len(n))
    for i in range(len(n)):
        t = i / len(n)
        out[i] = n[i] * math.sin(math.pi * t) ** 1.5
    hi = bandpass(out, 900, 0.8)
    tone = sweep(200, 420, 0.36, "tri", decay=2)
    return mix((hi, 1.6), (tone, 0.25))


def snd_enemy_shooter_shoot():
    p = sweep(1400, 380, 0.13, "square", curve=0.5, decay=10)
    return lowpass(mix((p, 0.7), (highpass(noise(0.03, 41, 40), 3000), 0.4)), 7000)


def snd_enemy_spike_touch():
    # A dash, nothing like the coin's bell: a rising whoosh of filtered noise under a low, buzzing
    # saw that climbs with it, ending in a dry scrape. Noisy and inharmonic where the coin is pure.
    dur = 0.3
    n = int(dur * SR)
    whoosh = zeros(n)
    src = noise(dur, 51, 0.0, 0.01)
    lo = 0.0
    for i in range(n):
        t = i / n
        c = 2 * math.sin(math.pi * (300 + 2200 * t ** 1.5) / SR)  # a rising one-pole cutoff
        lo += c * (src[i] - lo)
        whoosh[i] = lo * math.sin(math.pi * min(1.0, t * 1.2)) ** 0.8
    buzz = zeros(n)
    ph = 0.0
    for i in range(n):
        t = i / n
        ph += TAU * (160 + 260 * t) / SR
        buzz[i] = osc("saw", ph) * env_ad(i, n, 0.004) * (1 - t) ** 0.6
    scrape = highpass(noise(0.06, 52, 30), 2500)
    tail = zeros(n)
    d0 = n - len(scrape)
    for i, v in enumerate(scrape):
        tail[d0 + i] = v
    return mix((whoosh, 2.2), (lowpass(buzz, 1800), 0.45), (tail, 0.5))


def snd_gift_open_process():
    # A cardboard rattle: a few knocks with a little high noise.
    out = zeros(int(0.42 * SR))
    rng = random.Random(61)
    for k in range(5):
        at = int((k * 0.075 + rng.uniform(0, 0.015)) * SR)
        knock = mix((sweep(rng.uniform(180, 260), 90, 0.07, "tri", decay=25), 0.8),
                    (bandpass(noise(0.05, 62 + k, 30), 1300, 1.5), 1.2))
        for i, v in enumerate(knock):
            if at + i < len(out):
                out[at + i] += v * (1 - k * 0.1)
    return out


def snd_gift_open_finish():
    pop = mix((sweep(300, 60, 0.2, "sine", decay=12), 0.8), (lowpass(noise(0.15, 71, 20), 3000), 0.8))
    notes = [523.25, 659.25, 783.99, 1046.5]
    out = zeros(int(1.3 * SR))
    for i, v in enumerate(pop):
        out[i] += v
    for k, f in enumerate(notes):
        at = int((0.08 + k * 0.09) * SR)
        dur = 1.1 - k * 0.09
        for i in range(int(dur * SR)):
            if at + i >= len(out):
                break
            t = i / SR
            e = min(1, i / 80) * math.exp(-t * 3.5)
            out[at + i] += 0.35 * e * (math.sin(TAU * f * t) + 0.3 * math.sin(TAU * 2 * f * t) + 0.1 * math.sin(TAU * 3 * f * t))
    rng = random.Random(72)
    for k in range(14):  # sparkles
        at = int(rng.uniform(0.2, 1.0) * SR)
        f = rng.choice([2093, 2637, 3136, 2349])
        for i in range(int(0.12 * SR)):
            if at + i < len(out):
                t = i / SR
                out[at + i] += 0.12 * math.sin(TAU * f * t) * math.exp(-t * 30)
    return fade_out(out, 0.15)


def snd_enemy_screenshake():
    # A one-second rumble whose every part is periodic in the loop length: it loops seamlessly.
    n = SR
    out = zeros(n)
    rng = random.Random(81)
    parts = [(rng.randint(30, 70), rng.uniform(0, TAU), rng.uniform(0.2, 0.5)) for _ in range(10)]
    for i in range(n):
        t = i / n
        v = 0.0
        for cyc, ph, a in parts:
            v += a * math.sin(TAU * cyc * t + ph)
        am = 0.75 + 0.25 * math.sin(TAU * 6 * t)
        out[i] = v * am
    return out


EFFECTS = [
    snd_player_jump, snd_coin_get, snd_player_die, snd_piece_hit, snd_enemy_explosion_tic,
    snd_enemy_explosion_explosion, snd_enemy_laser, snd_enemy_mover_move, snd_enemy_shooter_shoot,
    snd_enemy_spike_touch, snd_gift_open_process, snd_gift_open_finish,
]


def trim_tail(x, floor=1e-4):
    n = len(x)
    while n > 1 and abs(x[n - 1]) < floor:
        n -= 1
    return x[:n]


def make_effect(fn):
    x = normalise(trim_tail(fn()))
    path = os.path.join(ASSETS, "sounds", fn.__name__ + ".wav")
    write_wav(path, x)
    return {"name": fn.__name__, "file": "sounds/" + fn.__name__ + ".wav", "seconds": round(len(x) / SR, 3),
            "music": False}


def encode_ogg(x, path, quality):
    # oggenc with a fixed stream serial: sox picks a new one each run, so a re-run rewrote every
    # OGG file although nothing in it had changed.
    with tempfile.TemporaryDirectory() as tmp:
        w = os.path.join(tmp, "a.wav")
        write_wav(w, x)
        subprocess.run(["oggenc", "--quiet", "--quality", str(quality), "--serial", "1", "--output", path, w],
                       check=True)


def make_shake_loop():
    x = normalise(snd_enemy_screenshake())
    encode_ogg(x, os.path.join(ASSETS, "sounds", "snd_enemy_screenshake.ogg"), 6)  # edges stay exact enough to loop
    return {"name": "snd_enemy_screenshake", "file": "sounds/snd_enemy_screenshake.ogg",
            "seconds": round(len(x) / SR, 3), "music": False}


def update_manifest(entries):
    path = os.path.join(ASSETS, "manifest.json")
    man = {"sprites": [], "fonts": [], "sounds": []}
    if os.path.exists(path):
        with open(path) as f:
            man.update(json.load(f))
    by = {e["name"]: e for e in man["sounds"]}
    for e in entries:
        by[e["name"]] = e
    man["sounds"] = [by[n] for n in sorted(by)]
    with open(path + ".tmp", "w") as f:
        json.dump(man, f, indent=1)
        f.write("\n")
    os.replace(path + ".tmp", path)


def main():
    os.makedirs(os.path.join(ASSETS, "sounds"), exist_ok=True)
    jobs = [("fx", f) for f in EFFECTS] + [("shake", None)]
    if "--no-music" not in sys.argv:
        import make_music
        jobs += [("music", k) for k in range(5)]
    with Pool(min(len(jobs), os.cpu_count() or 2)) as pool:
        entries = pool.map(_job, jobs, chunksize=1)
    flat = []
    for e in entries:
        flat += e if isinstance(e, list) else [e]
    for e in list(flat):
        if e["name"] == "snd_music_0":
            # the menu's demo stops the game music by this name: the classic track
            flat.append(dict(e, name="snd_music_ingame"))
    update_manifest(flat)
    print("wrote", len(flat), "sounds")


def _job(job):
    kind, arg = job
    if kind == "fx":
        return make_effect(arg)
    if kind == "shake":
        return make_shake_loop()
    import make_music
    return make_music.make_track(arg)


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    main()
