"""Tiny vector rasteriser for the sprite generators (standard library only).

Shapes are signed-distance functions (negative inside) with a bounding box; filling one gives
analytic one-pixel anti-aliasing, so every edge is crisp and line weights stay exact. Canvases
hold straight RGBA floats and are written as 8-bit PNG strips.

Builders draw in the sprite's own 1x coordinates. A canvas made while SCALE is 2 holds twice the
pixels each way and evaluates every shape at its own pixel centres, so the 2x set is the same
drawing at double resolution (edges still one of its pixels soft), not an enlargement.
"""
import math
import struct
import zlib

SCALE = 1   # pixels per sprite pixel of the canvases made now (see set_scale)


def set_scale(k):
    global SCALE
    SCALE = k


class Shape:
    __slots__ = ("d", "box")

    def __init__(self, d, box):
        self.d = d          # d(x, y) -> signed distance in pixels
        self.box = box      # (x0, y0, x1, y1), may be loose

    def grow(self, r):
        """The shape inflated by r pixels (negative r shrinks it): outlines and rims."""
        d = self.d
        x0, y0, x1, y1 = self.box
        return Shape(lambda x, y: d(x, y) - r, (x0 - r, y0 - r, x1 + r, y1 + r))

    def __or__(self, o):
        a, b = self.d, o.d
        return Shape(lambda x, y: min(a(x, y), b(x, y)), _ubox(self.box, o.box))

    def __sub__(self, o):
        a, b = self.d, o.d
        return Shape(lambda x, y: max(a(x, y), -b(x, y)), self.box)

    def __and__(self, o):
        a, b = self.d, o.d
        return Shape(lambda x, y: max(a(x, y), b(x, y)), self.box)

    def stroke(self, w):
        """The outline of the shape, w pixels wide, centred on its edge."""
        d = self.d
        h = w / 2.0
        x0, y0, x1, y1 = self.box
        return Shape(lambda x, y: abs(d(x, y)) - h, (x0 - h, y0 - h, x1 + h, y1 + h))

    def rotate(self, cx, cy, deg):
        d = self.d
        c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
        x0, y0, x1, y1 = self.box
        r = max(math.hypot(x0 - cx, y0 - cy), math.hypot(x1 - cx, y1 - cy),
                math.hypot(x0 - cx, y1 - cy), math.hypot(x1 - cx, y0 - cy))

        def f(x, y):
            dx, dy = x - cx, y - cy
            return d(cx + c * dx + s * dy, cy - s * dx + c * dy)
        return Shape(f, (cx - r, cy - r, cx + r, cy + r))

    def move(self, ox, oy):
        d = self.d
        x0, y0, x1, y1 = self.box
        return Shape(lambda x, y: d(x - ox, y - oy), (x0 + ox, y0 + oy, x1 + ox, y1 + oy))

    def mirror_x(self, cx):
        """The shape together with its mirror image about the vertical line x = cx."""
        d = self.d
        x0, y0, x1, y1 = self.box
        return Shape(lambda x, y: min(d(x, y), d(2 * cx - x, y)),
                     (min(x0, 2 * cx - x1), y0, max(x1, 2 * cx - x0), y1))


def _ubox(a, b):
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def ellipse(cx, cy, rx, ry):
    m = min(rx, ry)

    def f(x, y):
        dx, dy = (x - cx) / rx, (y - cy) / ry
        k = math.hypot(dx, dy)
        if k == 0:
            return -m
        # first-order distance: value over gradient length
        g = math.hypot(dx / rx, dy / ry)
        return (k - 1) * k / g if g else -m
    return Shape(f, (cx - rx, cy - ry, cx + rx, cy + ry))


def rect(x0, y0, x1, y1, r=0.0):
    """Axis-aligned rectangle with corner radius r."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hw, hh = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def f(x, y):
        qx, qy = abs(x - cx) - hw, abs(y - cy) - hh
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return Shape(f, (x0, y0, x1, y1))


def box(cx, cy, w, h, r=0.0, angle=0.0):
    s = rect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, r)
    return s.rotate(cx, cy, angle) if angle else s


def seg(x1, y1, x2, y2, w):
    """A line segment with round caps, w pixels thick."""
    h = w / 2.0
    dx, dy = x2 - x1, y2 - y1
    ll = dx * dx + dy * dy or 1e-9

    def f(x, y):
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / ll))
        return math.hypot(x - x1 - t * dx, y - y1 - t * dy) - h
    return Shape(f, (min(x1, x2) - h, min(y1, y2) - h, max(x1, x2) + h, max(y1, y2) + h))


def polyline(pts, w):
    s = seg(*pts[0], *pts[1], w)
    for a, b in zip(pts[1:], pts[2:]):
        s = s | seg(*a, *b, w)
    return s


def poly(pts):
    """A filled polygon (any simple polygon), by edge distance and crossing parity."""
    n = len(pts)
    edges = [(pts[i][0], pts[i][1], pts[(i + 1) % n][0], pts[(i + 1) % n][1]) for i in range(n)]
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]

    def f(x, y):
        best = 1e9
        inside = False
        for ax, ay, bx, by in edges:
            ex, ey = bx - ax, by - ay
            ll = ex * ex + ey * ey or 1e-9
            t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / ll))
            dd = (x - ax - t * ex) ** 2 + (y - ay - t * ey) ** 2
            if dd < best:
                best = dd
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (ey or 1e-9):
                inside = not inside
        d = math.sqrt(best)
        return -d if inside else d
    return Shape(f, (min(xs), min(ys), max(xs), max(ys)))


def star(cx, cy, r_out, r_in, points, rot=-90.0):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return poly(pts)


def regular(cx, cy, r, n, rot=-90.0):
    return poly([(cx + r * math.cos(math.radians(rot + i * 360.0 / n)),
                  cy + r * math.sin(math.radians(rot + i * 360.0 / n))) for i in range(n)])


def arc(cx, cy, r, a0, a1, w, steps=24):
    """An arc stroke from angle a0 to a1 (degrees, y down so positive turns clockwise on screen)."""
    pts = [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
            cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]
    return polyline(pts, w)


def rgb(h):
    if isinstance(h, tuple):
        return h if len(h) == 4 else (h[0], h[1], h[2], 255)
    h = h.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), 255 if len(h) < 8 else int(h[6:8], 16))


def shade(c, k):
    """c darkened (k < 1) or lightened towards white (k > 1)."""
    c = rgb(c)
    if k <= 1:
        return (int(c[0] * k), int(c[1] * k), int(c[2] * k), c[3])
    t = k - 1
    return (int(c[0] + (255 - c[0]) * t), int(c[1] + (255 - c[1]) * t), int(c[2] + (255 - c[2]) * t), c[3])


class Canvas:
    def __init__(self, w, h):
        self.scale = k = SCALE
        self.w, self.h = w * k, h * k   # in the canvas's own pixels
        self.px = [0.0] * (self.w * self.h * 4)   # straight alpha, channels 0..1

    def _span(self, box):
        """The canvas pixels a shape's box (in sprite pixels) may touch, with one pixel to spare."""
        k = self.scale
        x0, y0, x1, y1 = box
        return (max(0, int(math.floor(x0 * k - 1))), max(0, int(math.floor(y0 * k - 1))),
                min(self.w, int(math.ceil(x1 * k + 1))), min(self.h, int(math.ceil(y1 * k + 1))))

    def fill(self, shape, color, alpha=1.0, clip=None):
        c = rgb(color)
        r, g, b = c[0] / 255.0, c[1] / 255.0, c[2] / 255.0
        a0 = alpha * c[3] / 255.0
        ix0, iy0, ix1, iy1 = self._span(shape.box)
        d = shape.d
        cd = clip.d if clip is not None else None
        px = self.px
        sc = self.scale   # distances come in sprite pixels; coverage is per canvas pixel
        for y in range(iy0, iy1):
            fy = (y + 0.5) / sc
            row = y * self.w
            for x in range(ix0, ix1):
                fx = (x + 0.5) / sc
                dist = d(fx, fy) * sc
                if dist >= 0.5:
                    continue
                if cd is not None:
                    dist = max(dist, cd(fx, fy) * sc)
                    if dist >= 0.5:
                        continue
                cov = 0.5 - dist
                if cov > 1:
                    cov = 1.0
                sa = cov * a0
                i = (row + x) * 4
                da = px[i + 3]
                oa = sa + da * (1 - sa)
                if oa <= 0:
                    continue
                k = da * (1 - sa)
                px[i] = (r * sa + px[i] * k) / oa
                px[i + 1] = (g * sa + px[i + 1] * k) / oa
                px[i + 2] = (b * sa + px[i + 2] * k) / oa
                px[i + 3] = oa

    def erase(self, shape):
        """Cuts the shape out of what is drawn (alpha goes to 0): holes that show the backdrop."""
        ix0, iy0, ix1, iy1 = self._span(shape.box)
        d = shape.d
        k = self.scale
        for y in range(iy0, iy1):
            for x in range(ix0, ix1):
                dist = d((x + 0.5) / k, (y + 0.5) / k) * k
                if dist >= 0.5:
                    continue
                cov = min(1.0, 0.5 - dist)
                self.px[(y * self.w + x) * 4 + 3] *= (1 - cov)

    def blit(self, other, ox, oy):
        """Draws another canvas of the same scale over this one at an offset in whole sprite pixels."""
        assert other.scale == self.scale
        ox, oy = ox * self.scale, oy * self.scale
        for y in range(other.h):
            ty = y + oy
            if not 0 <= ty < self.h:
                continue
            for x in range(other.w):
                tx = x + ox
                if not 0 <= tx < self.w:
                    continue
                j = (y * other.w + x) * 4
                sa = other.px[j + 3]
                if sa <= 0:
                    continue
                i = (ty * self.w + tx) * 4
                da = self.px[i + 3]
                oa = sa + da * (1 - sa)
                k = da * (1 - sa)
                for c in range(3):
                    self.px[i + c] = (other.px[j + c] * sa + self.px[i + c] * k) / oa
                self.px[i + 3] = oa

    def bytes_rgba(self):
        out = bytearray(self.w * self.h * 4)
        for i, v in enumerate(self.px):
            out[i] = max(0, min(255, int(v * 255 + 0.5)))
        return out


def strip(frames):
    """Joins equally sized canvases side by side into one canvas."""
    w, h = frames[0].w, frames[0].h
    k = frames[0].scale
    assert all(f.scale == k for f in frames)
    out = Canvas.__new__(Canvas)
    out.scale, out.w, out.h = k, w * len(frames), h
    out.px = [0.0] * (out.w * h * 4)
    for n, f in enumerate(frames):
        for y in range(h):
            src = y * w * 4
            dst = (y * out.w + n * w) * 4
            out.px[dst:dst + w * 4] = f.px[src:src + w * 4]
    return out


def write_png(path, w, h, rgba):
    raw = bytearray()
    stride = w * 4
    for y in range(h):
        raw.append(0)
        raw += rgba[y * stride:(y + 1) * stride]

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def read_png(path):
    """Reads an 8-bit RGBA or RGB non-interlaced PNG (what the generators write)."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat = 8, b""
    w = h = ctype = 0
    while pos < len(data):
        n = struct.unpack(">I", data[pos:pos + 4])[0]
        tag = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + n]
        if tag == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype in (2, 6), path
        elif tag == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(idat)
    stride = w * bpp
    out = bytearray(w * h * 4)
    prev = bytearray(stride)
    p = 0
    for y in range(h):
        ft = raw[p]
        line = bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ft == 1:
                line[i] = (line[i] + a) & 255
            elif ft == 2:
                line[i] = (line[i] + b) & 255
            elif ft == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ft == 4:
                pp = a + b - c
                pa, pb, pc = abs(pp - a), abs(pp - b), abs(pp - c)
                pr = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pr) & 255
        for x in range(w):
            o = (y * w + x) * 4
            out[o:o + bpp] = line[x * bpp:(x + 1) * bpp]
            if bpp == 3:
                out[o + 3] = 255
        prev = line
    return w, h, out


def multipoly(contours):
    """Filled outline of several contours by the even-odd rule (glyphs with holes)."""
    edges = []
    xs, ys = [], []
    for pts in contours:
        n = len(pts)
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % n]
            edges.append((ax, ay, bx - ax, by - ay))
            xs.append(ax)
            ys.append(ay)
    if not edges:
        return Shape(lambda x, y: 1e9, (0, 0, 0, 0))

    def f(x, y):
        best = 1e18
        inside = False
        for ax, ay, ex, ey in edges:
            ll = ex * ex + ey * ey or 1e-9
            t = ((x - ax) * ex + (y - ay) * ey) / ll
            t = 0.0 if t < 0 else (1.0 if t > 1 else t)
            dx, dy = x - ax - t * ex, y - ay - t * ey
            dd = dx * dx + dy * dy
            if dd < best:
                best = dd
            if (ay > y) != (ay + ey > y) and x < ax + (y - ay) * ex / (ey or 1e-9):
                inside = not inside
        d = math.sqrt(best)
        return -d if inside else d
    return Shape(f, (min(xs), min(ys), max(xs), max(ys)))


class Font:
    """Reads the simple quadratic glyphs of a TrueType file (enough for Latin labels)."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = data = f.read()
        n = struct.unpack(">H", data[4:6])[0]
        self.tables = {}
        for i in range(n):
            tag, _, off, ln = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
            self.tables[tag.decode()] = (off, ln)
        h = self.tables["head"][0]
        self.upem = struct.unpack(">H", data[h + 18:h + 20])[0]
        self.loca_long = struct.unpack(">h", data[h + 50:h + 52])[0] == 1
        hh = self.tables["hhea"][0]
        self.ascent, self.descent = struct.unpack(">hh", data[hh + 4:hh + 8])
        self.nhm = struct.unpack(">H", data[hh + 34:hh + 36])[0]
        self.cmap = self._cmap()

    def _cmap(self):
        d = self.data
        c = self.tables["cmap"][0]
        n = struct.unpack(">H", d[c + 2:c + 4])[0]
        for i in range(n):
            pid, eid, off = struct.unpack(">HHI", d[c + 4 + 8 * i:c + 12 + 8 * i])
            o = c + off
            if struct.unpack(">H", d[o:o + 2])[0] == 4 and pid in (0, 3):
                segx2 = struct.unpack(">H", d[o + 6:o + 8])[0]
                seg = segx2 // 2
                ends = struct.unpack(">%dH" % seg, d[o + 14:o + 14 + segx2])
                starts = struct.unpack(">%dH" % seg, d[o + 16 + segx2:o + 16 + 2 * segx2])
                deltas = struct.unpack(">%dh" % seg, d[o + 16 + 2 * segx2:o + 16 + 3 * segx2])
                ro = o + 16 + 3 * segx2
                ranges = struct.unpack(">%dH" % seg, d[ro:ro + segx2])
                m = {}
                for k in range(seg):
                    for ch in range(starts[k], min(ends[k], 0x17F) + 1):
                        if ranges[k] == 0:
                            g = (ch + deltas[k]) & 0xFFFF
                        else:
                            a = ro + 2 * k + ranges[k] + 2 * (ch - starts[k])
                            g = struct.unpack(">H", d[a:a + 2])[0]
                            if g:
                                g = (g + deltas[k]) & 0xFFFF
                        m[ch] = g
                return m
        return {}

    def advance(self, g):
        d = self.data
        o = self.tables["hmtx"][0] + 4 * min(g, self.nhm - 1)
        return struct.unpack(">H", d[o:o + 2])[0]

    def contours(self, g):
        d = self.data
        lo = self.tables["loca"][0]
        if self.loca_long:
            a, b = struct.unpack(">II", d[lo + 4 * g:lo + 4 * g + 8])
        else:
            a, b = struct.unpack(">HH", d[lo + 2 * g:lo + 2 * g + 4])
            a, b = a * 2, b * 2
        if a == b:
            return []
        o = self.tables["glyf"][0] + a
        nc = struct.unpack(">h", d[o:o + 2])[0]
        if nc < 0:
            return self._composite(o + 10)
        ends = struct.unpack(">%dH" % nc, d[o + 10:o + 10 + 2 * nc])
        p = o + 10 + 2 * nc
        il = struct.unpack(">H", d[p:p + 2])[0]
        p += 2 + il
        npts = ends[-1] + 1
        flags = []
        while len(flags) < npts:
            fl = d[p]
            p += 1
            flags.append(fl)
            if fl & 8:
                r = d[p]
                p += 1
                flags += [fl] * r
        coords = []
        for short, same in ((2, 16), (4, 32)):
            v, vals = 0, []
            for fl in flags:
                if fl & short:
                    dv = d[p]
                    p += 1
                    v += dv if fl & same else -dv
                elif not fl & same:
                    v += struct.unpack(">h", d[p:p + 2])[0]
                    p += 2
                vals.append(v)
            coords.append(vals)
        pts = list(zip(coords[0], coords[1], [f & 1 for f in flags]))
        out, s = [], 0
        for e in ends:
            out.append(self._flatten(pts[s:e + 1]))
            s = e + 1
        return out

    def _composite(self, p):
        d = self.data
        out = []
        while True:
            fl, g = struct.unpack(">HH", d[p:p + 4])
            p += 4
            if fl & 1:
                dx, dy = struct.unpack(">hh", d[p:p + 4])
                p += 4
            else:
                dx, dy = struct.unpack(">bb", d[p:p + 2])
                p += 2
            if fl & 8:
                p += 2
            elif fl & 0x40:
                p += 4
            elif fl & 0x80:
                p += 8
            for c in self.contours(g):
                out.append([(x + dx, y + dy) for x, y in c])
            if not fl & 0x20:
                return out

    @staticmethod
    def _flatten(pts):
        if not pts:
            return []
        # start from an on-curve point (or the midpoint of the first two off-curve points)
        if not pts[0][2]:
            if pts[-1][2]:
                pts = [pts[-1]] + pts[:-1]
            else:
                m = ((pts[0][0] + pts[-1][0]) / 2, (pts[0][1] + pts[-1][1]) / 2, 1)
                pts = [m] + pts
        out = [(pts[0][0], pts[0][1])]
        n = len(pts)
        i = 1
        cur = pts[0]
        while i <= n:
            p = pts[i % n]
            if p[2]:
                out.append((p[0], p[1]))
                cur = p
                i += 1
            else:
                q = pts[(i + 1) % n]
                end = q if q[2] else ((p[0] + q[0]) / 2, (p[1] + q[1]) / 2, 1)
                for k in range(1, 6):
                    t = k / 5
                    out.append(((1 - t) ** 2 * cur[0] + 2 * (1 - t) * t * p[0] + t * t * end[0],
                                (1 - t) ** 2 * cur[1] + 2 * (1 - t) * t * p[1] + t * t * end[1]))
                cur = end
                i += 2 if q[2] else 1
        return out[:-1]

    def text(self, s, size, x, y, align="center", tracking=0.0):
        """The text as one shape; size is the cap-to-baseline scale in pixels per em, y the
        vertical centre of capitals."""
        k = size / self.upem
        gl = [self.cmap.get(ord(ch), 0) for ch in s]
        width = sum(self.advance(g) for g in gl) * k + tracking * (len(s) - 1)
        cx = x - (width / 2 if align == "center" else (width if align == "right" else 0))
        cap = 0.714 * size
        base = y + cap / 2
        contours = []
        for g in gl:
            for c in self.contours(g):
                contours.append([(cx + px * k, base - py * k) for px, py in c])
            cx += self.advance(g) * k + tracking
        return multipoly(contours)
