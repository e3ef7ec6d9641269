// What a phone downloads and how soon it plays: takes the built page (build-web/app, made by
// web/build.sh; this script builds nothing), prints the gzip size of every file it serves, then loads
// it five times in headless Chromium on a throttled link (10 Mbit/s down, 40 ms latency; each load
// a fresh profile, nothing cached) and prints the median time until the game's first frame
// (Module.zbFrame reaching 1).
//
//   node bench/web_load.mjs [--app DIR] [--runs N] [--mbit M] [--latency MS]
import { createRequire } from 'node:module';
import { existsSync, readdirSync, statSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { findChromium, serve } from '../web/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '..', 'web', 'package.json'));
const { chromium } = require('playwright-core');

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && args[i + 1] !== undefined ? args[i + 1] : fallback;
};
const app = resolve(option('--app', join(here, '..', 'build-web', 'app')));
const runs = Number(option('--runs', 5));
const mbit = Number(option('--mbit', 10));
const latency = Number(option('--latency', 40));
for (const [name, v] of [['--runs', runs], ['--mbit', mbit], ['--latency', latency]])
  if (!Number.isFinite(v) || v <= 0 && name !== '--latency') { console.error(`web_load: bad ${name}`); process.exit(2); }
if (!existsSync(join(app, 'zogbim.html'))) {
  console.error(`web_load: ${app}/zogbim.html is missing: run web/build.sh first`);
  process.exit(2);
}

// Sizes: what each served file weighs raw and gzipped (the .gz beside it).
const served = readdirSync(app).filter((n) => !n.endsWith('.gz') && !n.endsWith('.br')).sort();
const firstFrameFiles = new Set(['zogbim.html', 'zogbim.js', 'zogbim.wasm', 'zogbim.data', 'zogbim.data.js', 'icon-192.png']);
let raw = 0, gz = 0, gzFirst = 0, br = 0;
console.log('file                         raw bytes    gzip bytes   brotli bytes');
for (const name of served) {
  const r = statSync(join(app, name)).size;
  const g = existsSync(join(app, `${name}.gz`)) ? statSync(join(app, `${name}.gz`)).size : r;
  const b = existsSync(join(app, `${name}.br`)) ? statSync(join(app, `${name}.br`)).size : g;
  raw += r; gz += g; br += b;
  if (firstFrameFiles.has(name)) gzFirst += g;
  console.log(`${name.padEnd(26)} ${String(r).padStart(11)} ${String(g).padStart(13)} ${String(b).padStart(14)}`);
}
console.log(`${'total'.padEnd(26)} ${String(raw).padStart(11)} ${String(gz).padStart(13)} ${String(br).padStart(14)}`);
console.log(`gzip: ${(gz / 1e6).toFixed(2)} MB in all, ${(gzFirst / 1e6).toFixed(2)} MB before the first frame`);

const server = await serve(app);
const url = `http://127.0.0.1:${server.address().port}/zogbim.html`;
const browser = await chromium.launch({
  executablePath: findChromium(), headless: true,
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
         '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
const times = [];
try {
  for (let i = 0; i < runs; i++) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, serviceWorkers: 'block' });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency, downloadThroughput: (mbit * 1e6) / 8, uploadThroughput: (mbit * 1e6) / 8,
    });
    await page.goto(url, { waitUntil: 'commit' });
    // Measured in the page, from the start of the navigation.
    const ms = await page.waitForFunction(() => window.Module && Module.zbFrame >= 1 && performance.now(),
      null, { polling: 'raf', timeout: 120000 }).then((h) => h.jsonValue());
    times.push(ms);
    console.log(`load ${i + 1}: first frame after ${(ms / 1000).toFixed(2)} s`);
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
console.log(`first frame on ${mbit} Mbit/s with ${latency} ms latency: median ${(median / 1000).toFixed(2)} s ` +
            `of ${runs} loads (best ${(times[0] / 1000).toFixed(2)} s, worst ${(times[times.length - 1] / 1000).toFixed(2)} s)`);
