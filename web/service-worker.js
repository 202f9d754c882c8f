// Offline start: the game's files in one cache named after this build. A new build's worker
// fills its own cache while the old one still serves, then takes over and deletes the old
// cache in one step, so a page never mixes files of two versions. The saved game lives in
// IndexedDB, apart from these caches, and no update touches it.
const VERSION = '@VORMEL_VERSION@';
const CACHE = 'vormel-' + VERSION;
const FILES = ['./', 'index.html', 'vormel.js', 'vormel.wasm', 'vormel.data', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('vormel-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The game's files from this version's cache; anything else (downloads the game makes) from
// the network as usual.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
