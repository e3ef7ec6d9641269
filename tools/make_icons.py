#!/usr/bin/env python3
"""The program's icon at the desktop's sizes: Zog, the game's first character, drawn from the same
shapes as its sprite (tools/characters.py) at each size rather than scaled, on the dark square of
the water it bounces above.

  tools/make_icons.py   writes packaging/icons/<size>/zogbim.png and packaging/windows/zogbim.ico
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gfx import Canvas, Shape, rect, write_png  # noqa: E402
import characters  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]
BACKDROP = (24, 28, 44)


def scaled(shape, k):
    d = shape.d
    x0, y0, x1, y1 = shape.box
    return Shape(lambda x, y: d(x / k, y / k) * k, (x0 * k, y0 * k, x1 * k, y1 * k))


def icon(size):
    k = size / 64.0
    c = Canvas(size, size)
    c.fill(scaled(rect(0, 0, 64, 64, 12), k), BACKDROP)
    ch = characters.CHARACTERS[1][1]()  # Zog
    for s, col, outlined in ch.layers:
        if outlined:
            c.fill(scaled(s.grow(characters.RIM), k), characters.OUT)
    for s, col, _ in ch.layers:
        c.fill(scaled(s, k), col)
    return c


def main():
    pngs = {}
    for size in SIZES:
        folder = os.path.join(ROOT, "packaging", "icons", str(size))
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "zogbim.png")
        write_png(path, size, size, icon(size).bytes_rgba())
        with open(path, "rb") as f:
            pngs[size] = f.read()
    # A Windows icon file holding PNG images, which Windows Vista and later read.
    sizes = [s for s in SIZES if s <= 256]
    offset = 6 + 16 * len(sizes)
    head, body = struct.pack("<HHH", 0, 1, len(sizes)), b""
    for s in sizes:
        data = pngs[s]
        head += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(data), offset + len(body))
        body += data
    with open(os.path.join(ROOT, "packaging", "windows", "zogbim.ico"), "wb") as f:
        f.write(head + body)


if __name__ == "__main__":
    main()
