#!/usr/bin/python3
"""Turns the linked browser build into the page players download: build-web/app/.

The committed assets stay as they are; what changes happens to copies in build-web/:
- the fonts are cut down to the characters the game can draw (fontTools);
- the music is encoded again at a bitrate for phone speakers (oggenc, mono) and goes into a second
  data package, zogbim-music.data, which the page fetches after the first frame;
- the 2x sprites (assets/sprites@2x) go into a third package, zogbim-sprites2x.data, which the
  page fetches only when the game asks for it (a screen that shows the picture above 1x), so a 1x
  screen never downloads it;
- everything else goes into zogbim.data, which the game needs to start;
- icons are made from the game's own character sprite, and a web app manifest and a service worker
  that caches this one build (its name carries the build's hash) are written beside the page;
- every file gets a .gz and a .br copy for servers that send precompressed files.

  web/make_app.py [--build DIR] [--out DIR] [--build-id ID]
--build-id replaces the hash (the end-to-end test uses it to make a "new build" of the same files).
"""
import argparse
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys
import time

import brotli
from fontTools import subset
from fontTools.ttLib import TTFont
from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FILE_PACKAGER = '/usr/share/emscripten/tools/file_packager.py'

# What the game's font code bakes: printable ASCII and the typographic apostrophe; '?' stands in
# for anything else.
FONT_CHARACTERS = list(range(0x20, 0x7F)) + [0x2019]
MUSIC_BITRATE = 32  # kbit/s, mono at 24 kHz: phone speakers are mono and small
BACKGROUND = '#000000'  # the game's background colour
ICON_SIZES = (48, 72, 96, 144, 192, 256, 384, 512)
ICON_CHARACTER = 1  # the first character every player has
SPRITES_2X = 'sprites@2x'  # the folder of the 2x sprite set, in assets/
# Data packages the page fetches after the start: the service worker keeps them once fetched
# instead of with the build (a 1x screen never wants the 2x sprites).
LATER = ('zogbim-sprites2x.data', 'zogbim-sprites2x.data.js')


def fail(message):
    print(f'make_app.py: {message}', file=sys.stderr)
    sys.exit(1)


def run(*command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        fail(f'{command[0]} failed: {result.stderr.strip()[-800:]}')


def stage_assets(stage):
    """Copies assets/ into stage/core, stage/music and stage/sprites2x, fonts subset and music
    re-encoded."""
    assets = os.path.join(ROOT, 'assets')
    with open(os.path.join(assets, 'manifest.json')) as f:
        manifest = json.load(f)
    music = {s['file'] for s in manifest['sounds'] if s.get('music')}
    fonts = {f['file'] for f in manifest['fonts']}
    shutil.rmtree(stage, ignore_errors=True)
    for dirpath, _, names in os.walk(assets):
        for name in names:
            source = os.path.join(dirpath, name)
            rel = os.path.relpath(source, assets).replace(os.sep, '/')
            part = 'music' if rel in music else 'sprites2x' if rel.startswith(SPRITES_2X + '/') else 'core'
            target = os.path.join(stage, part, rel)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            if rel in fonts:
                font = TTFont(source)
                options = subset.Options()
                options.layout_features = ['kern']
                options.hinting = False
                options.notdef_outline = True
                options.name_IDs = ['*']  # the licence and names stay with the font
                sub = subset.Subsetter(options)
                sub.populate(unicodes=FONT_CHARACTERS)
                sub.subset(font)
                font.save(target)
            elif rel in music:
                # oggenc reads no Ogg: decode to a mono WAV first (oggdec is in the same package).
                wav = target + '.wav'
                run('oggdec', '--quiet', '-o', wav, source)
                run('oggenc', '--quiet', '--downmix', '--managed', '--resample', '24000', '-b', str(MUSIC_BITRATE), '-o', target, wav)
                os.remove(wav)
            else:
                shutil.copyfile(source, target)
    missing = (music | fonts) - {os.path.relpath(os.path.join(d, n), stage).split('/', 1)[1]
                                 for d, _, ns in os.walk(stage) for n in ns}
    if missing:
        fail(f'the manifest names files that assets/ does not have: {sorted(missing)}')


def package(stage_dir, out, name):
    """One data package of the folder, mounted at /assets, with its loader script."""
    env = dict(os.environ, NODE_PATH='/usr/share/nodejs')
    result = subprocess.run([sys.executable, FILE_PACKAGER, os.path.join(out, name + '.data'),
                             '--preload', f'{stage_dir}@/assets', f'--js-output={os.path.join(out, name + ".data.js")}',
                             '--no-node'], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    if result.returncode != 0:
        fail(f'file_packager failed: {result.stderr.strip()[-800:]}')


def make_icons(out):
    sheet = Image.open(os.path.join(ROOT, 'assets', 'sprites', 'spr_player.png')).convert('RGBA')
    side = sheet.height
    character = sheet.crop((ICON_CHARACTER * side, 0, (ICON_CHARACTER + 1) * side, side))
    icons = []
    for size in ICON_SIZES:
        # The character fills 60% of the square: inside the safe circle of a maskable icon.
        icon = Image.new('RGBA', (size, size), BACKGROUND)
        inner = max(1, round(size * 0.6))
        art = character.resize((inner, inner), Image.LANCZOS)
        icon.alpha_composite(art, ((size - inner) // 2, (size - inner) // 2))
        name = f'icon-{size}.png'
        icon.convert('RGB').save(os.path.join(out, name), optimize=True)
        icons.append({'src': name, 'sizes': f'{size}x{size}', 'type': 'image/png', 'purpose': 'any maskable'})
    return icons


def write_manifest(out, icons):
    manifest = {
        'name': 'Zog Bim',
        'short_name': 'Zog Bim',
        'description': 'Bounce on the blocks, dodge the enemies, do not fall in the water.',
        'start_url': 'zogbim.html',
        'scope': './',
        'id': 'zogbim.html',
        'display': 'fullscreen',
        'orientation': 'landscape',
        'background_color': BACKGROUND,
        'theme_color': BACKGROUND,
        'icons': icons,
    }
    with open(os.path.join(out, 'manifest.webmanifest'), 'w') as f:
        json.dump(manifest, f, indent=1)


def build_hash(out, names, *texts):
    h = hashlib.sha256()
    for text in texts:
        h.update(text.encode())
    for name in sorted(names):
        h.update(name.encode())
        with open(os.path.join(out, name), 'rb') as f:
            h.update(f.read())
    return h.hexdigest()[:16]


def precompress(out, names):
    for name in names:
        path = os.path.join(out, name)
        with open(path, 'rb') as f:
            data = f.read()
        with open(path + '.gz', 'wb') as f:
            # mtime 0: the same build gives the same bytes.
            f.write(gzip.compress(data, 9, mtime=0))
        with open(path + '.br', 'wb') as f:
            f.write(brotli.compress(data, quality=11))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--build', default=os.path.join(ROOT, 'build-web'))
    parser.add_argument('--out')
    parser.add_argument('--build-id')
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    out = os.path.abspath(args.out or os.path.join(build, 'app'))
    for name in ('zogbim.html', 'zogbim.js', 'zogbim.wasm'):
        if not os.path.isfile(os.path.join(build, name)):
            fail(f'{os.path.join(build, name)} is missing: run web/build.sh')
    began = time.time()
    stage = os.path.join(build, 'app-stage')
    stage_assets(stage)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    package(os.path.join(stage, 'core'), out, 'zogbim')
    package(os.path.join(stage, 'music'), out, 'zogbim-music')
    package(os.path.join(stage, 'sprites2x'), out, 'zogbim-sprites2x')
    for name in ('zogbim.js', 'zogbim.wasm'):
        shutil.copyfile(os.path.join(build, name), os.path.join(out, name))
    write_manifest(out, make_icons(out))

    # The page learns its build and the sizes its loading bar counts; the service worker learns
    # what to cache. Both carry the build's hash, so a new build is a new cache.
    with open(os.path.join(build, 'zogbim.html')) as f:
        page = f.read()
    if '"@ZB_BUILD@"' not in page:
        fail('the page has no "@ZB_BUILD@" mark: was it linked with web/shell.html?')
    served = sorted(n for n in os.listdir(out) if not n.endswith(('.gz', '.br')))
    with open(os.path.join(ROOT, 'web', 'sw.js')) as f:
        worker = f.read()
    build_id = args.build_id or build_hash(out, served, page, worker)
    sizes = {n: os.path.getsize(os.path.join(out, n)) for n in served}
    info = {'id': build_id, 'sizes': sizes, 'music': 'zogbim-music', 'sprites2x': 'zogbim-sprites2x'}
    with open(os.path.join(out, 'zogbim.html'), 'w') as f:
        f.write(page.replace('"@ZB_BUILD@"', json.dumps(info, sort_keys=True)))
    files = ['./'] + sorted(n for n in served + ['zogbim.html'] if n not in LATER)
    worker = (worker.replace('"@ZB_BUILD_ID@"', json.dumps(build_id)).replace('["@ZB_FILES@"]', json.dumps(files))
              .replace('["@ZB_LATER@"]', json.dumps(list(LATER))))
    if '@ZB_' in worker:
        fail('sw.js has a mark make_app.py does not fill')
    with open(os.path.join(out, 'sw.js'), 'w') as f:
        f.write(worker)
    everything = sorted(n for n in os.listdir(out))
    precompress(out, everything)

    raw = sum(os.path.getsize(os.path.join(out, n)) for n in everything)
    packed = sum(os.path.getsize(os.path.join(out, n + '.gz')) for n in everything)
    print(f'make_app.py: {out} build {build_id}: {len(everything)} files, {raw / 1e6:.2f} MB, '
          f'{packed / 1e6:.2f} MB gzipped ({time.time() - began:.1f} s)')


if __name__ == '__main__':
    main()
