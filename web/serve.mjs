// A small static server for the built page, as a web host would serve it: the precompressed
// .br or .gz copy beside a file when the browser accepts it, the right types, and only files inside
// the served folder. Used by the end-to-end test and the load benchmark.
import { execFileSync } from 'node:child_process';
import { createReadStream, existsSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, sep } from 'node:path';

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
                '.webmanifest': 'application/manifest+json' };

// root may change while the server runs (a new build put in place): pass a function.
export function serve(rootOf, { log } = {}) {
  const server = createServer((req, res) => {
    const root = typeof rootOf === 'function' ? rootOf() : rootOf;
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      res.writeHead(400).end('bad request');
      return;
    }
    const file = normalize(join(root, path === '/' ? 'zogbim.html' : path));
    if (!file.startsWith(root + sep) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end('not found');
      return;
    }
    const accepts = String(req.headers['accept-encoding'] || '');
    const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache',
                      Vary: 'Accept-Encoding' };
    let body = file;
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (accepts.includes(encoding) && existsSync(file + suffix)) {
        headers['Content-Encoding'] = encoding;
        body = file + suffix;
        break;
      }
    }
    headers['Content-Length'] = statSync(body).size;
    if (log) log(path, headers['Content-Encoding'] || 'identity');
    res.writeHead(200, headers);
    createReadStream(body).pipe(res);
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

// The Chromium the checks drive: $CHROMIUM, else the first on the PATH.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      const path = execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
      if (path) return path;
    } catch { /* not this one */ }
  }
  throw new Error('no Chromium found: install Debian\'s chromium or set CHROMIUM');
}
