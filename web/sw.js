// The service worker: keeps every file of the page in a cache named after the build, so the game
// starts and plays with no network after one visit. tools/build-site.js fills in the build's
// version and file list; a new build is a new worker that replaces the old cache.
'use strict';

const CACHE = 'flashcards-@VERSION@';
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      // Checked with the server: a file from the browser's HTTP cache could be an older build's, and
      // a file the page has just loaded comes back as a bodiless 304.
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('flashcards-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(request, { ignoreSearch: true });
    if (hit) return hit;
    // Any page address of the app opens the game, online or not.
    if (request.mode === 'navigate') {
      const page = await cache.match('./');
      if (page) return page;
    }
    return fetch(request);
  })());
});
