#!/usr/bin/env python3
"""Copies the game's fonts from Debian's font packages into assets/fonts and writes the "fonts"
list of assets/manifest.json.

League Spartan (fonts-league-spartan, SIL OFL 1.1) is the bold geometric display face of the
title, the score and the big numbers; Noto Sans (fonts-noto-core, SIL OFL 1.1) is the clean sans
of captions, settings and credits. Sizes are the pixel heights the atlases are baked at; the
game scales some texts up, so the display sizes err on the large side; the countdown, which pops
to about four times its size, has an atlas of its own baked at its peak.
"""
import json
import os
import shutil

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
SOURCES = {
    "LeagueSpartan-Bold.otf": "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf",
    "LeagueSpartan-Black.otf": "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Black.otf",
    "NotoSans-Regular.ttf": "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "NotoSans-Bold.ttf": "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
    "LeagueSpartan-COPYRIGHT.txt": "/usr/share/doc/fonts-league-spartan/copyright",
    "NotoSans-COPYRIGHT.txt": "/usr/share/doc/fonts-noto-core/copyright",
}
FONTS = [
    ("fnt_logo", "LeagueSpartan-Black.otf", 150),       # the menu title, about 500 px wide
    ("fnt_ui_ingame_big", "LeagueSpartan-Bold.otf", 72),  # score, screen titles
    ("fnt_ui_ingame", "LeagueSpartan-Bold.otf", 40),      # tutorial, list titles
    ("fnt_countdown", "LeagueSpartan-Bold.otf", 168),     # the countdown's 40 px digits at their peak of about 4.1x
    ("fnt_coins", "LeagueSpartan-Bold.otf", 32),          # coin count, tag text, plate text
    ("fnt_ui_gift", "LeagueSpartan-Black.otf", 56),       # the gift screen's call to tap
    ("fnt_caption", "NotoSans-Regular.ttf", 22),          # achievement descriptions
    ("fnt_ui_settings", "NotoSans-Bold.ttf", 30),         # settings labels, rows 64 px apart
    ("fnt_credits", "NotoSans-Bold.ttf", 26),             # credit entries
]


def main():
    os.makedirs(os.path.join(ASSETS, "fonts"), exist_ok=True)
    for name, src in SOURCES.items():
        dst = os.path.join(ASSETS, "fonts", name)
        if os.path.exists(src):
            shutil.copyfile(src, dst)
        elif not os.path.exists(dst):
            raise SystemExit("missing %s: apt-get install fonts-league-spartan fonts-noto-core" % src)
    path = os.path.join(ASSETS, "manifest.json")
    man = {"sprites": [], "fonts": [], "sounds": []}
    if os.path.exists(path):
        with open(path) as f:
            man.update(json.load(f))
    man["fonts"] = [{"name": n, "file": "fonts/" + f, "size": s} for n, f, s in FONTS]
    with open(path + ".tmp", "w") as f:
        json.dump(man, f, indent=1)
        f.write("\n")
    os.replace(path + ".tmp", path)
    print("wrote", len(FONTS), "fonts")


if __name__ == "__main__":
    main()
