// End-to-end test of the browser build: serves the page players download (build-web/app) on
// localhost, opens it in headless Chromium through playwright-core, and checks that the game boots
// and draws, answers a click and a tap, keeps its save in IndexedDB and reads it back after a
// reload; that Chromium finds the page installable, plays it offline and moves to a new build
// cleanly; that a phone-sized touch context starts a game and shares through the Web Share API;
// that arrow keys, the mouse, a phone's touches and its tilt steer the player their way, a hidden page pauses
// the game and stops its sound, and a tab closed right after a game over keeps its records — with
// no JavaScript error.
//
//   node web/e2e.mjs [--build DIR] [--shots DIR]
// Chromium is taken from $CHROMIUM, else from `chromium` (or chromium-browser, google-chrome) on PATH.
import { cpSync, existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { findChromium, serve } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && args[i + 1] ? resolve(args[i + 1]) : fallback;
};
const buildDir = option('--build', resolve(here, '..', 'build-web'));
const shotsDir = option('--shots', join(buildDir, 'e2e'));
const appDir = join(buildDir, 'app');
const ROOM_W = 1280, ROOM_H = 720;
const SAVE_DIR = '/save';        // the IndexedDB database IDBFS keeps the save folder in
const SAVE_FILE = 'zogbim_data.json';
const RECORDS_FILE = 'zogbim_local_data.ini';

let passed = 0, failed = 0;
function check(ok, what, detail = '') {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ` (${detail})` : ''}`);
  return ok;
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

// A "new build" of the page: the same files under another build id, with fresh compressed copies.
function newBuild(from, to, id) {
  cpSync(from, to, { recursive: true });
  const old = JSON.parse(readFileSync(join(from, 'zogbim.html'), 'utf8').match(/var BUILD = (\{.*?\});/)[1]).id;
  for (const name of ['zogbim.html', 'sw.js']) {
    const text = readFileSync(join(to, name), 'utf8').split(old).join(id);
    writeFileSync(join(to, name), text);
    writeFileSync(join(to, `${name}.gz`), gzipSync(text));
    writeFileSync(join(to, `${name}.br`), brotliCompressSync(text));
  }
  return old;
}

const launchArgs = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
                    '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                    '--autoplay-policy=no-user-gesture-required'];

function watchErrors(page, errors, what) {
  page.on('pageerror', (e) => errors.push(`${what} page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(`${what} console error: ${m.text()}`);
    else if (process.env.ZB_E2E_VERBOSE) console.log(`  [${what} ${m.type()}] ${m.text()}`);
  });
}

const fileExists = (page, path) => page.evaluate((p) => {
  try { return typeof FS !== 'undefined' && FS.analyzePath(p).exists; } catch { return false; }
}, path);

// Page and worker ready: frames run and the service worker controls the page.
async function bootedUnderWorker(page) {
  await waitFor('the first frames', async () => (await frame(page)) > 10, 60);
  return waitFor('the service worker', () => page.evaluate(() => !!navigator.serviceWorker.controller), 30)
    .catch(() => false);
}

// --- The game's player, as the page shows it ------------------------------------------------------
// The page shows the player (Module.zbPlayer: x, y, hspd, vspd; null with no player) and whether the
// pause screen is up (Module.zbPaused). Games are started from the page's address with a seed,
// straight in the game room: left alone, seed 17's player lives about 12 s, seed 12's drowns
// after about 2 s.
const LONG_GAME = 'seed=17&start-room=ro_game', SHORT_GAME = 'seed=12&start-room=ro_game';
const withOptions = (url, options) => `${url}?${options}`;
const player = (page) => page.evaluate(() => (window.Module && Module.zbPlayer) || null);
const isPaused = (page) => page.evaluate(() => !!(window.Module && Module.zbPaused));

// Waits for the player's first bounce. From there it flies 47 frames before it comes down again,
// so it cannot drown while the checks steer it within that flight.
async function firstBounce(page) {
  await waitFor('the first bounce', async () => {
    const p = await player(page);
    return p && p.y > 0 && p.vspd < 0;
  }, 60);
}

// How the player moves while `hold` steers it, from rest, over a number of game frames (not of
// milliseconds: a slow software WebGL runs fewer frames a second); `release` then lets go. Eight
// frames of steering from rest move it about 40 px and leave it 9.6 px a frame.
async function steerFor(page, hold, release, frames = 8) {
  await waitFor('the player at rest', async () => {
    const p = await player(page);
    return p && Math.abs(p.hspd) < 0.01;
  }, 10);
  const p0 = await player(page);
  await hold();
  const f0 = await frame(page);
  // Looked at on every animation frame, so the hold lasts the frames asked for, give or take one.
  const p1 = await (await page.waitForFunction((last) => Module.zbFrame >= last && (Module.zbPlayer || 'none'),
                                               f0 + frames, { polling: 'raf', timeout: 10000 })).jsonValue();
  await release();
  return p1 === 'none' ? { dx: NaN, hspd: NaN } : { dx: p1.x - p0.x, hspd: p1.hspd };
}
const went = (m, sign) => sign * m.dx > 20 && sign * m.hspd > 0;
const told = (m) => `${m.dx.toFixed(0)} px, ${m.hspd.toFixed(1)} px/frame`;

// Arrow keys, then the mouse held on each half, each in a fresh game; in the second game a hidden
// page and a window losing the focus open the pause screen, and the hidden page's sound stops.
// Only known options with plain values reach the program: no file names, no other flags, the
// first of two; a room the game lacks is said on the page instead of a loading screen for ever.
// In a page of its own, left before its downloads end.
async function addressOptions(context, url, errors) {
  const page = await context.newPage();
  watchErrors(page, errors, 'address');
  try {
    await page.goto(withOptions(url, 'seed=17&save-dir=/etc&seed=18&start-room=ro_game&frames=1e9&input=x'));
    const args = await page.evaluate(() => Module.arguments);
    check(JSON.stringify(args) === JSON.stringify(['--seed', '17', '--start-room', 'ro_game']),
          'the address passes only known options with plain values to the program', JSON.stringify(args));
    await page.goto(withOptions(url, 'start-room=ro_nowhere'));
    const problem = await waitFor('the problem shown', () => page.evaluate(() =>
      !document.getElementById('problem').classList.contains('hidden') && document.getElementById('problem-text').textContent), 60)
      .catch(() => '');
    check(/ro_nowhere/.test(problem), 'a room the game lacks, asked for in the address, is said on the page', problem);
  } finally {
    await page.close();
  }
}

async function steerAndPause(page, url) {
  await page.goto(withOptions(url, LONG_GAME));
  await firstBounce(page);
  const key = (name) => steerFor(page, () => page.keyboard.down(name), () => page.keyboard.up(name));
  const right = await key('ArrowRight'), left = await key('ArrowLeft');
  check(went(right, 1) && went(left, -1), 'the arrow keys steer the player their way', `right ${told(right)}; left ${told(left)}`);

  await page.goto(withOptions(url, LONG_GAME));
  await firstBounce(page);
  const mouseAt = async (roomX) => {
    const p = await roomPoint(page, roomX, ROOM_H / 2);
    return steerFor(page, async () => { await page.mouse.move(p.x, p.y); await page.mouse.down(); }, () => page.mouse.up());
  };
  const leftHalf = await mouseAt(ROOM_W * 0.2), rightHalf = await mouseAt(ROOM_W * 0.8);
  check(went(leftHalf, -1) && went(rightHalf, 1), 'the mouse held on each half steers toward that half',
        `left half ${told(leftHalf)}; right half ${told(rightHalf)}`);

  // The page hidden (a tab switch, the screen off), then shown again and resumed with Enter.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const sound = () => page.evaluate(() => (window.Module && Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : 'none');
  const wasPlaying = (await player(page)) !== null && !(await isPaused(page));
  const soundBefore = await sound();
  await setHidden(true);
  const pausedHidden = await waitFor('the pause screen', () => isPaused(page), 5).catch(() => false);
  check(wasPlaying && pausedHidden, 'a hidden page opens the pause screen', `room ${await room(page)}`);
  const soundHidden = await waitFor('the sound to stop', async () => (await sound()) === 'suspended', 5).catch(() => false);
  await setHidden(false);
  const soundBack = await waitFor('the sound again', async () => (await sound()) === 'running', 5).catch(() => false);
  check(soundBefore === 'running' && soundHidden && soundBack, 'a hidden page stops the sound, and it comes back with the page',
        `before ${soundBefore}, hidden ${soundHidden ? 'suspended' : await sound()}, shown ${soundBack ? 'running' : await sound()}`);
  await page.waitForTimeout(300);
  check(pausedHidden && await isPaused(page), 'the page shown again waits on the pause screen');
  await page.keyboard.press('Enter');
  const resumed = await waitFor('the game again', async () => !(await isPaused(page)), 5).catch(() => false);
  check(resumed, 'Enter on the pause screen goes on with the game');

  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  const pausedBlur = resumed && await waitFor('the pause screen', () => isPaused(page), 5).catch(() => false);
  check(pausedBlur, 'a window losing the focus opens the pause screen');
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
}

async function desktop(url, servedRoot, errors) {
  const profile = await mkdtemp(join(tmpdir(), 'zogbim-e2e-'));
  // Playwright adds --no-sandbox itself. The network flags keep Chromium from calling out of this
  // closed machine; SwiftShader gives WebGL without a GPU.
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, viewport: { width: 1280, height: 720 }, hasTouch: true,
    args: launchArgs,
  });
  const page = context.pages()[0] || await context.newPage();
  watchErrors(page, errors, 'desktop');
  const failedRequests = [];
  page.on('requestfailed', (r) => failedRequests.push(`${r.url()} ${r.failure()?.errorText}`));
  const sharpRequests = [];
  page.on('request', (r) => { if (r.url().includes('sprites2x')) sharpRequests.push(r.url()); });
  try {
    await page.goto(url);
    const loading = await page.locator('#loading').isVisible();
    await page.screenshot({ path: join(shotsDir, 'loading.png') });
    check(loading, 'the loading screen shows while the game downloads');

    // Boot: frames run on the browser's clock, about 50 a second.
    await waitFor('the first frames', async () => (await frame(page)) > 10, 60);
    check(!(await page.locator('#loading').isVisible()), 'the loading screen is gone once the game runs');
    const f0 = await frame(page), t0 = Date.now();
    await page.waitForTimeout(2000);
    const rate = ((await frame(page)) - f0) / ((Date.now() - t0) / 1000);
    // The game asks for 50; a slow software WebGL may give fewer, but never many more.
    check(rate > 10 && rate < 75, 'frames run on the browser\'s clock', `${rate.toFixed(1)} frames/s`);
    const music = await waitFor('the music package', () => fileExists(page, '/assets/sounds/snd_music_0.ogg'), 30)
      .catch(() => false);
    check(music, 'the music arrives after the first frame');
    check(sharpRequests.length === 0, 'a 1x screen does not fetch the 2x sprites', sharpRequests.join(', '));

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
    await addressOptions(context, url, errors);
    await steerAndPause(page, url);
    await page.goto(url);
    await waitFor('the first frames', async () => (await frame(page)) > 10, 60);

    // After a reload the boot reads the save back from IndexedDB before it starts.
    const written = await page.evaluate((p) => Array.from(FS.readFile(p)), `${SAVE_DIR}/${SAVE_FILE}`);
    await page.reload();
    const controlled = await bootedUnderWorker(page);
    const reread = await page.evaluate((p) => {
      try { return Array.from(FS.readFile(p)); } catch { return null; }
    }, `${SAVE_DIR}/${SAVE_FILE}`);
    check(reread !== null && reread.length === written.length && reread.every((b, i) => b === written[i]),
          'the reloaded page has the same save', `${written.length} bytes`);

    // A page hidden while it starts (a player switching tabs during the load), just as the save
    // folder is being filled from IndexedDB, copies nothing out of the folder before it is
    // filled: a copy of the still empty folder would remove every save from IndexedDB.
    await context.addInitScript(() => {
      if (!sessionStorage.getItem('zb-hide-while-starting')) return;
      sessionStorage.removeItem('zb-hide-while-starting');
      const hidden = (h) => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
        document.dispatchEvent(new Event('visibilitychange'));
      };
      const open = indexedDB.open.bind(indexedDB);
      let once = true;
      indexedDB.open = (...args) => {
        const request = open(...args);
        if (once) {
          once = false;
          hidden(true);
          hidden(false);
        }
        return request;
      };
    });
    await page.evaluate(() => sessionStorage.setItem('zb-hide-while-starting', '1'));
    await page.reload();
    await waitFor('the first frames', async () => (await frame(page)) > 10, 60);
    const keptWhileHidden = await savedInIndexedDB(page);
    const rereadHidden = await page.evaluate((p) => {
      try { return FS.readFile(p).length; } catch { return null; }
    }, `${SAVE_DIR}/${SAVE_FILE}`);
    check(keptWhileHidden[SAVE_FILE] === written.length && rereadHidden === written.length,
          'a page hidden while its save folder is filled keeps its save', `IndexedDB ${JSON.stringify(keptWhileHidden)}, read back ${rereadHidden}`);

    // Chromium's own verdict on the manifest and the worker.
    const cdp = await context.newCDPSession(page);
    const manifest = await cdp.send('Page.getAppManifest');
    const installErrors = await cdp.send('Page.getInstallabilityErrors');
    const parsed = manifest.data ? JSON.parse(manifest.data) : {};
    const iconSizes = (parsed.icons || []).map((i) => i.sizes);
    check(manifest.errors.length === 0 && parsed.display === 'fullscreen' && parsed.orientation === 'landscape' &&
          iconSizes.includes('192x192') && iconSizes.includes('512x512'),
          'the web app manifest is found and valid', manifest.errors.map((e) => e.message).join('; ') || iconSizes.join(' '));
    check(controlled && installErrors.installabilityErrors.length === 0, 'Chromium finds the page installable',
          installErrors.installabilityErrors.map((e) => e.errorId).join(', ') || (controlled ? '' : 'no service worker'));

    // The second load with the network off plays from the cache.
    await context.setOffline(true);
    await page.reload();
    const offline = await waitFor('frames offline', async () => (await frame(page)) > 20, 60).catch(() => false);
    const offlineMusic = offline && await fileExists(page, '/assets/sounds/snd_music_0.ogg').catch(() => false);
    check(offline, 'a load with the network switched off plays', `frame ${await frame(page)}`);
    await waitFor('the music offline', () => fileExists(page, '/assets/sounds/snd_music_0.ogg'), 15).catch(() => false);
    check(offlineMusic || await fileExists(page, '/assets/sounds/snd_music_0.ogg'), 'offline, the music comes from the cache too');
    await context.setOffline(false);

    // A new build on the server: the start that finds it keeps the old one whole, the next start
    // runs the new build, from a cache of its own.
    const oldBuild = await page.evaluate(() => Module.zbBuild);
    servedRoot.use('new');
    await page.reload();
    await waitFor('frames', async () => (await frame(page)) > 5, 60);
    const stillOld = await page.evaluate(() => Module.zbBuild);
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r && r.update())).catch(() => {});
    const waiting = await waitFor('the new build to be cached', () => page.evaluate(() =>
      caches.keys().then((k) => k.length === 1 && k[0] === 'zogbim-e2e-new-build')), 60).catch(() => false);
    await page.reload();
    const switched = await waitFor('the new build', () => page.evaluate(() =>
      window.Module && Module.zbBuild === 'e2e-new-build' && Module.zbFrame > 5), 60).catch(() => false);
    const cacheNames = await page.evaluate(() => caches.keys());
    check(stillOld === oldBuild && waiting && switched && cacheNames.length === 1 && cacheNames[0] === 'zogbim-e2e-new-build',
          'a new build replaces the cached one at the next start',
          `running ${stillOld} while the new one cached: ${waiting}; then ${await page.evaluate(() => Module.zbBuild)}; caches ${cacheNames.join(', ')}`);
    servedRoot.use('old');
    const missing = failedRequests.filter((r) => !r.includes('ERR_INTERNET_DISCONNECTED'));
    check(missing.length === 0, 'no request failed while online', missing.slice(0, 3).join(' | '));
  } finally {
    await context.close();
    await rm(profile, { recursive: true, force: true });
  }
}

// Taps a point of the room on a touch screen.
async function tapRoom(page, x, y) {
  const p = await roomPoint(page, x, y);
  await page.touchscreen.tap(p.x, p.y);
}

async function phone(url, errors) {
  const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: launchArgs });
  // A phone held sideways.
  const context = await browser.newContext({
    viewport: { width: 915, height: 412 }, screen: { width: 915, height: 412 }, deviceScaleFactor: 2.625,
    isMobile: true, hasTouch: true,
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36',
  });
  // The Web Share API, stubbed: it keeps what it was given.
  await context.addInitScript(() => {
    window.zbShared = [];
    navigator.canShare = (data) => !!data;
    navigator.share = async (data) => {
      const files = [];
      for (const f of data.files || []) {
        const head = new Uint8Array(await f.slice(0, 8).arrayBuffer());
        files.push({ name: f.name, type: f.type, size: f.size, png: head[1] === 0x50 && head[2] === 0x4e && head[3] === 0x47 });
      }
      window.zbShared.push({ text: data.text, url: data.url, files });
    };
  });
  const page = await context.newPage();
  watchErrors(page, errors, 'phone');
  try {
    // The first load on a phone's link (10 Mbit/s, 40 ms), long enough to see the loading screen.
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 1.25e6, uploadThroughput: 1.25e6 });
    await page.goto(url);
    await page.waitForTimeout(700);
    await page.screenshot({ path: join(shotsDir, 'phone_loading.png') });
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await waitFor('the control choice', async () => (await room(page)) === 'ro_first_time', 60);
    // The phone shows the picture at about 2.2x: the game asks for its 2x sprites.
    const sharp = await waitFor('the 2x sprites', () => fileExists(page, '/assets/sprites@2x/spr_player.png'), 30)
      .catch(() => false);
    check(sharp, 'a high-DPI phone fetches the 2x sprites after the first frame');
    await page.waitForTimeout(1500);
    await page.screenshot({ path: join(shotsDir, 'phone_start.png') });
    const box = await page.locator('#canvas').boundingBox();
    check(Math.abs(box.width / box.height - 16 / 9) < 0.01 && (Math.abs(box.height - 412) < 1 || Math.abs(box.width - 915) < 1),
          'on a phone the canvas fills the screen with the game\'s shape', `${box.width.toFixed(0)}x${box.height.toFixed(0)}`);
    const scrolls = await page.evaluate(() => document.documentElement.scrollHeight <= innerHeight &&
                                              document.documentElement.scrollWidth <= innerWidth);
    check(scrolls, 'the page does not scroll');

    // A tap on "touch" starts the game.
    await tapRoom(page, ROOM_W / 2 + 148, ROOM_H / 2);
    const started = await waitFor('the game room', async () => (await room(page)) === 'ro_game', 15).catch(() => false);
    check(started, 'on a phone a tap starts the game', `room ${await room(page)}`);
    await page.waitForTimeout(3000);
    await page.screenshot({ path: join(shotsDir, 'phone_game.png') });

    // Left alone, the player falls into the water; the records are saved at the game over.
    const over = await waitFor('the game over', async () => RECORDS_FILE in await savedInIndexedDB(page), 90)
      .catch(() => false);
    check(over, 'a game left alone ends and its records reach IndexedDB');
    await page.waitForTimeout(4000);  // the panel and the share buttons come in
    await page.screenshot({ path: join(shotsDir, 'phone_game_over.png') });
    await tapRoom(page, 208, 476);  // the share button under the card's home
    const shared = await waitFor('the share', () => page.evaluate(() => window.zbShared.length > 0 && window.zbShared), 10)
      .catch(() => []);
    const first = shared[0] || {};
    check(first.files && first.files.length === 1 && first.files[0].png && first.files[0].type === 'image/png' &&
          /^I've got \d+ in #Zog_Bim!$/.test(first.text || '') && /^https:\/\//.test(first.url || ''),
          'the share button hands the picture, the text and the link to the Web Share API', JSON.stringify(first));
  } finally {
    await context.close();
    await browser.close();
  }
}

// A phone held sideways, in a fresh profile, in a game of the steering chosen on the first-run
// screen: "touch" or "tilt". The page is at the player's first bounce.
async function phoneGame(browser, errors, control, url) {
  const context = await browser.newContext({
    viewport: { width: 915, height: 412 }, screen: { width: 915, height: 412 }, deviceScaleFactor: 2.625,
    isMobile: true, hasTouch: true,
  });
  const page = await context.newPage();
  watchErrors(page, errors, `phone ${control}`);
  await page.goto(withOptions(url, 'seed=17'));
  await waitFor('the control choice', async () => (await room(page)) === 'ro_first_time', 60);
  await page.waitForTimeout(1500);  // the room fades in
  await tapRoom(page, ROOM_W / 2 + (control === 'tilt' ? -148 : 148), ROOM_H / 2);
  await waitFor('the game room', async () => (await room(page)) === 'ro_game', 15);
  await firstBounce(page);
  return { context, page };
}

// On a phone a finger held on each half steers; with tilt chosen, the page's deviceorientation
// events do. "Right" is the screen's right: which of beta and gamma that is depends on how the
// phone is turned (screen.orientation.angle), as a real phone reports it.
async function phoneSteering(url, errors) {
  const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: launchArgs });
  try {
    const touch = await phoneGame(browser, errors, 'touch', url);
    const cdp = await touch.context.newCDPSession(touch.page);
    const touchAt = async (roomX) => {
      const p = await roomPoint(touch.page, roomX, ROOM_H / 2);
      return steerFor(touch.page, () => cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y }] }),
                      () => cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }));
    };
    const leftHalf = await touchAt(ROOM_W * 0.2), rightHalf = await touchAt(ROOM_W * 0.8);
    check(went(leftHalf, -1) && went(rightHalf, 1), 'on a phone a finger held on each half steers toward that half',
          `left half ${told(leftHalf)}; right half ${told(rightHalf)}`);
    await touch.context.close();

    const { context, page } = await phoneGame(browser, errors, 'tilt', url);
    const angle = await page.evaluate(() => (screen.orientation ? screen.orientation.angle : window.orientation || 0));
    // [beta, gamma] for the screen's right edge going down by 20 degrees.
    const towardsRight = { 0: [0, 20], 90: [20, 0], 180: [0, -20], 270: [-20, 0] }[((angle % 360) + 360) % 360];
    const tilt = (sign) => page.evaluate(([b, g]) => window.dispatchEvent(
      new DeviceOrientationEvent('deviceorientation', { alpha: 0, beta: b, gamma: g })), towardsRight.map((v) => v * sign));
    const right = await steerFor(page, () => tilt(1), async () => {});
    // Then tilted the other way: the player turns round and heads left.
    await tilt(-1);
    let last = await player(page);
    const turned = await waitFor('the player heading left', async () => {
      const p = await player(page);
      const left = p && last && p.hspd < 0 && p.x < last.x;
      last = p;
      return left;
    }, 5).catch(() => false);
    check(went(right, 1) && turned, 'on a phone a tilt to the right steers right, and to the left steers left',
          `screen angle ${angle}, right ${told(right)}${turned ? '' : ', never heads left'}`);
    await context.close();
  } finally {
    await browser.close();
  }
}

// The tab closed the moment a game is over (its records are in the page's save folder): the page
// opened again in the same profile has the records and the highscore.
async function closeAfterGameOver(url, errors) {
  const profile = await mkdtemp(join(tmpdir(), 'zogbim-e2e-close-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, viewport: { width: 1280, height: 720 }, args: launchArgs,
  });
  try {
    const page = context.pages()[0] || await context.newPage();
    watchErrors(page, errors, 'close');
    await page.goto(withOptions(url, SHORT_GAME));
    // Looked for on every animation frame, so the tab closes within a frame of the save.
    await page.waitForFunction((p) => {
      try { return typeof FS !== 'undefined' && FS.analyzePath(p).exists; } catch { return false; }
    }, `${SAVE_DIR}/${RECORDS_FILE}`, { polling: 'raf', timeout: 60000 });
    await page.close();

    const again = await context.newPage();
    watchErrors(again, errors, 'close');
    await again.goto(url);
    await waitFor('the first frames', async () => (await frame(again)) > 10, 60);
    const records = await again.evaluate((p) => {
      try { return FS.readFile(p, { encoding: 'utf8' }); } catch { return null; }
    }, `${SAVE_DIR}/${RECORDS_FILE}`);
    const best = records && records.match(/^hs_v\[1\] = (\d+)/m);
    const kept = Object.keys(await savedInIndexedDB(again)).join(', ');
    check(best && Number(best[1]) >= 1, 'closing the tab right after a game over keeps the records and the highscore',
          `${records === null ? 'no records file after reopening' : `best ${best ? best[1] : 'missing'}`}; IndexedDB holds ${kept}`);
  } finally {
    await context.close();
    await rm(profile, { recursive: true, force: true });
  }
}

async function main() {
  for (const f of ['zogbim.html', 'zogbim.js', 'zogbim.wasm', 'zogbim.data', 'zogbim-music.data', 'sw.js', 'manifest.webmanifest'])
    if (!existsSync(join(appDir, f))) throw new Error(`${join(appDir, f)} is missing: run web/build.sh`);
  mkdirSync(shotsDir, { recursive: true });
  const scratch = await mkdtemp(join(tmpdir(), 'zogbim-e2e-build-'));
  const nextApp = join(scratch, 'app');
  newBuild(appDir, nextApp, 'e2e-new-build');
  let root = appDir;
  const servedRoot = { use: (which) => { root = which === 'new' ? nextApp : appDir; } };
  const server = await serve(() => root);
  const url = `http://127.0.0.1:${server.address().port}/zogbim.html`;
  const began = Date.now();
  const errors = [];
  try {
    await desktop(url, servedRoot, errors);
    await phone(url, errors);
    await phoneSteering(url, errors);
    await closeAfterGameOver(url, errors);
    check(errors.length === 0, 'no JavaScript error', errors.slice(0, 5).join(' | '));
  } finally {
    server.close();
    await rm(scratch, { recursive: true, force: true });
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
