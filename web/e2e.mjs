// End-to-end test of the browser build: serves build-web/ on localhost, opens the page in headless
// Chromium through playwright-core, and checks that the game boots and draws, answers a click and
// a tap, keeps its save in IndexedDB, and reads it back after a reload — with no JavaScript error.
//
//   node web/e2e.mjs [--build DIR] [--shots DIR]
// Chromium is taken from $CHROMIUM, else from `chromium` (or chromium-browser, google-chrome) on PATH.
import { execFileSync } from 'node:child_process';
import { createReadStream, existsSync, mkdirSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && args[i + 1] ? resolve(args[i + 1]) : fallback;
};
const buildDir = option('--build', resolve(here, '..', 'build-web'));
const shotsDir = option('--shots', join(buildDir, 'e2e'));
const ROOM_W = 1280, ROOM_H = 720;
const SAVE_DIR = '/save';        // the IndexedDB database IDBFS keeps the save folder in
const SAVE_FILE = 'zogbim_data.json';

let passed = 0, failed = 0;
function check(ok, what, detail = '') {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ` (${detail})` : ''}`);
  return ok;
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      const path = execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
      if (path) return path;
    } catch { /* not this one */ }
  }
  throw new Error('no Chromium found: install Debian\'s chromium or set CHROMIUM');
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png' };

// Only files inside the build folder are served, whatever the request asks for.
function serve(root) {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const file = normalize(join(root, path === '/' ? 'zogbim.html' : path));
    if (!file.startsWith(root + sep) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end('not found');
      return;
    }
    res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    createReadStream(file).pipe(res);
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

// The picture's spread of colours, measured in the page from a PNG: a blank or one-colour canvas
// has one or two.
async function pictureStats(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Map();
    for (let i = 0; i < d.length; i += 4) {
      const key = (d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | d[i + 2] >> 4;
      colours.set(key, (colours.get(key) || 0) + 1);
    }
    const pixels = d.length / 4;
    const top = Math.max(...colours.values());
    return { width: c.width, height: c.height, colours: colours.size, otherThanMain: 1 - top / pixels };
  }, png.toString('base64'));
}

// What IndexedDB holds of the save folder: file name to byte length.
async function savedInIndexedDB(page) {
  return page.evaluate((db) => new Promise((ok) => {
    const open = indexedDB.open(db);
    open.onerror = () => ok({});
    open.onsuccess = () => {
      const base = open.result;
      if (!base.objectStoreNames.contains('FILE_DATA')) { base.close(); ok({}); return; }
      const store = base.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA');
      const files = {};
      store.openCursor().onsuccess = (e) => {
        const cursor = e.target.result;
        if (!cursor) { base.close(); ok(files); return; }
        if (cursor.value.contents) files[cursor.key.split('/').pop()] = cursor.value.contents.length;
        cursor.continue();
      };
    };
  }), SAVE_DIR);
}

async function waitFor(what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out after ${seconds} s waiting for ${what}`);
    await new Promise((ok) => setTimeout(ok, 100));
  }
}

const frame = (page) => page.evaluate(() => (window.Module && Module.zbFrame) || 0);
const room = (page) => page.evaluate(() => (window.Module && Module.zbRoom) || '');

// A point of the room, in page pixels: the canvas is scaled to the window.
async function roomPoint(page, x, y) {
  const box = await page.locator('#canvas').boundingBox();
  return { x: box.x + (x / ROOM_W) * box.width, y: box.y + (y / ROOM_H) * box.height };
}

async function main() {
  for (const f of ['zogbim.html', 'zogbim.js', 'zogbim.wasm', 'zogbim.data'])
    if (!existsSync(join(buildDir, f))) throw new Error(`${join(buildDir, f)} is missing: run web/build.sh`);
  mkdirSync(shotsDir, { recursive: true });
  const server = await serve(buildDir);
  const url = `http://127.0.0.1:${server.address().port}/zogbim.html`;
  const profile = await mkdtemp(join(tmpdir(), 'zogbim-e2e-'));
  const began = Date.now();
  // Playwright adds --no-sandbox itself. The network flags keep Chromium from calling out of this
  // closed machine; SwiftShader gives WebGL without a GPU.
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    viewport: { width: 1280, height: 720 },
    hasTouch: true,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
           '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=no-user-gesture-required'],
  });
  const errors = [];
  const page = context.pages()[0] || await context.newPage();
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(`console error: ${m.text()}`);
    else if (process.env.ZB_E2E_VERBOSE) console.log(`  [${m.type()}] ${m.text()}`);
  });
  page.on('requestfailed', (r) => errors.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  try {
    await page.goto(url);

    // Boot: frames run on the browser's clock, about 50 a second.
    await waitFor('the first frames', async () => (await frame(page)) > 10, 60);
    const f0 = await frame(page), t0 = Date.now();
    await page.waitForTimeout(2000);
    const rate = ((await frame(page)) - f0) / ((Date.now() - t0) / 1000);
    // The game asks for 50; a slow software WebGL may give fewer, but never many more.
    check(rate > 10 && rate < 75, 'frames run on the browser\'s clock', `${rate.toFixed(1)} frames/s`);

    await waitFor('the control choice', async () => (await room(page)) === 'ro_first_time', 30);
    await page.waitForTimeout(1500);  // the room fades in
    const shot = await page.locator('#canvas').screenshot({ path: join(shotsDir, 'first_time.png') });
    const stats = await pictureStats(page, shot);
    check(stats.colours >= 8 && stats.otherThanMain > 0.01, 'the canvas shows a picture',
          `${stats.width}x${stats.height}, ${stats.colours} colours, ${(100 * stats.otherThanMain).toFixed(1)}% off the background`);

    // A click on "touch" saves the choice at once and starts the game.
    const before = await savedInIndexedDB(page);
    check(!(SAVE_FILE in before), 'a new profile starts with nothing saved', Object.keys(before).join(', '));
    const touch = await roomPoint(page, ROOM_W / 2 + 148, ROOM_H / 2);
    await page.mouse.click(touch.x, touch.y);
    const started = await waitFor('the game room', async () => (await room(page)) === 'ro_game', 15)
      .catch(() => false);
    check(started, 'a click on a control button starts the game', `room ${await room(page)}`);
    const saved = await waitFor('the save in IndexedDB', async () => {
      const files = await savedInIndexedDB(page);
      return files[SAVE_FILE] ? files : null;
    }, 10).catch(() => ({}));
    check(saved[SAVE_FILE] > 0, 'the save reached IndexedDB', JSON.stringify(saved));

    // A tap in the game.
    await page.waitForTimeout(1000);
    const fTap = await frame(page);
    const middle = await roomPoint(page, ROOM_W * 0.75, ROOM_H / 2);
    await page.touchscreen.tap(middle.x, middle.y);
    await page.waitForTimeout(1000);
    check((await frame(page)) > fTap + 20, 'frames go on after a tap');
    await page.locator('#canvas').screenshot({ path: join(shotsDir, 'game.png') });

    // After a reload the boot reads the save back from IndexedDB before it starts.
    const written = await page.evaluate((p) => Array.from(FS.readFile(p)), `${SAVE_DIR}/${SAVE_FILE}`);
    await page.reload();
    await waitFor('frames after the reload', async () => (await frame(page)) > 5, 60);
    const reread = await page.evaluate((p) => {
      try { return Array.from(FS.readFile(p)); } catch { return null; }
    }, `${SAVE_DIR}/${SAVE_FILE}`);
    check(reread !== null && reread.length === written.length && reread.every((b, i) => b === written[i]),
          'the reloaded page has the same save', `${written.length} bytes`);

    check(errors.length === 0, 'no JavaScript error', errors.slice(0, 5).join(' | '));
  } finally {
    await context.close();
    server.close();
    await rm(profile, { recursive: true, force: true });
  }
  console.log(`screenshots in ${shotsDir}; ${((Date.now() - began) / 1000).toFixed(1)} s in the browser`);
}

main().then(() => {
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}, (e) => {
  failed++;
  console.log(`FAIL ${e.message}`);
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(1);
});
