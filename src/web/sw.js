'use strict';
// The service worker of build @BUILD_ID@: keeps every file of its build, so after one visit the
// game starts without a network. The page is asked of the network first (a new build shows as
// soon as there is one) and taken from the cache when there is none; the other files carry the
// build id in their names and never change, so the cache answers them first.
const CACHE = 'veltrane-@BUILD_ID@';
const FILES = ['./', 'manifest.webmanifest', 'favicon.png', 'icon-180.png', 'icon-192.png', 'icon-512.png',
               '@PLATFORM_FILE@', '@JS_FILE@', '@WASM_FILE@', '@DATA_FILE@'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  // Earlier builds' caches go once this one is in charge.
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('veltrane-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(() => caches.match('./', { cacheName: CACHE })));
    return;
  }
  event.respondWith(caches.match(request, { cacheName: CACHE }).then((kept) => kept || fetch(request)));
});
