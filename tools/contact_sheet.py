#!/usr/bin/env python3
"""Renders contact sheets from the shipped sprite files (not from the generators).

  out/contact_characters.png  all 49 frames of spr_player: at 2x on black, at 1x on a white
                              column, and in greyscale as the shop shows locked ones (boosted)
  out/contact_sprites.png     every frame of every other sprite, on a dark backdrop, with its
                              origin marked and its collision rectangle outlined

Usage: contact_sheet.py [OUTDIR]   (default: out/ at the repository root)
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gfx import read_png, write_png  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")

# 3x5 digits and a few letters for labels
GLYPHS = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001010010010",
    "8": "111101111101111", "9": "111101111001111", " ": "000000000000000", "_": "000000000000111",
}


class Sheet:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = bytearray(bytes(bg) * (w * h))

    def put(self, x, y, c, a=255):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 3
            for k in range(3):
                self.px[i + k] = (c[k] * a + self.px[i + k] * (255 - a)) // 255

    def rect(self, x0, y0, x1, y1, c, a=255):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, c, a)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1):
            self.put(x, y0, c)
            self.put(x, y1 - 1, c)
        for y in range(y0, y1):
            self.put(x0, y, c)
            self.put(x1 - 1, y, c)

    def image(self, img, fx, fw, fh, x0, y0, scale=1, grey=False, alpha=1.0, boost=1.0):
        w, h, px = img
        for y in range(fh * scale):
            for x in range(fw * scale):
                sx, sy = fx * fw + x // scale, y // scale
                i = (sy * w + sx) * 4
                a = px[i + 3]
                if a == 0:
                    continue
                c = px[i:i + 3]
                if grey:
                    g = int(0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2])
                    c = (g, g, g)
                self.put(x0 + x, y0 + y, c, min(255, int(a * alpha * boost)))

    def text(self, x, y, s, c, scale=2):
        for n, ch in enumerate(s):
            g = GLYPHS.get(ch, GLYPHS[" "])
            for k, bit in enumerate(g):
                if bit == "1":
                    self.rect(x + n * 4 * scale + (k % 3) * scale, y + (k // 3) * scale,
                              x + n * 4 * scale + (k % 3 + 1) * scale, y + (k // 3 + 1) * scale, c)

    def save(self, path):
        rgba = bytearray()
        for i in range(0, len(self.px), 3):
            rgba += self.px[i:i + 3] + b"\xff"
        write_png(path, self.w, self.h, rgba)


def load_manifest():
    with open(os.path.join(ASSETS, "manifest.json")) as f:
        return json.load(f)


def characters(man, out):
    e = next(s for s in man["sprites"] if s["name"] == "spr_player")
    img = read_png(os.path.join(ASSETS, e["file"]))
    fw, fh = e["width"], e["height"]
    cols, cell = 7, 150
    rows = (e["frames"] + cols - 1) // cols
    sh = Sheet(cols * cell, rows * cell + 40 + 2 * (rows * 80), (0, 0, 0))
    for i in range(e["frames"]):
        x, y = (i % cols) * cell, (i // cols) * cell
        sh.image(img, i, fw, fh, x + (cell - 2 * fw) // 2, y + 8, 2)
        sh.text(x + 4, y + cell - 14, str(i), (160, 160, 160))
    # at play size on a white column and on black, then grey as the locked shop items
    y0 = rows * cell + 20
    for i in range(e["frames"]):
        x, y = (i % cols) * cell, y0 + (i // cols) * 80
        sh.rect(x + 4, y + 40, x + 74, y + 80, (255, 255, 255))
        sh.image(img, i, fw, fh, x + 8, y + 8)
        sh.image(img, i, fw, fh, x + 80, y + 8, grey=True)
    y0 += rows * 80 + 20
    for i in range(e["frames"]):
        x, y = (i % cols) * cell, y0 + (i // cols) * 80
        sh.image(img, i, fw, fh, x + 40, y + 8, grey=True, alpha=0.04, boost=12)
    sh.save(os.path.join(out, "contact_characters.png"))


def others(man, out):
    items = [s for s in man["sprites"] if s["name"] != "spr_player"]
    loaded = [(s, read_png(os.path.join(ASSETS, s["file"]))) for s in items]
    width = 1600
    x = y = 10
    row_h = 0
    places = []
    for s, img in loaded:
        scale = 1
        fw, fh = s["width"], s["height"]
        for f in range(s["frames"]):
            if x + fw + 10 > width:
                x, y = 10, y + row_h + 26
                row_h = 0
            places.append((s, img, f, x, y))
            x += fw * scale + 10
            row_h = max(row_h, fh)
        x += 20
    sh = Sheet(width, y + row_h + 30, (36, 38, 44))
    for s, img, f, x, y in places:
        fw, fh = s["width"], s["height"]
        sh.rect(x, y, x + fw, y + fh, (118, 118, 126))
        sh.image(img, f, fw, fh, x, y)
        m = s["mask"]
        sh.frame(x + int(m[0]), y + int(m[1]), x + int(m[2]), y + int(m[3]), (0, 200, 255))
        ox, oy = x + int(s["xorigin"]), y + int(s["yorigin"])
        sh.rect(ox - 2, oy, ox + 3, oy + 1, (255, 0, 255))
        sh.rect(ox, oy - 2, ox + 1, oy + 3, (255, 0, 255))
        if f == 0:
            sh.text(x, y + fh + 4, str(len(places) and items.index(s)), (150, 150, 150))
    sh.save(os.path.join(out, "contact_sprites.png"))
    with open(os.path.join(out, "contact_sprites.txt"), "w") as f:
        for n, s in enumerate(items):
            f.write("%d %s %dx%d x%d\n" % (n, s["name"], s["width"], s["height"], s["frames"]))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "out")
    os.makedirs(out, exist_ok=True)
    man = load_manifest()
    characters(man, out)
    others(man, out)
    print("wrote", out)


if __name__ == "__main__":
    main()
