"""The five environment music loops, composed from seeded patterns and synthesised note by note.

0 upbeat chiptune, 1 driving and hot, 2 bouncy mallets and plucks, 3 airy and warm, 4 dreamy night
synths. A loop is a whole number of bars, at least 45 seconds. Every note (and every echo) is
added at its start modulo the loop length, so tails ring over the end into the start and the
loop has no seam. Called by make_sounds.py, which encodes the result as OGG Vorbis.
"""
import array
import math
import os
import random

from make_sounds import (ASSETS, SR, TAU, bandpass, encode_ogg, highpass, lowpass, normalise, zeros)

OGG_QUALITY = 2


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


# ---------------------------------------------------------------- instruments
def _env(n, attack, release, decay=0.0, sustain=1.0):
    a, r = max(1, int(attack * SR)), max(1, int(release * SR))
    out = zeros(n + r)
    for i in range(n + r):
        if i < a:
            e = i / a
        else:
            t = (i - a) / SR
            e = sustain + (1 - sustain) * math.exp(-t * decay) if decay else 1.0
        if i >= n:
            e *= 1 - (i - n) / r
        out[i] = e
    return out


def _onset(x, seconds=0.0015):
    """Fades a sound in over its first moment: a note that starts on a step clicks, at the loop's
    seam as anywhere else."""
    n = min(len(x), max(1, int(seconds * SR)))
    for i in range(n):
        x[i] *= i / n
    return x


def i_square(f, dur, duty=0.25):
    n = int(dur * SR)
    e = _env(n, 0.004, 0.03, 6, 0.55)
    # band-limited pulse: sum of harmonics up to 9 kHz
    hs = [(k, math.sin(math.pi * k * duty) / k) for k in range(1, int(9000 / f) + 1)]
    out = zeros(len(e))
    w = TAU * f / SR
    for i in range(len(e)):
        v = 0.0
        for k, a in hs:
            v += a * math.cos(w * k * i)
        out[i] = v * e[i] * 0.6
    return out


def i_tri(f, dur):
    n = int(dur * SR)
    e = _env(n, 0.004, 0.03, 3, 0.7)
    out = zeros(len(e))
    for i in range(len(e)):
        x = (f * i / SR) % 1.0
        out[i] = (4 * abs(x - 0.5) - 1) * e[i]
    return out


def i_saw(f, dur, cutoff=2500, sustain=0.6, decay=5):
    n = int(dur * SR)
    e = _env(n, 0.003, 0.04, decay, sustain)
    out = zeros(len(e))
    for i in range(len(e)):
        x = (f * i / SR) % 1.0
        x2 = (f * 1.006 * i / SR) % 1.0
        out[i] = (x + x2 - 1.0) * e[i]
    return lowpass(lowpass(out, cutoff), cutoff * 1.5)


def i_pad(f, dur, cutoff=1400):
    n = int(dur * SR)
    e = _env(n, min(0.4, dur / 3), 0.6)
    out = zeros(len(e))
    for i in range(len(e)):
        v = 0.0
        for d in (0.995, 1.0, 1.005):
            x = (f * d * i / SR) % 1.0
            v += 2 * x - 1
        out[i] = v * e[i] * 0.33
    return lowpass(lowpass(out, cutoff), cutoff)


def i_mallet(f, dur):
    n = int(max(dur, 0.5) * SR)
    out = zeros(n)
    for i in range(n):
        t = i / SR
        out[i] = (math.sin(TAU * f * t) * math.exp(-t * 7) + 0.35 * math.sin(TAU * 4 * f * t) * math.exp(-t * 28)
                  + 0.15 * math.sin(TAU * 9.2 * f * t) * math.exp(-t * 60)) * min(1, i / 30)
    return out


def i_pluck(f, dur, seed=1):
    n = int(max(dur, 0.6) * SR)
    p = max(2, int(SR / f))
    rng = random.Random(seed + p)
    buf = [rng.uniform(-1, 1) for _ in range(p)]
    out = zeros(n)
    for i in range(n):
        v = buf[i % p]
        nxt = buf[(i + 1) % p]
        buf[i % p] = 0.996 * 0.5 * (v + nxt)
        out[i] = v
    return lowpass(_onset(out), 5000)


def i_bell(f, dur):
    n = int(max(dur, 1.2) * SR)
    out = zeros(n)
    for i in range(n):
        t = i / SR
        out[i] = (math.sin(TAU * f * t) * math.exp(-t * 2.5) + 0.3 * math.sin(TAU * 2.0 * f * t) * math.exp(-t * 4)
                  + 0.12 * math.sin(TAU * 3.0 * f * t) * math.exp(-t * 7)) * min(1, i / 60)
    return out


def i_kick(f, dur):
    n = int(0.28 * SR)
    out = zeros(n)
    ph = 0.0
    for i in range(n):
        t = i / SR
        ph += TAU * (45 + 110 * math.exp(-t * 30)) / SR
        out[i] = math.sin(ph) * math.exp(-t * 11) * min(1, i / 20)
    return out


def i_snare(f, dur):
    rng = random.Random(5)
    n = int(0.2 * SR)
    nz = array.array("d", (rng.uniform(-1, 1) * math.exp(-i / SR * 22) for i in range(n)))
    nz = bandpass(nz, 2500, 0.7)
    for i in range(n):
        t = i / SR
        nz[i] = nz[i] * 1.6 + 0.5 * math.sin(TAU * 185 * t) * math.exp(-t * 30)
    return _onset(nz)


def i_hat(f, dur):
    rng = random.Random(9)
    n = int(0.06 * SR)
    nz = array.array("d", (rng.uniform(-1, 1) * math.exp(-i / SR * 70) for i in range(n)))
    return _onset(highpass(highpass(nz, 7000), 7000))


def i_shaker(f, dur):
    rng = random.Random(13)
    n = int(0.09 * SR)
    nz = array.array("d", (rng.uniform(-1, 1) * math.sin(math.pi * i / n) ** 2 for i in range(n)))
    return highpass(nz, 5000)


INSTR = {"square": i_square, "square50": lambda f, d: i_square(f, d, 0.5), "tri": i_tri, "saw": i_saw,
         "sawbass": lambda f, d: i_saw(f, d, 900, 0.7, 4), "pad": i_pad, "softpad": lambda f, d: i_pad(f, d, 700),
         "mallet": i_mallet, "pluck": i_pluck, "bell": i_bell, "kick": i_kick, "snare": i_snare, "hat": i_hat,
         "shaker": i_shaker}


class Track:
    def __init__(self, bpm, bars, beats=4):
        self.beat = 60.0 / bpm
        self.bars = bars
        self.beats = beats
        self.length = int(round(bars * beats * self.beat * SR))
        self.buf = zeros(self.length)
        self.cache = {}

    def note(self, beat, dur_beats, instr, n, gain, echo=None):
        f = midi(n) if n else 0
        key = (instr, round(f, 3), round(dur_beats, 4))
        if key not in self.cache:
            self.cache[key] = INSTR[instr](f or 100, dur_beats * self.beat)
        s = self.cache[key]
        taps = [(0.0, gain)]
        if echo:
            d, fb, cnt = echo
            taps += [(d * (k + 1), gain * fb ** (k + 1)) for k in range(cnt)]
        L = self.length
        buf = self.buf
        for off, g in taps:
            start = int(round((beat + off) * self.beat * SR)) % L
            for i, v in enumerate(s):
                buf[(start + i) % L] += v * g


# ---------------------------------------------------------------- composition
def chord_tones(root, quality):
    return [root + k for k in {"maj": (0, 4, 7), "min": (0, 3, 7), "min7": (0, 3, 7, 10), "maj7": (0, 4, 7, 11),
                               "sus": (0, 5, 7), "add9": (0, 4, 7, 14), "min9": (0, 3, 7, 10, 14),
                               "dom": (0, 4, 7, 10)}[quality]]


def melody(rng, scale, chords, bars, beats, rhythm_choices, lo, hi, rest=0.15):
    """A phrase-structured melody: phrases of 4 bars, the second statement varies the first."""
    notes = []
    phrase = []
    pos = (lo + hi) // 2
    for bar in range(4):
        r = rng.choice(rhythm_choices)
        t = 0.0
        for d in r:
            if rng.random() > rest:
                root, q = chords[bar % len(chords)]
                cand = [n for n in range(lo, hi + 1) if n % 12 in scale]
                tones = [n for n in cand if (n - root) % 12 in [(x - root) % 12 for x in chord_tones(root, q)]]
                pool = tones if t == 0 or rng.random() < 0.5 else cand
                pos = min(pool, key=lambda n: abs(n - pos) + rng.uniform(0, 5))
                phrase.append((bar * beats + t, d, pos))
            t += d
    for rep in range(bars // 4):
        for b, d, n in phrase:
            if rep % 4 == 3 and b >= 8 and rng.random() < 0.5:
                n2 = n + rng.choice([-2, 2, 3, -3])
                n = n2 if n2 % 12 in scale else n
            notes.append((rep * 4 * beats + b, d, n))
    return notes


def compose(env):
    rng = random.Random(1000 + env)
    if env == 0:   # upbeat chiptune, C major
        t = Track(140, 28)
        chords = [(48, "maj"), (45, "min"), (41, "maj"), (43, "maj")]
        scale = {0, 2, 4, 5, 7, 9, 11}
        for bar in range(t.bars):
            root, q = chords[bar % 4]
            for k in range(8):
                t.note(bar * 4 + k * 0.5, 0.45, "tri", root - 12 + (12 if k % 2 else 0), 0.55)
            ct = chord_tones(root + 24, q)
            for k in range(8):
                t.note(bar * 4 + k * 0.5, 0.25, "square50", ct[k % 3], 0.07)
            for b in range(4):
                t.note(bar * 4 + b, 1, "kick", 0, 0.8)
                t.note(bar * 4 + b + 0.5, 0.1, "hat", 0, 0.25)
            t.note(bar * 4 + 1, 1, "snare", 0, 0.35)
            t.note(bar * 4 + 3, 1, "snare", 0, 0.35)
        mel = melody(rng, scale, chords, t.bars, 4, [[0.5] * 8, [1, 0.5, 0.5, 1, 1], [0.5, 0.5, 1, 0.5, 0.5, 1],
                                                     [1.5, 0.5, 1, 1]], 67, 84)
        for b, d, n in mel:
            if b >= 16:   # the lead enters after four bars
                t.note(b, d * 0.9, "square", n, 0.2)
        for b, d, n in mel[:]:
            if b < 16:
                t.note(b + t.bars * 4 - 16, d * 0.9, "square", n - 12, 0.1)
    elif env == 1:  # driving and hot, E phrygian dominant
        t = Track(150, 30)
        chords = [(40, "min"), (41, "maj"), (40, "min"), (38, "maj")]
        scale = {4, 5, 8, 9, 11, 0, 2}
        for bar in range(t.bars):
            root, q = chords[bar % 4]
            for k in range(16):
                t.note(bar * 4 + k * 0.25, 0.22, "sawbass", root - 12 if k % 4 else root - 12, 0.45)
            for b in range(4):
                t.note(bar * 4 + b, 1, "kick", 0, 0.9)
                for h in (0.25, 0.5, 0.75):
                    t.note(bar * 4 + b + h, 0.1, "hat", 0, 0.18 if h != 0.5 else 0.3)
            t.note(bar * 4 + 1, 1, "snare", 0, 0.45)
            t.note(bar * 4 + 3, 1, "snare", 0, 0.45)
            if bar % 2 == 1:
                t.note(bar * 4 + 3.75, 1, "snare", 0, 0.25)
            for k, n in enumerate(chord_tones(root + 24, q)):
                t.note(bar * 4, 3.8, "saw", n, 0.06)
        for b, d, n in melody(rng, scale, chords, t.bars, 4, [[0.5] * 8, [0.75, 0.75, 0.5, 1, 1],
                                                               [0.25, 0.25, 0.5, 1, 0.5, 0.5, 1]], 64, 81):
            if b >= 8:
                t.note(b, d * 0.85, "saw", n, 0.18)
    elif env == 2:  # bouncy mallets and plucks, F major
        t = Track(116, 24)
        chords = [(53, "maj"), (50, "min"), (46, "maj"), (48, "dom")]
        scale = {5, 7, 9, 10, 0, 2, 4}
        for bar in range(t.bars):
            root, q = chords[bar % 4]
            for k, off in enumerate((0, 1.5, 2, 3)):
                t.note(bar * 4 + off, 0.5, "pluck", root - 12 + (7 if k == 2 else 0), 0.5)
            ct = chord_tones(root + 12, q)
            for k, off in enumerate((0.5, 1, 2.5, 3.5)):
                t.note(bar * 4 + off, 0.5, "pluck", ct[k % len(ct)], 0.25)
            for b in range(4):
                t.note(bar * 4 + b, 1, "kick", 0, 0.6 if b % 2 == 0 else 0.3)
                t.note(bar * 4 + b + 0.5, 0.1, "shaker", 0, 0.3)
                t.note(bar * 4 + b + 0.25, 0.1, "shaker", 0, 0.12)
            t.note(bar * 4 + 1, 1, "snare", 0, 0.2)
            t.note(bar * 4 + 3, 1, "snare", 0, 0.2)
        for b, d, n in melody(rng, scale, chords, t.bars, 4, [[0.5, 0.5, 1, 0.5, 0.5, 1], [1, 1, 0.5, 0.5, 1],
                                                               [0.5] * 8, [0.75, 0.25, 1, 1, 1]], 65, 84, rest=0.2):
            t.note(b, d, "mallet", n, 0.3, echo=(0.75, 0.3, 1))
    elif env == 3:  # airy and warm, D major, slow pads and a bell line
        t = Track(88, 18)
        chords = [(50, "add9"), (55, "maj7"), (47, "min7"), (55, "add9")]
        scale = {2, 4, 6, 7, 9, 11, 1}
        for bar in range(t.bars):
            root, q = chords[bar % 4]
            for n in chord_tones(root + 12, q):
                t.note(bar * 4, 4.2, "softpad", n, 0.14)
            t.note(bar * 4, 2.5, "tri", root - 12, 0.35)
            t.note(bar * 4 + 2.5, 1.4, "tri", root - 12 + 7, 0.25)
            for b in range(4):
                t.note(bar * 4 + b + 0.5, 0.1, "shaker", 0, 0.12)
            t.note(bar * 4, 1, "kick", 0, 0.35)
            t.note(bar * 4 + 2.5, 1, "kick", 0, 0.2)
        for b, d, n in melody(rng, scale, chords, t.bars - 2, 4, [[2, 1, 1], [1.5, 0.5, 2], [1, 1, 2], [3, 1]],
                              69, 86, rest=0.25):
            if b >= 8:
                t.note(b, d, "bell", n, 0.22, echo=(1.5, 0.35, 2))
    else:  # dreamy night synths, A minor 9ths with an echoing arpeggio
        t = Track(96, 20)
        chords = [(45, "min9"), (41, "maj7"), (48, "maj7"), (43, "add9")]
        scale = {9, 11, 0, 2, 4, 5, 7}
        for bar in range(t.bars):
            root, q = chords[bar % 4]
            ct = chord_tones(root + 12, q)
            for n in ct[:4]:
                t.note(bar * 4, 4.1, "pad", n, 0.1)
            t.note(bar * 4, 3.8, "sawbass", root - 12, 0.3)
            arp = ct + [ct[1] + 12, ct[2] + 12]
            for k in range(8):
                t.note(bar * 4 + k * 0.5, 0.4, "square50", arp[(k * 3) % len(arp)] + 12, 0.06, echo=(0.75, 0.4, 2))
            t.note(bar * 4, 1, "kick", 0, 0.5)
            t.note(bar * 4 + 2, 1, "kick", 0, 0.5)
            t.note(bar * 4 + 1, 1, "snare", 0, 0.15)
            t.note(bar * 4 + 3, 1, "snare", 0, 0.15)
            for b in range(8):
                t.note(bar * 4 + b * 0.5 + 0.25, 0.1, "hat", 0, 0.08)
        for b, d, n in melody(rng, scale, chords, t.bars, 4, [[2, 2], [1.5, 0.5, 2], [3, 1], [1, 1, 2]],
                              64, 81, rest=0.3):
            if b >= 16:
                t.note(b, d, "bell", n, 0.18, echo=(1.5, 0.4, 2))
    return t


def make_track(env):
    t = compose(env)
    x = normalise(t.buf)
    name = "snd_music_%d" % env
    encode_ogg(x, os.path.join(ASSETS, "sounds", name + ".ogg"), OGG_QUALITY)
    return {"name": name, "file": "sounds/" + name + ".ogg", "seconds": round(t.length / SR, 3), "music": True}
