'use strict';
// The offline copy: every file of the game is cached at install, and served from the cache first, so the
// game plays with no network after its first load. The movie streams (range requests) and is not kept.
// The build fills in VERSION and FILES (web/finish.js).
const VERSION = '__VERSION__';
const FILES = __FILES__;
const CACHE = 'zanfray-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('zanfray-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || /\/introvideo\.[a-z0-9]+$/.test(url.pathname)) return;
  // The game services' answers (boards, fights) are the server's to give: never kept, never from a cache.
  if (url.pathname.startsWith('/v1/')) return;
  // The page's options live in its query (?scene=...&script=...): the page itself is one cached file.
  const isPage = request.mode === 'navigate' || url.pathname.endsWith('/index.html') || url.pathname.endsWith('/');
  const key = isPage ? new URL('index.html', self.registration.scope).href : request;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(key, { ignoreSearch: isPage }).then((hit) => {
    if (hit) return hit;
    return fetch(request).then((response) => response).catch(() => new Response('Offline, and this file was never saved: ' +
      url.pathname, { status: 503, headers: { 'Content-Type': 'text/plain' } }));
  })));
});
