// The page's service worker: the game's files are kept in a cache named after the build, so the
// game starts without a network after the first visit. A new build is a new worker (its name is
// stamped in by scripts/web.sh): it fetches the new files, takes over, and drops the old cache.
'use strict';
const BUILD = '@BUILD_ID@';
const CACHE = 'citybus-' + BUILD;
const FILES = ['./', 'citybus.js', 'citybus.wasm', 'citybus.data', 'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    // Past the browser's own cache: the files of this build, not a stale copy.
    cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((n) => n.startsWith('citybus-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The game's own files come from the cache (the page's address parameters do not matter);
// anything else goes to the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length);
  const key = name === '' || name === 'index.html' ? './' : name;
  if (!FILES.includes(key)) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(key, { ignoreSearch: true, ignoreVary: true }).then((hit) => hit || fetch(request))));
});
