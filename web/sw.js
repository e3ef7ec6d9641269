// The page's service worker: keeps one build of the game for play without a network.
//
// Every build has its own cache, named after the build's hash, filled completely before the new
// worker takes over; the page that found the new build keeps the files it has loaded, and the next
// start runs the new build whole. Old caches go once the new worker is active.
const BUILD = "@ZB_BUILD_ID@";
const FILES = ["@ZB_FILES@"];
// Packages a page fetches only when it wants them (the 2x sprites, on a screen that shows the
// picture above 1x): kept in the build's cache when first fetched, so a 1x screen never loads them.
const LATER = ["@ZB_LATER@"];
const CACHE = `zogbim-${BUILD}`;

self.addEventListener('install', (event) => {
  // cache: 'reload' skips the HTTP cache, so the new cache never keeps a file of the old build.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('zogbim-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  if (event.data === 'zb-take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    // The page itself may be asked for with a query (a shared link) or as the folder.
    const hit = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
    if (hit) return hit;
    const response = await fetch(request);
    if (response.ok && LATER.includes(new URL(request.url).pathname.split('/').pop())) await cache.put(request, response.clone()).catch(() => {});
    return response;
  }));
});
