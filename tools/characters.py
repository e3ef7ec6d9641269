"""The 49 frames of the character sprite: 0 is "Random", 1-48 the playable characters.

Each character sits on the 64-pixel square: a body, a face with eyes of at least 8 pixels and
one accessory that gives it its own silhouette. One dark 3-pixel rim runs around every
character's whole silhouette, so they read on black water and on white columns alike.
Characters of an environment share its palette: 0 classic white, 1 lava, 2 lagoon, 3 dunes,
4 night and candy.
"""
import math

from gfx import Canvas, arc, box, circle, ellipse, poly, polyline, rect, seg, shade, star

OUT = (26, 22, 30)
RIM = 3.0
WHITE = (246, 246, 246)
PALE = (214, 216, 222)
BLACK = (20, 18, 24)
YELLOW = (255, 222, 60)
RED = (238, 40, 48)
BLUE = (45, 110, 245)
AQUA = (0, 220, 190)
GREEN = (96, 220, 50)
PINK = (255, 70, 130)
# lava
LAVA = (255, 86, 20)
EMBER = (255, 170, 40)
ROCK = (70, 56, 58)
MAGMA = (200, 30, 24)
# lagoon
LIME = (140, 200, 0)
CYAN = (40, 220, 230)
TEAL = (0, 150, 160)
CORAL = (255, 110, 90)
# dunes
SAND = (240, 210, 175)
DUNE = (214, 170, 110)
STEEL = (112, 146, 190)
SAGE = (120, 170, 100)
GOLD = (235, 185, 60)
# night
PLUM = (163, 75, 107)
NIGHT = (70, 50, 120)
NEON = (80, 255, 240)
CANDY = (255, 140, 200)
LILAC = (190, 150, 255)


class Char:
    def __init__(self):
        self.layers = []   # (shape, colour, outlined)

    def part(self, shape, color):
        self.layers.append((shape, color, True))
        return self

    def detail(self, shape, color):
        self.layers.append((shape, color, False))
        return self

    def render(self):
        c = Canvas(64, 64)
        for s, col, o in self.layers:
            if o:
                c.fill(s.grow(RIM), OUT)
        for s, col, o in self.layers:
            c.fill(s, col)
        return c


def eyes(ch, y=37, dx=8, cx=32, rx=4.2, ry=5.2, color=BLACK, shine=WHITE):
    for x in (cx - dx, cx + dx):
        ch.detail(ellipse(x, y, rx, ry), color)
        ch.detail(circle(x - 1.2, y - 2.0, 1.5), shine)


def big_eyes(ch, y=36, dx=9, cx=32, r=6.5, white=WHITE, pupil=BLACK):
    for x in (cx - dx, cx + dx):
        ch.detail(circle(x, y, r), white)
        ch.detail(circle(x + 1, y + 1, r * 0.55), pupil)
        ch.detail(circle(x - 0.5, y - 1.5, 1.3), WHITE)


def smile(ch, y=46, w=6, color=BLACK, cx=32):
    ch.detail(arc(cx, y - w * 0.6, w, 30, 150, 2.6), color)


def body(ch, color, x0=10, y0=18, x1=54, y1=58, r=9):
    ch.part(rect(x0, y0, x1, y1, r), color)


# Each builder returns a Char. Index -> (environment, builder).
def c_random():
    ch = Char()
    ch.part(rect(10, 10, 54, 54, 10), (92, 92, 100))
    # a question mark
    ch.detail(arc(32, 25, 8, 200, 400, 5.5), WHITE)
    ch.detail(seg(32, 33, 32, 37, 5.5), WHITE)
    ch.detail(circle(32, 45, 3.4), WHITE)
    return ch


def c_zog():
    ch = Char()
    body(ch, WHITE, 9, 14, 55, 58, 8)
    eyes(ch, y=35)
    smile(ch, y=47)
    return ch


def c_bim():
    ch = Char()
    ch.part(seg(32, 14, 32, 5, 3), PALE)
    ch.part(circle(32, 6, 4), RED)
    ch.part(circle(32, 37, 22), WHITE)
    eyes(ch, y=35)
    smile(ch, y=47, w=5)
    return ch


def c_band():
    ch = Char()
    body(ch, WHITE, 9, 14, 55, 58, 8)
    ch.detail(rect(9, 20, 55, 27), RED)
    ch.part(poly([(54, 20), (62, 16), (62, 30), (54, 26)]), RED)
    eyes(ch, y=37)
    smile(ch, y=49)
    return ch


def c_tophat():
    ch = Char()
    body(ch, WHITE, 10, 24, 54, 60, 8)
    ch.part(rect(6, 20, 58, 25, 2), BLACK)
    ch.part(rect(17, 3, 47, 22, 3), BLACK)
    ch.detail(rect(17, 15, 47, 19), RED)
    eyes(ch, y=40)
    smile(ch, y=52)
    return ch


def c_crown():
    ch = Char()
    body(ch, WHITE, 9, 22, 55, 60, 8)
    ch.part(poly([(14, 24), (14, 8), (22, 16), (32, 5), (42, 16), (50, 8), (50, 24)]), YELLOW)
    ch.detail(circle(32, 17, 2.6), RED)
    eyes(ch, y=39)
    smile(ch, y=51)
    return ch


def c_bunny():
    ch = Char()
    ch.part(ellipse(22, 14, 5.5, 12), WHITE)
    ch.part(ellipse(42, 14, 5.5, 12), WHITE)
    ch.detail(ellipse(22, 15, 2.5, 8), CANDY)
    ch.detail(ellipse(42, 15, 2.5, 8), CANDY)
    ch.part(rect(9, 24, 55, 60, 12), WHITE)
    eyes(ch, y=40)
    ch.detail(circle(32, 48, 2.2), CANDY)
    return ch


def c_robot():
    ch = Char()
    ch.part(seg(32, 16, 32, 6, 3), PALE)
    ch.part(circle(32, 6, 4), GREEN)
    ch.part(rect(8, 15, 56, 59, 4), PALE)
    ch.detail(rect(13, 24, 51, 41, 4), BLACK)
    ch.detail(rect(18, 28, 26, 37, 2), GREEN)
    ch.detail(rect(38, 28, 46, 37, 2), GREEN)
    for x in (20, 28, 36, 44):
        ch.detail(rect(x - 2, 47, x + 2, 53, 1), BLACK)
    ch.part(rect(3, 30, 8, 44, 2), PALE)
    ch.part(rect(56, 30, 61, 44, 2), PALE)
    return ch


def c_ninja():
    ch = Char()
    body(ch, WHITE, 9, 14, 55, 58, 8)
    ch.detail(rect(9, 28, 55, 43), BLACK)
    ch.part(poly([(8, 27), (1, 22), (3, 32)]), RED)
    ch.part(poly([(8, 30), (0, 34), (4, 38)]), RED)
    ch.detail(rect(9, 24, 55, 28), RED)
    for x in (24, 40):
        ch.detail(ellipse(x, 36, 4.5, 3.6), WHITE)
        ch.detail(circle(x + 1, 36, 2.2), BLACK)
    return ch


def c_cat():
    ch = Char()
    ch.part(poly([(10, 26), (12, 4), (28, 20)]), WHITE)
    ch.part(poly([(54, 26), (52, 4), (36, 20)]), WHITE)
    ch.detail(poly([(14, 20), (15, 10), (23, 19)]), CANDY)
    ch.detail(poly([(50, 20), (49, 10), (41, 19)]), CANDY)
    ch.part(rect(8, 16, 56, 60, 14), WHITE)
    eyes(ch, y=37, ry=5.5)
    ch.detail(poly([(29, 44), (35, 44), (32, 47)]), PINK)
    for s in (-1, 1):
        ch.detail(seg(32 + s * 12, 47, 32 + s * 22, 45, 1.6), (120, 120, 128))
        ch.detail(seg(32 + s * 12, 50, 32 + s * 22, 51, 1.6), (120, 120, 128))
    return ch


def c_cyclops():
    ch = Char()
    ch.part(circle(32, 34, 25), WHITE)
    ch.detail(circle(32, 31, 12), BLACK)
    ch.detail(circle(32, 31, 9.5), WHITE)
    ch.detail(circle(33, 32, 6), BLUE)
    ch.detail(circle(33, 32, 3), BLACK)
    ch.detail(circle(30, 29, 1.8), WHITE)
    smile(ch, y=52, w=5)
    return ch


def c_chef():
    ch = Char()
    body(ch, WHITE, 10, 28, 54, 61, 8)
    ch.part(circle(22, 13, 9) | circle(32, 9, 9) | circle(42, 13, 9) | rect(16, 14, 48, 28, 2), PALE)
    ch.detail(rect(16, 23, 48, 28), (180, 182, 190))
    eyes(ch, y=41, ry=4.6)
    smile(ch, y=54, w=6)
    return ch


def c_specs():
    ch = Char()
    body(ch, WHITE, 9, 14, 55, 58, 8)
    ch.detail(rect(9, 14, 55, 22, 8) & rect(9, 14, 55, 22), (60, 55, 60))
    for x in (22, 42):
        ch.detail(circle(x, 35, 8.5).stroke(3), BLACK)
        ch.detail(circle(x, 35, 3.2), BLACK)
        ch.detail(circle(x - 1, 33.5, 1.2), WHITE)
    ch.detail(seg(30, 34, 34, 34, 3), BLACK)
    ch.detail(seg(13.5, 33, 9, 31, 3) | seg(50.5, 33, 55, 31, 3), BLACK)
    ch.detail(rect(28, 48, 36, 52, 1.5), BLACK)
    return ch


def c_propeller():
    ch = Char()
    ch.part(rect(16, 12, 48, 26, 6) & rect(16, 12, 48, 24), BLUE)
    ch.part(ellipse(19, 6, 11, 3.2) | ellipse(45, 6, 11, 3.2), YELLOW)
    ch.part(seg(32, 7, 32, 14, 3), PALE)
    ch.detail(circle(32, 6, 2.5), RED)
    ch.part(rect(11, 22, 53, 60, 11), WHITE)
    ch.detail(rect(16, 12, 48, 26, 6) & rect(16, 12, 48, 24), BLUE)
    eyes(ch, y=40)
    smile(ch, y=52)
    return ch


def c_pirate():
    ch = Char()
    body(ch, WHITE, 9, 18, 55, 60, 8)
    ch.part(rect(7, 10, 57, 24, 7) & rect(7, 10, 57, 22), RED)
    ch.part(poly([(54, 16), (63, 24), (58, 30), (52, 20)]), RED)
    for x, y in ((18, 16), (30, 14), (42, 17)):
        ch.detail(circle(x, y, 1.6), WHITE)
    ch.detail(seg(12, 26, 50, 44, 2.4), BLACK)
    ch.detail(ellipse(40, 37, 6, 5.5), BLACK)
    ch.detail(ellipse(24, 37, 4.2, 5.2), BLACK)
    ch.detail(circle(22.8, 35, 1.5), WHITE)
    ch.detail(arc(32, 46, 7, 20, 120, 2.6), BLACK)
    return ch


def c_viking():
    ch = Char()
    ch.part(poly([(12, 24), (3, 14), (2, 2), (10, 10), (18, 18)]), WHITE)
    ch.part(poly([(52, 24), (61, 14), (62, 2), (54, 10), (46, 18)]), WHITE)
    ch.part(rect(10, 18, 54, 60, 9), PALE)
    ch.part(ellipse(32, 20, 22, 11) & rect(8, 6, 56, 24), (150, 150, 160))
    ch.detail(rect(10, 22, 54, 26), YELLOW)
    ch.detail(rect(30, 24, 34, 34, 1), (150, 150, 160))
    eyes(ch, y=38)
    ch.detail(ellipse(32, 55, 14, 6) & rect(0, 50, 64, 64), YELLOW)
    return ch


def c_mohawk():
    ch = Char()
    ch.part(poly([(18, 20), (20, 2), (26, 14), (30, 0), (35, 13), (40, 1), (44, 14), (48, 4), (48, 20)]), PINK)
    body(ch, WHITE, 9, 18, 55, 60, 9)
    ch.detail(rect(26, 18, 40, 22) & poly([(18, 18), (48, 18), (48, 20), (18, 20)]), PINK)
    eyes(ch, y=38)
    ch.detail(arc(32, 46, 7, 20, 160, 2.6), BLACK)
    ch.detail(circle(14, 44, 2) | circle(14, 48, 2), PALE)
    return ch


def c_halo():
    ch = Char()
    ch.part(poly([(10, 34), (0, 24), (2, 44), (10, 46)]), PALE)
    ch.part(poly([(54, 34), (64, 24), (62, 44), (54, 46)]), PALE)
    ch.part(circle(32, 38, 21), WHITE)
    ch.detail(ellipse(32, 8, 13, 4.5).stroke(3.5), YELLOW)
    ch.detail(arc(24, 38, 4, 200, 340, 2.6) | arc(40, 38, 4, 200, 340, 2.6), BLACK)
    ch.detail(circle(32, 48, 3), (240, 130, 140))
    return ch


# ---- lava (environment 1)
def c_ember():
    ch = Char()
    ch.part(poly([(12, 44), (14, 24), (22, 30), (24, 10), (33, 22), (40, 2), (44, 22), (50, 16), (53, 44)])
            | circle(32, 44, 20), LAVA)
    ch.detail(poly([(20, 50), (22, 34), (28, 38), (33, 22), (38, 36), (44, 32), (46, 50)]) | circle(33, 48, 13), EMBER)
    eyes(ch, y=44, dx=7)
    ch.detail(arc(32, 50, 4, 30, 150, 2.4), BLACK)
    return ch


def c_magma():
    ch = Char()
    body(ch, ROCK, 8, 14, 56, 60, 6)
    cr = polyline([(14, 20), (20, 26), (17, 32)], 2.4) | polyline([(50, 18), (44, 24), (48, 30)], 2.4) | \
        polyline([(14, 58), (22, 52), (30, 56), (38, 50)], 2.4) | polyline([(52, 54), (46, 48)], 2.4)
    ch.detail(cr, LAVA)
    big_eyes(ch, y=36, dx=10, r=6, white=EMBER, pupil=MAGMA)
    ch.detail(rect(24, 45, 40, 49, 2), LAVA)
    return ch


def c_cinder():
    ch = Char()
    ch.part(circle(20, 12, 6) | circle(31, 8, 7) | circle(42, 12, 5), (110, 104, 110))
    ch.part(circle(32, 38, 22), (52, 46, 50))
    ch.detail(circle(22, 26, 2.4) | circle(44, 30, 2) | circle(40, 52, 2.4) | circle(18, 48, 1.8), LAVA)
    eyes(ch, y=38, color=EMBER, shine=(255, 250, 210))
    ch.detail(arc(32, 45, 5, 30, 150, 2.4), EMBER)
    return ch


def c_volcano():
    ch = Char()
    ch.part(poly([(4, 60), (20, 16), (44, 16), (60, 60)]), (112, 76, 66))
    ch.detail(poly([(19, 19), (45, 19), (43, 14), (21, 14)]) | circle(24, 22, 4) | circle(40, 23, 5) |
              circle(31, 26, 3.5), LAVA)
    ch.part(circle(26, 8, 4) | circle(34, 5, 3) | circle(39, 9, 2.5), EMBER)
    eyes(ch, y=40, dx=8)
    smile(ch, y=53)
    return ch


def c_imp():
    ch = Char()
    ch.part(poly([(12, 24), (6, 4), (22, 18)]), (60, 14, 16))
    ch.part(poly([(52, 24), (58, 4), (42, 18)]), (60, 14, 16))
    ch.part(polyline([(50, 52), (58, 54), (60, 46)], 3), MAGMA)
    ch.part(poly([(57, 44), (63, 40), (63, 49)]), MAGMA)
    ch.part(rect(9, 16, 53, 60, 12), MAGMA)
    ch.detail(poly([(16, 31), (28, 35), (16, 35)]) | poly([(48, 31), (36, 35), (48, 35)]), BLACK)
    ch.detail(ellipse(22, 39, 3.6, 3.6) | ellipse(42, 39, 3.6, 3.6), EMBER)
    ch.detail(arc(32, 45, 8, 25, 155, 2.6), BLACK)
    ch.detail(poly([(26, 52.3), (29, 52.8), (27.5, 56)]) | poly([(38, 52.3), (35, 52.8), (36.5, 56)]), WHITE)
    return ch


def c_phoenix():
    ch = Char()
    ch.part(poly([(24, 18), (18, 2), (30, 12), (33, 0), (38, 12), (47, 4), (42, 20)]), EMBER)
    ch.part(circle(32, 38, 22), LAVA)
    ch.part(poly([(10, 36), (0, 50), (14, 52)]) | poly([(54, 36), (64, 50), (50, 52)]), (210, 40, 20))
    ch.detail(circle(32, 38, 22), LAVA)
    eyes(ch, y=34, dx=9)
    ch.detail(poly([(27, 42), (37, 42), (32, 52)]), YELLOW)
    return ch


# ---- lagoon (environment 2)
def c_frog():
    ch = Char()
    ch.part(circle(18, 20, 10) | circle(46, 20, 10), LIME)
    ch.part(rect(5, 22, 59, 60, 16), LIME)
    for x in (18, 46):
        ch.detail(circle(x, 19, 6.5), WHITE)
        ch.detail(circle(x + 1, 20, 3.6), BLACK)
        ch.detail(circle(x - 1, 18, 1.3), WHITE)
    ch.detail(arc(32, 36, 14, 30, 150, 2.8), (40, 80, 0))
    ch.detail(circle(14, 44, 3) | circle(50, 44, 3), (255, 150, 160))
    return ch


def c_turtle():
    ch = Char()
    ch.part(circle(50, 40, 10), (120, 210, 110))
    ch.part(ellipse(28, 40, 24, 19) & rect(0, 10, 64, 52), (30, 150, 100))
    ch.part(rect(6, 46, 52, 56, 4), (120, 210, 110))
    hexes = circle(20, 36, 5) | circle(33, 32, 5) | circle(27, 45, 4)
    ch.detail(hexes, (90, 200, 130))
    ch.detail(ellipse(28, 40, 24, 19).stroke(2) & rect(0, 10, 64, 46), (16, 90, 60))
    ch.detail(ellipse(53, 38, 3.6, 4.5), BLACK)
    ch.detail(circle(52, 36.5, 1.3), WHITE)
    ch.detail(arc(52, 42, 4, 40, 130, 2.2), BLACK)
    return ch


def c_fish():
    ch = Char()
    ch.part(poly([(44, 34), (62, 18), (58, 34), (62, 50)]), (0, 170, 200))
    ch.part(poly([(22, 18), (34, 6), (38, 20)]), (0, 170, 200))
    ch.part(ellipse(28, 34, 24, 20), CYAN)
    ch.detail(arc(34, 34, 14, -40, 40, 3), (0, 170, 200))
    ch.detail(circle(18, 30, 7), WHITE)
    ch.detail(circle(17, 31, 4), BLACK)
    ch.detail(circle(16, 29, 1.4), WHITE)
    ch.detail(ellipse(10, 42, 3, 2.4), (0, 90, 120))
    return ch


def c_octopus():
    ch = Char()
    legs = None
    for x in (12, 22, 32, 42, 52):
        l = seg(x, 44, x + (3 if x < 32 else -3 if x > 32 else 0), 60, 7)
        legs = l if legs is None else legs | l
    ch.part(legs, CORAL)
    ch.part(ellipse(32, 28, 24, 22), CORAL)
    ch.detail(circle(20, 16, 2.5) | circle(44, 18, 2) | circle(30, 10, 2), (255, 170, 150))
    eyes(ch, y=32, dx=9)
    ch.detail(circle(32, 42, 3).stroke(2), BLACK)
    return ch


def c_crab():
    ch = Char()
    ch.part(circle(8, 18, 7) - poly([(2, 10), (10, 17), (4, 20)]), (240, 90, 60))
    ch.part(circle(56, 18, 7) - poly([(62, 10), (54, 17), (60, 20)]), (240, 90, 60))
    ch.part(seg(10, 24, 14, 36, 4) | seg(54, 24, 50, 36, 4), (240, 90, 60))
    ch.part(seg(26, 28, 24, 16, 3) | seg(38, 28, 40, 16, 3), (240, 90, 60))
    ch.part(ellipse(32, 44, 24, 15), (250, 110, 70))
    for x in (24, 40):
        ch.detail(circle(x, 14, 5.5), WHITE)
        ch.detail(circle(x, 14, 3), BLACK)
    ch.detail(arc(32, 42, 7, 30, 150, 2.6), BLACK)
    ch.detail(seg(10, 52, 4, 60, 3) | seg(54, 52, 60, 60, 3), (200, 60, 40))
    return ch


def c_coconut():
    ch = Char()
    for a in (-160, -120, -60, -20):
        x2 = 32 + 28 * math.cos(math.radians(a))
        y2 = 16 + 16 * math.sin(math.radians(a)) + 6
        ch.part(seg(32, 16, x2, y2, 6), LIME)
    ch.part(circle(32, 40, 21), (120, 80, 50))
    ch.detail(circle(32, 40, 21) & rect(0, 46, 64, 64), (96, 62, 40))
    eyes(ch, y=38, color=BLACK, shine=(255, 240, 220))
    ch.detail(arc(32, 45, 5, 30, 150, 2.4), BLACK)
    return ch


def c_jelly():
    ch = Char()
    for x, b in ((16, 4), (26, -3), (38, 3), (48, -4)):
        ch.part(polyline([(x, 36), (x + b, 46), (x - b, 54), (x + b, 61)], 3.4), (120, 230, 255))
    ch.part(ellipse(32, 28, 25, 20) & rect(0, 0, 64, 38), (150, 240, 255))
    ch.part(rect(7, 34, 57, 39, 2.5), (90, 200, 240))
    ch.detail(ellipse(20, 18, 5, 3), WHITE)
    eyes(ch, y=28, dx=9)
    smile(ch, y=35, w=4)
    return ch


def c_parrot():
    ch = Char()
    ch.part(poly([(22, 20), (14, 2), (28, 12), (34, 0), (38, 16)]), RED)
    ch.part(rect(10, 14, 50, 60, 18), LIME)
    ch.part(poly([(44, 30), (62, 36), (56, 48), (44, 44)]), YELLOW)
    ch.detail(poly([(44, 40), (60, 42), (56, 48), (44, 44)]), (200, 150, 0))
    ch.detail(circle(34, 30, 6.5), WHITE)
    ch.detail(circle(35, 31, 3.5), BLACK)
    ch.detail(circle(33, 29, 1.3), WHITE)
    ch.detail(ellipse(22, 46, 8, 8), (80, 160, 0))
    return ch


def c_puffer():
    ch = Char()
    ch.part(star(32, 34, 30, 20, 12, rot=-90), YELLOW)
    ch.detail(circle(32, 34, 21), (255, 235, 120))
    ch.detail(circle(32, 34, 21) & rect(0, 40, 64, 64), (255, 250, 210))
    eyes(ch, y=30, dx=9)
    ch.detail(circle(32, 42, 3.2), (240, 120, 70))
    return ch


# ---- dunes (environment 3)
def c_cactus():
    ch = Char()
    ch.part(seg(9, 24, 9, 38, 9) | seg(9, 38, 18, 38, 9), SAGE)
    ch.part(seg(55, 18, 55, 32, 9) | seg(55, 32, 46, 32, 9), SAGE)
    ch.part(rect(17, 6, 47, 60, 14), SAGE)
    ch.detail(seg(24, 12, 24, 56, 2) | seg(40, 12, 40, 56, 2), (80, 130, 70))
    ch.part(circle(32, 5, 4.2), PINK)
    eyes(ch, y=30, dx=7, rx=3.8)
    smile(ch, y=42, w=5)
    return ch


def c_camel():
    ch = Char()
    ch.part(ellipse(22, 24, 14, 14) & rect(0, 0, 64, 34), DUNE)
    ch.part(rect(6, 28, 58, 60, 10), DUNE)
    ch.part(rect(44, 14, 60, 40, 7), DUNE)
    ch.detail(circle(52, 22, 3.6), BLACK)
    ch.detail(circle(51, 21, 1.2), WHITE)
    ch.detail(ellipse(58, 33, 2, 1.6), (120, 80, 50))
    ch.detail(ellipse(22, 24, 9, 7) & rect(0, 0, 64, 28), (235, 195, 140))
    ch.detail(rect(6, 52, 58, 60, 10) & rect(0, 52, 64, 64), (185, 140, 90))
    return ch


def c_mummy():
    ch = Char()
    body(ch, SAND, 9, 10, 55, 60, 12)
    for i, y in enumerate(range(14, 60, 8)):
        ch.detail(seg(9, y + (i % 2) * 3, 55, y + 4 - (i % 2) * 3, 2.2), DUNE)
    ch.detail(rect(12, 28, 52, 40, 3), (60, 44, 34))
    for x in (22, 42):
        ch.detail(circle(x, 34, 4.5), (255, 210, 60))
        ch.detail(circle(x, 34, 2), BLACK)
    ch.part(poly([(55, 44), (63, 50), (60, 54), (55, 50)]), SAND)
    return ch


def c_pharaoh():
    ch = Char()
    ch.part(poly([(32, 4), (56, 16), (62, 58), (2, 58), (8, 16)]), STEEL)
    stripes = None
    for y in (24, 34, 44, 54):
        s = rect(0, y, 64, y + 4)
        stripes = s if stripes is None else stripes | s
    ch.detail(poly([(32, 4), (56, 16), (62, 58), (2, 58), (8, 16)]) & stripes, GOLD)
    ch.detail(poly([(32, 4), (48, 12), (16, 12)]), GOLD)
    ch.part(rect(16, 18, 48, 54, 8), (220, 170, 110))
    ch.detail(rect(16, 18, 48, 23), GOLD)
    eyes(ch, y=33, dx=7, rx=4, ry=4.6)
    ch.detail(seg(12, 33, 15, 33, 2) | seg(49, 33, 52, 33, 2), BLACK)
    ch.part(rect(28, 52, 36, 62, 2), GOLD)
    return ch


def c_scarab():
    ch = Char()
    for y, a in ((30, 8), (40, 0), (50, -8)):
        ch.part(seg(10, y, 2, y + a, 3) | seg(54, y, 62, y + a, 3), (50, 60, 90))
    ch.part(circle(32, 14, 10), (60, 80, 120))
    ch.part(seg(26, 6, 20, 0, 3) | seg(38, 6, 44, 0, 3), (50, 60, 90))
    ch.part(ellipse(32, 40, 21, 20), STEEL)
    ch.detail(seg(32, 24, 32, 60, 2.4), (60, 80, 120))
    ch.detail(ellipse(24, 34, 4, 6), (170, 200, 235))
    eyes(ch, y=14, dx=5, rx=3.2, ry=4)
    return ch


def c_sandcastle():
    ch = Char()
    ch.part(rect(8, 14, 56, 60, 3) | rect(8, 8, 16, 16) | rect(22, 8, 30, 16) | rect(34, 8, 42, 16)
            | rect(48, 8, 56, 16), SAND)
    ch.part(seg(32, 8, 32, 0.5, 2.5), (120, 100, 80))
    ch.part(poly([(33, 1), (44, 4), (33, 7)]), RED)
    ch.detail(rect(26, 44, 38, 60, 6) & rect(0, 0, 64, 60), (150, 110, 70))
    ch.detail(circle(14, 52, 1.5) | circle(50, 24, 1.5) | circle(46, 52, 1.5), DUNE)
    eyes(ch, y=31, dx=9)
    return ch


def c_sun():
    ch = Char()
    ch.part(star(32, 32, 31, 22, 10), (255, 160, 40))
    ch.part(circle(32, 32, 19), YELLOW)
    eyes(ch, y=30, dx=7, rx=3.8, ry=4.8)
    smile(ch, y=41, w=5)
    ch.detail(circle(21, 37, 2.6) | circle(43, 37, 2.6), (255, 150, 90))
    return ch


# ---- night, candy, neon (environment 4)
def c_moon():
    ch = Char()
    ch.part(circle(32, 32, 27) - circle(46, 22, 21), (255, 236, 150))
    ch.detail(circle(16, 40, 3) | circle(22, 52, 2), (230, 200, 110))
    ch.detail(ellipse(19, 26, 3.2, 4.2), BLACK)
    ch.detail(arc(21, 36, 4, 20, 140, 2.2), BLACK)
    ch.part(star(54, 50, 7, 3, 4, rot=0), WHITE)
    return ch


def c_star():
    ch = Char()
    ch.part(star(32, 35, 30, 14, 5), YELLOW)
    eyes(ch, y=35, dx=6, rx=3.6, ry=4.6)
    ch.detail(arc(32, 40, 4, 30, 150, 2.2), BLACK)
    ch.detail(circle(22, 42, 2) | circle(42, 42, 2), CANDY)
    return ch


def c_ghost():
    ch = Char()
    bottom = circle(14, 56, 6) | circle(26, 56, 6) | circle(38, 56, 6) | circle(50, 56, 6)
    ch.part(((circle(32, 28, 23) | rect(9, 28, 55, 56)) - (circle(20, 62, 4) | circle(32, 62, 4) | circle(44, 62, 4)))
            | (bottom & rect(0, 0, 64, 59)), (236, 230, 255))
    ch.detail(ellipse(24, 30, 4.6, 6.5) | ellipse(40, 30, 4.6, 6.5), NIGHT)
    ch.detail(ellipse(32, 44, 4, 5), NIGHT)
    return ch


def c_candy():
    ch = Char()
    ch.part(poly([(12, 32), (1, 20), (4, 32), (1, 44)]) | poly([(52, 32), (63, 20), (60, 32), (63, 44)]), CANDY)
    ch.part(circle(32, 32, 21), PINK)
    sw = None
    for a in range(0, 360, 60):
        s = arc(32, 32, 11, a, a + 80, 4)
        sw = s if sw is None else sw | s
    ch.detail(sw & circle(32, 32, 19), (255, 190, 220))
    ch.detail(circle(32, 32, 10), PINK)
    eyes(ch, y=31, dx=6, rx=3.4, ry=4.4)
    ch.detail(arc(32, 36, 3.4, 30, 150, 2), BLACK)
    return ch


def c_cupcake():
    ch = Char()
    ch.part(poly([(10, 36), (54, 36), (48, 61), (16, 61)]), (240, 180, 90))
    ch.detail(seg(22, 38, 24, 60, 2) | seg(32, 38, 32, 60, 2) | seg(42, 38, 40, 60, 2), (200, 140, 60))
    ch.part(circle(16, 32, 9) | circle(32, 24, 14) | circle(48, 32, 9) | rect(8, 30, 56, 40, 5), CANDY)
    ch.part(circle(32, 7, 5), RED)
    ch.detail(seg(32, 3, 36, -1, 1.8), (80, 140, 40))
    for x, y, c in ((18, 30, YELLOW), (44, 28, NEON), (26, 18, WHITE), (40, 16, YELLOW)):
        ch.detail(seg(x - 1.5, y, x + 1.5, y - 1.5, 2), c)
    eyes(ch, y=47, dx=7, rx=3.4, ry=4)
    return ch


def c_neonbot():
    ch = Char()
    ch.part(seg(16, 14, 10, 3, 3) | seg(48, 14, 54, 3, 3), (90, 70, 110))
    ch.part(circle(10, 3, 3) | circle(54, 3, 3), NEON)
    ch.part(rect(8, 12, 56, 60, 12), PLUM)
    ch.detail(rect(12, 24, 52, 40, 8), (30, 16, 40))
    ch.detail(rect(17, 29, 27, 35, 3) | rect(37, 29, 47, 35, 3), NEON)
    ch.detail(seg(22, 49, 42, 49, 3), NEON)
    return ch


def c_owl():
    ch = Char()
    ch.part(poly([(9, 26), (10, 4), (24, 16)]) | poly([(55, 26), (54, 4), (40, 16)]), NIGHT)
    ch.part(rect(8, 12, 56, 60, 18), NIGHT)
    ch.detail(ellipse(32, 48, 14, 11), LILAC)
    for x in (21, 43):
        ch.detail(circle(x, 30, 9), (255, 230, 120))
        ch.detail(circle(x, 30, 5), BLACK)
        ch.detail(circle(x - 1.5, 28.5, 1.6), WHITE)
    ch.detail(poly([(28, 38), (36, 38), (32, 45)]), (255, 170, 60))
    return ch


def c_bat():
    ch = Char()
    wing = poly([(16, 24), (1, 14), (3, 26), (0, 36), (8, 34), (14, 44)])
    ch.part(wing.mirror_x(32), (60, 40, 80))
    ch.part(poly([(18, 18), (20, 4), (28, 14)]) | poly([(46, 18), (44, 4), (36, 14)]), (90, 60, 120))
    ch.part(ellipse(32, 36, 18, 20), (90, 60, 120))
    for x in (25, 39):
        ch.detail(circle(x, 32, 5.2), (255, 80, 140))
        ch.detail(circle(x, 32, 2.4), BLACK)
    ch.detail(poly([(27, 44), (30, 44), (28.5, 48)]) | poly([(34, 44), (37, 44), (35.5, 48)]), WHITE)
    return ch


def c_donut():
    ch = Char()
    ring = circle(32, 34, 27) - circle(32, 34, 8)
    ch.part(ring, (210, 150, 90))
    ch.detail((circle(32, 32, 25) - circle(32, 34, 10)) & rect(0, 0, 64, 46), CANDY)
    for x, y, c in ((16, 28, YELLOW), (24, 14, NEON), (40, 13, WHITE), (50, 26, YELLOW),
                    (46, 40, NEON), (18, 40, WHITE)):
        ch.detail(seg(x - 2, y + 1, x + 2, y - 1, 2.2), c)
    ch.detail(ellipse(24, 24, 3.4, 4.4) | ellipse(40, 24, 3.4, 4.4), BLACK)
    ch.detail(arc(32, 48, 6, 40, 140, 2.4), (90, 50, 30))
    return ch


CHARACTERS = {
    0: (0, c_random, "Random"),
    1: (0, c_zog, "Zog"), 2: (0, c_bim, "Bim"), 3: (0, c_band, "Bandit"),
    4: (3, c_cactus, "Prickles"), 5: (3, c_camel, "Humpty"),
    6: (0, c_tophat, "Sir Topper"), 7: (0, c_crown, "King Cube"), 8: (0, c_bunny, "Hops"),
    9: (2, c_frog, "Ribbit"), 10: (2, c_turtle, "Shelldon"), 11: (2, c_fish, "Bubbles"),
    12: (0, c_robot, "Bleep"), 13: (0, c_ninja, "Shadow"), 14: (0, c_cat, "Whiskers"),
    15: (2, c_octopus, "Inky"), 16: (3, c_mummy, "Wrappy"),
    17: (0, c_cyclops, "Oculus"), 18: (0, c_chef, "Chef Puff"), 19: (0, c_specs, "Professor"),
    20: (0, c_propeller, "Whirly"), 21: (0, c_pirate, "Captain Patch"), 22: (0, c_viking, "Bjorn"),
    23: (0, c_mohawk, "Punky"),
    24: (1, c_ember, "Ember"), 25: (1, c_magma, "Magmo"),
    26: (0, c_halo, "Angelo"),
    27: (1, c_cinder, "Cinder"), 28: (2, c_crab, "Pinchy"), 29: (1, c_volcano, "Krakatoa"),
    30: (3, c_pharaoh, "Pharaoh"), 31: (1, c_imp, "Blaze Imp"), 32: (1, c_phoenix, "Phoenix"),
    33: (2, c_coconut, "Coco"), 34: (2, c_jelly, "Wobble"), 35: (2, c_parrot, "Polly"),
    36: (3, c_scarab, "Scarab"), 37: (3, c_sandcastle, "Castella"), 38: (3, c_sun, "Sunny"),
    39: (2, c_puffer, "Puffy"),
    40: (4, c_moon, "Luna"), 41: (4, c_star, "Twinkle"), 42: (4, c_ghost, "Boo"),
    43: (4, c_candy, "Bonbon"), 44: (4, c_cupcake, "Cupcake"), 45: (4, c_neonbot, "Neon"),
    46: (4, c_owl, "Hoot"), 47: (4, c_bat, "Nox"), 48: (4, c_donut, "Sprinkles"),
}

ENV_LISTS = {1: [24, 25, 27, 29, 31, 32], 2: [9, 10, 11, 15, 28, 33, 34, 35, 39],
             3: [4, 5, 16, 30, 36, 37, 38], 4: list(range(40, 49))}


def environment_of(i):
    for e in (4, 3, 2, 1):
        if i in ENV_LISTS[e]:
            return e
    return 0


def render_character(i):
    return CHARACTERS[i][1]().render()


def check_environments():
    for i, (env, _, _) in CHARACTERS.items():
        assert env == environment_of(i), (i, env, environment_of(i))
