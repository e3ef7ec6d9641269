#!/usr/bin/env python3
"""Generates every sprite PNG under assets/sprites and the "sprites" list of assets/manifest.json.

Every sprite is drawn twice from the same shapes: at 1x into assets/sprites and at 2x (twice the
size each way, same frame layout) into assets/sprites@2x.

Usage: make_sprites.py [NAME ...]   (no names: all sprites; names: only those, the rest of the
manifest is kept). Everything is drawn from vector shapes; randomness uses fixed seeds, so a run
reproduces the committed files exactly. Tinted sprites are drawn in white and greys; the
characters, block tiles, logos and pictures carry their own colours.
"""
import json
import math
import os
import random
import sys
from multiprocessing import Pool

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gfx  # noqa: E402
from gfx import (Canvas, arc, box, circle, ellipse, poly, polyline, rect, seg, shade, star,  # noqa: E402
                 strip, write_png, regular)
import characters  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
W = (255, 255, 255)
G1 = (200, 200, 200)
G2 = (150, 150, 150)
G3 = (96, 96, 96)
K = (0, 0, 0)
LINE = 4.0   # the one line weight of icons and outlines, at scale 1

SPRITES = {}   # name -> (builder, width, height, xorigin, yorigin, mask or None = whole frame)


def sprite(name, w, h, xo=None, yo=None, mask=None):
    def deco(fn):
        SPRITES[name] = (fn, w, h, w / 2 if xo is None else xo, h / 2 if yo is None else yo, mask)
        return fn
    return deco


# ---------------------------------------------------------------- play field
@sprite("spr_player", 64, 64)
def spr_player():
    return [characters.render_character(i) for i in range(49)]


@sprite("spr_player_mask", 64, 64, mask=[6, 6, 58, 58])
def spr_player_mask():
    c = Canvas(64, 64)
    c.fill(rect(6, 6, 58, 58, 8), W)
    return [c]


@sprite("spr_block_mask", 72, 72)
def spr_block_mask():
    # Square to the edge: scaled 22 and turned 45 degrees it must leave no gap in the corners.
    c = Canvas(72, 72)
    c.fill(rect(0, 0, 72, 72), W)
    return [c]


@sprite("spr_wall", 72, 72)
def spr_wall():
    c = Canvas(72, 72)
    c.fill(rect(0, 0, 72, 72), W)
    return [c]


def _drips(base_y, xs, rng, lo, hi, wmin=5, wmax=9):
    s = None
    for x in xs:
        w = rng.uniform(wmin, wmax)
        d = seg(x, base_y - 2, x, base_y + rng.uniform(lo, hi), w)
        s = d if s is None else s | d
    return s


@sprite("spr_block_tiles", 72, 72)
def spr_block_tiles():
    rng = random.Random(7)
    frames = []
    # 0 classic: a plain white tile with a soft groove that marks the top of the column
    c = Canvas(72, 72)
    c.fill(rect(0, 0, 72, 72), W)
    c.fill(rect(0, 0, 72, 6), (232, 232, 236))
    c.fill(rect(0, 66, 72, 72), (228, 228, 232))
    frames.append(c)
    # 1 lava: a molten cap running over the edge
    c = Canvas(72, 72)
    c.fill(rect(0, 0, 72, 72), W)
    cap = rect(0, 0, 72, 16) | _drips(16, [8, 22, 37, 52, 65], rng, 4, 22)
    c.fill(cap, (230, 30, 16))
    c.fill(rect(0, 0, 72, 8) | _drips(8, [14, 30, 46, 60], rng, 2, 8, 4, 6), (255, 120, 30))
    c.fill(rect(0, 0, 72, 3), (255, 210, 80))
    frames.append(c)
    # 2 lagoon: moss and grass blades
    c = Canvas(72, 72)
    c.fill(rect(0, 0, 72, 72), W)
    blades = None
    for x in range(2, 72, 7):
        b = poly([(x - 3, 12), (x + rng.uniform(-2, 2), -rng.uniform(0, 2)), (x + 3, 12)])
        blades = b if blades is None else blades | b
    c.fill(rect(0, 4, 72, 16) | _drips(16, [6, 20, 33, 49, 63], rng, 2, 14, 6, 10) | blades, (140, 200, 0))
    c.fill(rect(0, 4, 72, 8) | _drips(8, [12, 40, 58], rng, 1, 5, 4, 6), (190, 235, 60))
    for x, y in ((18, 30), (44, 26), (58, 40)):
        c.fill(circle(x, y, 2.2), (0, 220, 230))
    frames.append(c)
    # 3 dunes: a sand cap with a wavy edge and grains
    c = Canvas(72, 72)
    c.fill(rect(0, 0, 72, 72), W)
    wave = poly([(0, 0), (72, 0)] + [(72 - x, 15 + 3.5 * math.sin(x / 72 * math.pi * 3)) for x in range(0, 73, 4)])
    c.fill(wave, (240, 210, 175))
    c.fill(poly([(0, 0), (72, 0)] + [(72 - x, 6 + 2 * math.sin(x / 72 * math.pi * 3 + 1)) for x in range(0, 73, 4)]),
           (214, 176, 128))
    for _ in range(9):
        c.fill(circle(rng.uniform(4, 68), rng.uniform(24, 64), rng.uniform(0.9, 1.6)), (240, 220, 195))
    frames.append(c)
    # 4 night and candy: plum with a pink frosting cap and sprinkles
    c = Canvas(72, 72)
    c.fill(rect(0, 0, 72, 72), (163, 75, 107))
    c.fill(rect(0, 0, 72, 72) & (rect(6, 30, 66, 66, 6).stroke(3)), (190, 100, 135))
    c.fill(rect(0, 0, 72, 14) | _drips(14, [7, 21, 36, 50, 64], rng, 3, 16, 7, 11), (255, 150, 205))
    for x, y, col in ((10, 6, (255, 255, 120)), (26, 9, (80, 255, 240)), (40, 5, W), (55, 9, (255, 255, 120)),
                      (66, 4, (80, 255, 240))):
        a = rng.uniform(0, 180)
        dx, dy = 2.5 * math.cos(math.radians(a)), 2.5 * math.sin(math.radians(a))
        c.fill(seg(x - dx, y - dy, x + dx, y + dy, 2.2), col)
    frames.append(c)
    return frames


@sprite("spr_block_tiles_repeat", 72, 72)
def spr_block_tiles_repeat():
    frames = []
    for env in range(4):
        c = Canvas(72, 72)
        c.fill(rect(0, 0, 72, 72), W)
        frames.append(c)
    # Environment 4 stacks seven of these under the top tile: it tiles vertically without seams.
    c = Canvas(72, 72)
    c.fill(rect(0, 0, 72, 72), (163, 75, 107))
    c.fill(rect(0, 0, 72, 72) & rect(6, 6, 66, 66, 6).stroke(3), (190, 100, 135))
    c.fill(star(36, 36, 7, 2.5, 4, rot=0), (255, 150, 205))
    frames.append(c)
    return frames


@sprite("spr_enemy_mask", 80, 80)
def spr_enemy_mask():
    # Filled: drawn once in colour and once 0.1 smaller in the backdrop colour it leaves a ring,
    # 4 pixels wide at scale 1 (the one line weight). At this size the coin count's ring (0.6)
    # holds the count beside the score, and the spike's marker closes in on the player.
    c = Canvas(80, 80)
    c.fill(rect(0, 0, 80, 80, 6), W)
    return [c]


EM = [20, 20, 108, 108]


@sprite("spr_enemy_shooter", 128, 128, mask=EM)
def spr_enemy_shooter():
    c = Canvas(128, 128)
    c.fill(rect(8, 8, 120, 120, 12), W)
    c.fill(circle(64, 64, 26), G3)
    c.fill(circle(64, 64, 14), W)
    for a in (0, 90, 180, 270):  # four muzzles on the faces: it fires while it spins
        c.fill(box(64, 64, 12, 40, 0, a).move(0, 0) & rect(52, 0, 76, 22).rotate(64, 64, a), G3)
    return [c]


@sprite("spr_enemy_shooter_bullet", 128, 128, mask=[16, 16, 112, 112])
def spr_enemy_shooter_bullet():
    c = Canvas(128, 128)
    c.fill(circle(64, 64, 62), W)
    c.fill(circle(80, 64, 26), (235, 235, 235))
    return [c]


@sprite("spr_enemy_explosion", 128, 128, mask=EM)
def spr_enemy_explosion():
    c = Canvas(128, 128)
    c.fill(rect(8, 8, 120, 120, 12), W)
    c.fill(rect(22, 22, 106, 106, 8), G3)
    c.fill(rect(34, 34, 94, 94, 6), W)
    c.fill(box(64, 64, 14, 60, 3) | box(64, 64, 60, 14, 3), G3)
    c.fill(circle(64, 64, 12), W)
    return [c]


@sprite("spr_enemy_explosion_bullet", 128, 128, mask=[16, 16, 112, 112])
def spr_enemy_explosion_bullet():
    c = Canvas(128, 128)
    c.fill(rect(2, 2, 126, 126, 14), W)
    return [c]


@sprite("spr_enemy_screenshake", 128, 128, mask=EM)
def spr_enemy_screenshake():
    # The game draws a dark ring and a growing core over it: the body stays plain.
    c = Canvas(128, 128)
    c.fill(rect(0, 0, 128, 128, 10), W)
    for k in (1, -1):
        c.fill(polyline([(14, 64 + 40 * k), (30, 64 + 48 * k), (46, 64 + 40 * k), (62, 64 + 48 * k),
                         (78, 64 + 40 * k), (94, 64 + 48 * k), (110, 64 + 40 * k)], 5), G1)
    return [c]


@sprite("spr_enemy_spike_touch", 128, 128, mask=EM)
def spr_enemy_spike_touch():
    c = Canvas(128, 128)
    c.fill(star(64, 64, 64, 34, 8, rot=-90 + 22.5), W)
    c.fill(rect(32, 32, 96, 96, 8), W)
    c.fill(rect(44, 44, 84, 84, 6), G2)
    c.fill(rect(54, 54, 74, 74, 3), W)
    return [c]


@sprite("spr_enemy_laser", 128, 128, mask=EM)
def spr_enemy_laser():
    c = Canvas(128, 128)
    c.fill(rect(8, 8, 120, 120, 12), W)
    c.fill(circle(64, 64, 34), G3)
    c.fill(circle(64, 64, 26), W)
    c.fill(circle(64, 64, 12), G2)
    c.fill(rect(98, 56, 128, 72, 3), G1)  # the emitter points along the sprite's angle
    return [c]


@sprite("spr_enemy_mover", 128, 128, mask=EM)
def spr_enemy_mover():
    c = Canvas(128, 128)
    c.fill(rect(8, 8, 120, 120, 12), W)
    for dx in (-22, 22):
        s = 1 if dx > 0 else -1
        c.fill(polyline([(64 + dx - 10 * s, 40), (64 + dx + 10 * s, 64), (64 + dx - 10 * s, 88)], 10), G3)
    return [c]


@sprite("spr_coin", 128, 128, mask=[8, 8, 120, 120])
def spr_coin():
    c = Canvas(128, 128)
    c.fill(circle(64, 64, 62), W)
    c.fill(circle(64, 64, 50).stroke(6), G1)
    c.fill(star(64, 64, 30, 13, 4, rot=-90) | circle(64, 64, 9), G1)
    c.fill(arc(64, 64, 56, 200, 250, 6), (235, 235, 235))
    return [c]


# ---------------------------------------------------------------- buttons and icons
INK = (24, 24, 28)
_FONT = {}


def font(bold=True):
    from gfx import Font
    key = "NotoSans-Bold.ttf" if bold else "NotoSans-Regular.ttf"
    if key not in _FONT:
        _FONT[key] = Font(os.path.join(ASSETS, "fonts", key))
    return _FONT[key]


def label(text, size, x, y, align="center", tracking=0.0):
    return font().text(text, size, x, y, align, tracking)


@sprite("spr_button_medium", 120, 120, mask=[16, 16, 104, 104])
def spr_button_medium():
    # An 88-pixel plate in the 120-pixel frame: the menu's row leaves room for the start bar above
    # and the tag text below. The plate alone answers a press, so the bar keeps its lower strip.
    c = Canvas(120, 120)
    c.fill(rect(16, 16, 104, 104, 24), W)
    return [c]


@sprite("spr_button_small", 96, 96, mask=[2, 2, 94, 94])
def spr_button_small():
    c = Canvas(96, 96)
    c.fill(rect(2, 2, 94, 94, 24), W)
    return [c]


@sprite("spr_button_square_mask", 96, 96)
def spr_button_square_mask():
    c = Canvas(96, 96)
    c.fill(rect(0, 0, 96, 96), W)
    return [c]


def icon_canvas():
    return Canvas(64, 64)


def gear(cx, cy, r):
    teeth = None
    for k in range(8):
        t = box(cx, cy - r, r * 0.42, r * 0.5, 2, 0).rotate(cx, cy, k * 45)
        teeth = t if teeth is None else teeth | t
    return (circle(cx, cy, r * 0.8) | teeth) - circle(cx, cy, r * 0.34)


def speaker(cx, cy):
    return poly([(cx - 22, cy - 8), (cx - 12, cy - 8), (cx, cy - 20), (cx, cy + 20), (cx - 12, cy + 8),
                 (cx - 22, cy + 8)])


def one(fn):
    c = icon_canvas()
    fn(c)
    return [c]


@sprite("spr_audio_button", 64, 64)
def spr_audio_button():
    off = icon_canvas()
    off.fill(speaker(36, 32), INK)
    off.fill(seg(42, 24, 56, 40, LINE) | seg(56, 24, 42, 40, LINE), INK)
    on = icon_canvas()
    on.fill(speaker(32, 32), INK)
    on.fill(arc(32, 32, 12, -45, 45, LINE) | arc(32, 32, 22, -50, 50, LINE), INK)
    return [off, on]   # frame = active: 1 sound on


@sprite("spr_rate_button", 64, 64)
def spr_rate_button():
    return one(lambda c: c.fill(star(32, 34, 27, 12, 5).grow(-1), INK))


@sprite("spr_share_button", 64, 64)
def spr_share_button():
    def f(c):
        c.fill(seg(18, 32, 44, 18, LINE) | seg(18, 32, 44, 46, LINE), INK)
        c.fill(circle(18, 32, 8) | circle(44, 18, 8) | circle(44, 46, 8), INK)
    return one(f)


@sprite("spr_help_button", 64, 64)
def spr_help_button():
    def f(c):
        c.fill(arc(32, 22, 11, 190, 410, 7), INK)
        c.fill(seg(32, 33, 32, 39, 7), INK)
        c.fill(circle(32, 50, 4.5), INK)
    return one(f)


@sprite("spr_menu_button", 64, 64)
def spr_menu_button():
    def f(c):
        c.fill(poly([(32, 8), (58, 30), (50, 30), (50, 56), (14, 56), (14, 30), (6, 30)]), INK)
        c.fill(rect(27, 38, 37, 56, 2), W)
    return one(f)


@sprite("spr_leaderboard_button", 64, 64)
def spr_leaderboard_button():
    def f(c):
        c.fill(rect(6, 32, 22, 56, 2) | rect(24, 16, 40, 56, 2) | rect(42, 40, 58, 56, 2), INK)
        c.fill(star(32, 7, 6, 2.6, 5), INK)
    return one(f)


@sprite("spr_characters_button", 64, 64)
def spr_characters_button():
    def f(c):
        c.fill(rect(8, 10, 56, 56, 10), INK)
        c.fill(ellipse(24, 30, 4, 5.5) | ellipse(40, 30, 4, 5.5), W)
        c.fill(arc(32, 36, 10, 30, 150, LINE), W)
    return one(f)


@sprite("spr_settings_button", 64, 64)
def spr_settings_button():
    return one(lambda c: c.fill(gear(32, 32, 26), INK))


def trophy(cx, cy, s=1.0):
    cup = (rect(cx - 16 * s, cy - 22 * s, cx + 16 * s, cy - 4 * s) | circle(cx, cy - 4 * s, 16 * s)) & rect(
        cx - 30 * s, cy - 22 * s, cx + 30 * s, cy + 12 * s)
    handles = arc(cx - 16 * s, cy - 10 * s, 8 * s, 90, 270, 4 * s) | arc(cx + 16 * s, cy - 10 * s, 8 * s, -90, 90, 4 * s)
    stem = rect(cx - 4 * s, cy + 8 * s, cx + 4 * s, cy + 18 * s) | rect(cx - 14 * s, cy + 17 * s, cx + 14 * s, cy + 24 * s, 2 * s)
    return cup | handles | stem


@sprite("spr_achievment_button", 64, 64)
def spr_achievment_button():
    return one(lambda c: c.fill(trophy(32, 32), INK))


def hand(cx, cy):
    """A pointing finger, tip at (cx, cy)."""
    return (seg(cx, cy + 4, cx, cy + 22, 10) | rect(cx - 5, cy + 18, cx + 19, cy + 40, 7)
            | seg(cx + 9, cy + 20, cx + 9, cy + 24, 9) | seg(cx + 17, cy + 22, cx + 17, cy + 26, 8))


def phone(cx, cy, w, h, angle):
    return (rect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, 6) - rect(cx - w / 2 + 4, cy - h / 2 + 7, cx + w / 2 - 4,
                                                                         cy + h / 2 - 7, 2)).rotate(cx, cy, angle)


@sprite("spr_ctrl_button", 64, 64)
def spr_ctrl_button():
    touch = icon_canvas()
    touch.fill(hand(26, 14), INK)
    touch.fill(arc(26, 14, 10, 180, 360, 3), INK)
    tilt = icon_canvas()
    tilt.fill(phone(32, 34, 26, 44, 20), INK)
    tilt.fill(arc(32, 34, 28, 200, 250, 3) | arc(32, 34, 28, 20, 70, 3), INK)
    return [touch, tilt]   # frame = active: 1 tilt steering


@sprite("spr_fps_button", 64, 64)
def spr_fps_button():
    high = icon_canvas()
    high.fill(poly([(38, 4), (14, 36), (30, 36), (24, 60), (50, 26), (34, 26)]), INK)
    low = icon_canvas()
    low.fill(rect(8, 18, 52, 46, 5).stroke(LINE) | rect(52, 26, 58, 38, 2), INK)
    low.fill(rect(14, 24, 24, 40, 1.5), INK)
    return [high, low]   # frame 0 high performance (fps_skip 0), frame 1 low performance


@sprite("spr_game_restart", 96, 96, mask=[2, 2, 94, 94])
def spr_game_restart():
    # Back to the start: a bar and two triangles pointing at it, nothing like CONTINUE's circular
    # arrow beside it.
    c = Canvas(96, 96)
    c.fill(rect(2, 2, 94, 94, 24), W)
    c.fill(rect(22, 28, 30, 68, 2), INK)
    c.fill(poly([(52, 28), (52, 68), (30, 48)]) | poly([(76, 28), (76, 68), (54, 48)]), INK)
    return [c]


def pill_button(w, h, text, icon=None, dark=False):
    c = Canvas(w, h)
    c.fill(rect(2, 8, w - 2, h - 2, (h - 10) / 2), G2)
    c.fill(rect(2, 2, w - 2, h - 8, (h - 10) / 2), W)
    cy = (h - 6) / 2
    t = label(text, 34, w / 2 + (18 if icon else 0), cy)
    c.fill(t, INK)
    if icon:
        x0 = t.box[0] - 30
        c.fill(icon(x0, cy), INK)
    return c


@sprite("spr_back_button", 260, 88, mask=[2, 2, 258, 86])
def spr_back_button():
    return [pill_button(260, 88, "BACK", lambda x, y: poly([(x - 12, y), (x + 8, y - 14), (x + 8, y + 14)]))]


@sprite("spr_normal_play_button", 260, 88, mask=[2, 2, 258, 86])
def spr_normal_play_button():
    return [pill_button(260, 88, "PLAY", lambda x, y: poly([(x - 10, y - 15), (x + 12, y), (x - 10, y + 15)]))]


@sprite("spr_new_play_button", 320, 88, mask=[2, 2, 318, 86])
def spr_new_play_button():
    return [pill_button(320, 88, "PLAY IT!", lambda x, y: poly([(x - 10, y - 15), (x + 12, y), (x - 10, y + 15)]))]


@sprite("spr_credits_button", 260, 88, mask=[2, 2, 258, 86])
def spr_credits_button():
    return [pill_button(260, 88, "CREDITS", lambda x, y: circle(x, y - 11, 4) | rect(x - 3.5, y - 4, x + 3.5, y + 14, 1.5))]


# ---------------------------------------------------------------- game over
def coin_glyph(cx, cy, r, col):
    return [(circle(cx, cy, r), col), (circle(cx, cy, r * 0.72).stroke(r * 0.16), W), (star(cx, cy, r * 0.5, r * 0.22, 4), W)]


@sprite("spr_game_continue", 440, 160, mask=[4, 4, 436, 148])
def spr_game_continue():
    def face():
        c = Canvas(440, 160)
        c.fill(rect(4, 4, 436, 148, 30), W)
        return c
    new = face()
    new.fill(circle(84, 76, 40), INK)
    new.fill(poly([(72, 56), (104, 76), (72, 96)]), W)
    new.fill(label("NEW GAME", 50, 140, 74, "left"), INK)
    cont = face()
    cont.fill(arc(84, 78, 28, -50, 250, 9), INK)
    cont.fill(poly([(104, 34), (122, 54), (98, 62)]), INK)
    cont.fill(label("CONTINUE", 48, 140, 60, "left"), INK)
    for s, col in coin_glyph(156, 108, 16, INK):
        cont.fill(s, col)
    cont.fill(label("10 COINS", 30, 182, 108, "left"), G3)
    spare = face()
    spare.fill(label("GAME OVER", 52, 220, 74), INK)
    back = Canvas(440, 160)
    back.fill(rect(4, 14, 436, 158, 30), G3)
    return [new, cont, spare, back]


@sprite("spr_game_end_text", 460, 76, mask=[2, 2, 458, 74])
def spr_game_end_text():
    c = Canvas(460, 76)
    c.fill(rect(2, 8, 458, 74, 24), G2)
    c.fill(rect(2, 2, 458, 68, 24), W)
    return [c]


@sprite("spr_small_icons", 48, 48)
def spr_small_icons():
    a = Canvas(48, 48)
    a.fill(star(24, 25, 21, 9, 5), INK)
    g = Canvas(48, 48)   # the gift
    g.fill(rect(6, 20, 42, 44, 4) | rect(3, 12, 45, 21, 3), INK)
    g.fill(rect(21, 12, 27, 44), W)
    g.fill(ellipse(17, 9, 7, 4.5).stroke(3.5) | ellipse(31, 9, 7, 4.5).stroke(3.5), INK)
    k = Canvas(48, 48)   # coins for the revive
    for s, col in coin_glyph(24, 24, 20, INK):
        k.fill(s, col)
    return [a, g, k]


@sprite("spr_newhighscore_effect_end", 360, 84)
def spr_newhighscore_effect_end():
    c = Canvas(360, 84)
    ribbon = poly([(0, 20), (40, 20), (40, 76), (0, 76), (14, 48)]) | poly([(360, 20), (320, 20), (320, 76), (360, 76), (346, 48)])
    c.fill(ribbon, (200, 160, 30))
    c.fill(rect(26, 4, 334, 68, 14), (255, 214, 50))
    c.fill(rect(26, 4, 334, 68, 14).stroke(LINE).grow(-3) & rect(26, 4, 334, 68, 14), (255, 240, 150))
    c.fill(label("NEW BEST!", 40, 180, 36), INK)
    c.fill(star(56, 36, 14, 6, 5) | star(304, 36, 14, 6, 5), INK)
    return [c]


# ---------------------------------------------------------------- screenshot sharing
@sprite("spr_screenshot_back", 520, 560)
def spr_screenshot_back():
    c = Canvas(520, 560)
    c.fill(rect(0, 0, 520, 560, 20), W)
    c.fill(label("#Zog_Bim", 30, 260, 534), G3)
    return [c]


def share_glyph(c, ox, oy, col):
    c.fill(seg(ox - 12, oy, ox + 12, oy - 13, LINE) | seg(ox - 12, oy, ox + 12, oy + 13, LINE), col)
    c.fill(circle(ox - 12, oy, 7) | circle(ox + 12, oy - 13, 7) | circle(ox + 12, oy + 13, 7), col)


@sprite("spr_screenshot_share_button", 64, 64, mask=[6, 8, 58, 54])
def spr_screenshot_share_button():
    frames = []
    for k in range(2):
        c = Canvas(64, 64)
        c.fill(rect(6, 14, 58, 54, 8), INK)
        c.fill(rect(22, 8, 42, 18, 4), INK)
        c.fill(circle(32, 34, 13), W)
        c.fill(circle(32, 34, 8), INK if k == 0 else (255, 35, 100))
        frames.append(c)
    return frames


@sprite("spr_screenshot_share_button_flying", 80, 80)
def spr_screenshot_share_button_flying():
    frames = []
    for k in range(2):
        c = Canvas(80, 80)
        c.fill(circle(40, 40, 38), W)
        share_glyph(c, 38, 40, INK if k == 0 else (255, 35, 100))
        frames.append(c)
    return frames


# ---------------------------------------------------------------- tutorial and first run
SCREEN = (60, 60, 70)


def mini_player(c, x, y, s=1.0):
    c.fill(rect(x - 10 * s, y - 10 * s, x + 10 * s, y + 10 * s, 4 * s), W)
    c.fill(circle(x - 4 * s, y - 1 * s, 2 * s) | circle(x + 4 * s, y - 1 * s, 2 * s), INK)


def mini_blocks(c, x0, x1, y):
    for x in range(int(x0), int(x1), 16):
        c.fill(rect(x + 1, y, x + 15, y + 14, 2), G1)


@sprite("spr_howtoplay_touch", 192, 96)
def spr_howtoplay_touch():
    frames = []
    for k in range(2):
        c = Canvas(192, 96)
        c.fill(rect(20, 6, 172, 90, 10).stroke(LINE), W)
        c.fill(seg(96, 14, 96, 82, 2), G3)
        mini_blocks(c, 32, 160, 66)
        px = 76 if k == 0 else 116
        mini_player(c, px, 52)
        hx = 52 if k == 0 else 140
        c.fill(circle(hx, 40, 12), (255, 255, 255), 0.25)
        c.fill(hand(hx, 40), (255, 220, 180))
        frames.append(c)
    return frames


@sprite("spr_howtoplay_tilt", 192, 96)
def spr_howtoplay_tilt():
    frames = []
    for k in range(2):
        a = -14 if k == 0 else 14
        c = Canvas(192, 96)
        body = rect(36, 14, 156, 82, 12).rotate(96, 48, a)
        c.fill(body, W)
        c.fill(rect(46, 22, 146, 74, 4).rotate(96, 48, a), SCREEN)
        mini_player(c, 96 + (-26 if k == 0 else 26), 46, 0.9)
        c.fill(arc(96, 48, 86, 150 if k == 0 else -30, 210 if k == 0 else 30, LINE), W)
        frames.append(c)
    return frames


def key(c, x, y, pressed, glyph):
    c.fill(rect(x - 22, y - 18 + (4 if pressed else 0), x + 22, y + 26, 7), G3)
    top = rect(x - 22, y - 22 + (4 if pressed else 0), x + 22, y + 20 + (2 if pressed else 0), 7)
    c.fill(top, (255, 214, 50) if pressed else W)
    c.fill(glyph.move(0, 4 if pressed else 0), INK)


@sprite("spr_howtoplay_keys", 192, 96)
def spr_howtoplay_keys():
    frames = []
    for k in range(2):
        c = Canvas(192, 96)
        key(c, 62, 48, k == 0, poly([(51, 47), (69, 37), (69, 57)]))
        key(c, 130, 48, k == 1, poly([(141, 47), (123, 37), (123, 57)]))
        frames.append(c)
    return frames


@sprite("spr_howtoplay_default", 192, 96)
def spr_howtoplay_default():
    frames = []
    for k in range(3):
        c = Canvas(192, 96)
        mini_blocks(c, 24, 168, 70)
        y = (62, 30, 46)[k]
        x = (72, 96, 120)[k]
        mini_player(c, x, y - 2, 1.1)
        c.fill(arc(96, 100, 36, 200, 340, 2.5), G2)
        frames.append(c)
    return frames


@sprite("spr_first_time_control_mask", 200, 200, mask=[4, 4, 196, 196])
def spr_first_time_control_mask():
    c = Canvas(200, 200)
    c.fill(rect(4, 4, 196, 196, 44), W)
    return [c]


@sprite("spr_first_time_tilt", 128, 128)
def spr_first_time_tilt():
    frames = []
    for k in range(2):
        a = -18 if k == 0 else 18
        c = Canvas(128, 128)
        c.fill(rect(40, 14, 88, 114, 10).rotate(64, 64, a), W)
        c.fill(rect(45, 26, 83, 102, 3).rotate(64, 64, a), SCREEN)
        mini_player(c, 64 + (-8 if k == 0 else 8), 62, 0.8)
        c.fill(arc(64, 64, 56, 195, 235, LINE) if k == 0 else arc(64, 64, 56, -55, -15, LINE), (255, 214, 50))
        frames.append(c)
    return frames


@sprite("spr_first_time_touch", 128, 128)
def spr_first_time_touch():
    frames = []
    for k in range(2):
        c = Canvas(128, 128)
        c.fill(rect(26, 22, 102, 106, 10), SCREEN)
        c.fill(seg(64, 28, 64, 100, 2), G3)
        hx = 44 if k == 0 else 84
        c.fill(circle(hx, 58, 14), (255, 214, 50), 0.5)
        c.fill(hand(hx, 58), (255, 220, 180))
        frames.append(c)
    return frames


# ---------------------------------------------------------------- credits and logos
@sprite("spr_credits_button_parent", 460, 72, mask=[2, 2, 458, 70])
def spr_credits_button_parent():
    c = Canvas(460, 72)
    c.fill(rect(4, 4, 456, 68, 30).stroke(LINE), W)
    return [c]


def diamond_mark(c, cx, cy, r, col=W):
    c.fill(box(cx, cy, r * 1.41, r * 1.41, r * 0.12, 45), col)
    c.fill(box(cx, cy, r * 0.8, r * 0.8, r * 0.06, 45), K, 1.0)


@sprite("spr_krev_logo", 400, 400)
def spr_krev_logo():
    c = Canvas(400, 400)
    c.fill(box(200, 150, 170, 170, 18, 45), W)
    c.fill(box(200, 150, 96, 96, 10, 45), (255, 35, 100))
    c.fill(label("KREV", 84, 200, 300, tracking=6), W)
    c.fill(label("GAMES", 34, 200, 362, tracking=14), G1)
    return [c]


@sprite("spr_splash_logo", 600, 300)
def spr_splash_logo():
    c = Canvas(600, 300)
    c.fill(box(300, 96, 110, 110, 12, 45), W)
    c.fill(rect(282, 78, 318, 114, 6), INK)
    c.fill(circle(293, 92, 4) | circle(307, 92, 4), W)
    c.fill(label("ZOG BIM", 100, 300, 236, tracking=4), W)
    return [c]


# ---------------------------------------------------------------- gift
GIFT = (255, 35, 100)


def gift_box(c, cx, cy, s=1.0):
    c.fill(rect(cx - 58 * s, cy - 16 * s, cx + 58 * s, cy + 60 * s, 8 * s), W)
    c.fill(rect(cx - 66 * s, cy - 40 * s, cx + 66 * s, cy - 12 * s, 8 * s), (230, 230, 236))
    c.fill(rect(cx - 12 * s, cy - 40 * s, cx + 12 * s, cy + 60 * s), GIFT)
    c.fill(ellipse(cx - 24 * s, cy - 54 * s, 22 * s, 13 * s).stroke(10 * s) | ellipse(cx + 24 * s, cy - 54 * s, 22 * s, 13 * s).stroke(10 * s), GIFT)
    c.fill(circle(cx, cy - 44 * s, 10 * s), GIFT)


@sprite("spr_unlock_new_character", 160, 160)
def spr_unlock_new_character():
    c = Canvas(160, 160)
    gift_box(c, 80, 88)
    return [c]


@sprite("spr_gift_piece", 160, 160)
def spr_gift_piece():
    full = Canvas(160, 160)
    gift_box(full, 80, 88)
    frames = []
    # four quarters of the box, each a piece that flies away
    for qx, qy in ((0, 0), (1, 0), (0, 1), (1, 1)):
        c = Canvas(160, 160)
        k = c.scale
        x0, y0 = qx * 80 * k, (0 if qy == 0 else 74) * k
        x1, y1 = x0 + 80 * k, (74 if qy == 0 else 160) * k
        for y in range(y0, y1):
            i, j = (y * c.w + x0) * 4, (y * c.w + x1) * 4
            c.px[i:j] = full.px[i:j]
        frames.append(c)
    return frames


@sprite("spr_unlock_new_character_gift", 400, 400)
def spr_unlock_new_character_gift():
    c = Canvas(400, 400)
    for k in range(12):
        a = k * 30
        ray = poly([(200, 200), (200 + 200 * math.cos(math.radians(a - 7)), 200 + 200 * math.sin(math.radians(a - 7))),
                    (200 + 200 * math.cos(math.radians(a + 7)), 200 + 200 * math.sin(math.radians(a + 7)))])
        c.fill(ray & circle(200, 200, 196), W, 0.16)
    c.fill(circle(200, 200, 90), W, 0.10)
    return [c]


# ---------------------------------------------------------------- shop
@sprite("spr_shop_button", 320, 96, mask=[2, 2, 318, 94])
def spr_shop_button():
    play = Canvas(320, 96)
    play.fill(rect(2, 10, 318, 94, 40), G2)
    play.fill(rect(2, 2, 318, 86, 40), W)
    t = label("PLAY", 40, 178, 44)
    play.fill(t, INK)
    play.fill(poly([(t.box[0] - 44, 28), (t.box[0] - 18, 44), (t.box[0] - 44, 60)]), INK)
    locked = Canvas(320, 96)
    locked.fill(rect(2, 2, 318, 86, 40).stroke(LINE), W)
    t = label("LOCKED", 36, 182, 44)
    locked.fill(t, W)
    x = t.box[0] - 34
    locked.fill(rect(x - 14, 40, x + 14, 62, 4), W)
    locked.fill(arc(x, 40, 9, 180, 360, 4.5) | seg(x - 9, 40, x - 9, 42, 4.5) | seg(x + 9, 40, x + 9, 42, 4.5), W)
    return [play, locked]


@sprite("spr_shop_key", 96, 96)
def spr_shop_key():
    c = Canvas(96, 96)
    c.fill(circle(48, 48, 44), W)
    c.fill(polyline([(40, 26), (62, 48), (40, 70)], 10), INK)
    return [c]


@sprite("spr_shop_key_gradient", 256, 720, 64, 360)
def spr_shop_key_gradient():
    # Black fading in towards the screen edge, so the strip of characters fades out under the keys.
    c = Canvas(256, 720)
    k = c.scale
    for x in range(c.w):
        u = min(255.0, max(0.0, (x + 0.5) / k - 0.5))   # the sprite pixel this column's centre lies at
        a = (u / 255.0) ** 1.5
        for y in range(c.h):
            c.px[(y * c.w + x) * 4 + 3] = a
    return [c]


# ---------------------------------------------------------------- achievements
MEDAL = [(255, 214, 50), (255, 28, 36), (35, 100, 255), (0, 220, 190), (100, 230, 35), (255, 35, 100)]


@sprite("spr_local_achievement_item", 64, 64, 0, 0)
def spr_local_achievement_item():
    frames = []
    for n in range(26):
        col = MEDAL[n % 6]
        c = Canvas(64, 64)
        c.fill(poly([(18, 36), (10, 62), (20, 56), (26, 62), (30, 40)]) | poly([(46, 36), (54, 62), (44, 56), (38, 62), (34, 40)]),
               shade(col, 0.7))
        c.fill(circle(32, 28, 26), col)
        c.fill(circle(32, 28, 20).stroke(3), shade(col, 1.4))
        c.fill(label(str(n + 1), 28 if n < 9 else 24, 32, 28.5), INK)
        frames.append(c)
    return frames


@sprite("spr_local_achievement_item_undone", 64, 64, 0, 0)
def spr_local_achievement_item_undone():
    c = Canvas(64, 64)
    c.fill(circle(32, 28, 26), G3)
    c.fill(circle(32, 28, 20).stroke(3), G2)
    c.fill(rect(22, 26, 42, 42, 3), G1)
    c.fill(arc(32, 26, 7, 180, 360, 4) | seg(25, 26, 25, 27, 4) | seg(39, 26, 39, 27, 4), G1)
    return [c]


@sprite("spr_new_achievement_effect", 64, 64, 0, 0)
def spr_new_achievement_effect():
    frames = []
    for k in range(4):
        c = Canvas(64, 64)
        c.fill(circle(32, 32, 30), (255, 214, 50))
        c.fill(trophy(32, 34, 0.8), INK)
        for j, (x, y) in enumerate(((12, 12), (54, 16), (52, 52), (10, 50))):
            r = (7, 4, 2, 4)[(k + j) % 4]
            c.fill(star(x, y, r, r * 0.35, 4, rot=0), W)
        frames.append(c)
    return frames


@sprite("spr_local_achievement_scroll_button", 96, 96, mask=[2, 2, 94, 94])
def spr_local_achievement_scroll_button():
    c = Canvas(96, 96)
    c.fill(circle(48, 48, 44).stroke(LINE), W)
    c.fill(polyline([(40, 28), (60, 48), (40, 68)], 9), W)
    return [c]


# ---------------------------------------------------------------- output
# Each sprite is drawn at every scale of a set: the window draws the 2x set when it shows the
# picture at more than 1x. Both have the same frames; the manifest gives the 1x sizes.
SETS = {1: "sprites", 2: "sprites@2x"}


def render(job):
    name, scale = job
    fn, w, h, xo, yo, mask = SPRITES[name]
    gfx.set_scale(scale)
    frames = fn()
    for f in frames:
        assert (f.w, f.h) == (w * scale, h * scale), (name, scale, f.w, f.h)
    s = strip(frames)
    write_png(os.path.join(ASSETS, SETS[scale], name + ".png"), s.w, s.h, s.bytes_rgba())
    if scale != 1:
        return None
    return {"name": name, "file": "sprites/" + name + ".png", "frames": len(frames), "width": w, "height": h,
            "xorigin": xo, "yorigin": yo, "mask": mask if mask else [0, 0, w, h]}


def update_manifest(entries):
    path = os.path.join(ASSETS, "manifest.json")
    man = {"sprites": [], "fonts": [], "sounds": []}
    if os.path.exists(path):
        with open(path) as f:
            man.update(json.load(f))
    by = {e["name"]: e for e in man["sprites"]}
    for e in entries:
        by[e["name"]] = e
    man["sprites"] = [by[n] for n in sorted(by) if n in SPRITES]
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        json.dump(man, f, indent=1)
        f.write("\n")
    os.replace(tmp, path)


def main():
    characters.check_environments()
    for folder in SETS.values():
        os.makedirs(os.path.join(ASSETS, folder), exist_ok=True)
    names = sys.argv[1:] or list(SPRITES)
    for n in names:
        if n not in SPRITES:
            sys.exit("unknown sprite: " + n)
    # The 2x drawings first: they take longest, so the pool ends together.
    jobs = [(n, k) for k in sorted(SETS, reverse=True) for n in names]
    with Pool(min(12, os.cpu_count() or 2)) as pool:
        entries = [e for e in pool.map(render, jobs, chunksize=1) if e]
    update_manifest(entries)
    with open(os.path.join(ASSETS, "characters.json"), "w") as f:
        json.dump({"names": [characters.CHARACTERS[i][2] for i in range(49)]}, f, indent=1)
        f.write("\n")
    print("wrote", len(entries), "sprites")


if __name__ == "__main__":
    main()
