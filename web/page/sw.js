'use strict';
// The offline copy: every file of the game, the start-up movie included, is kept once it has come over the
// network, and served from here first, so the game plays with no network after its first load and no file
// crosses the network twice in one version. Nothing is fetched at the first install while the page loads
// its own copies: the page asks for the files it loaded before this worker looked after it ("keep") once
// they are in, and those come from the browser's own cache (the server's validators answer 304). The
// build fills in VERSION, FILES and MOVIES (web/finish.js).
const VERSION = '__VERSION__';
const FILES = __FILES__;
const MOVIES = __MOVIES__;
const CACHE = 'zanfray-' + VERSION;

const scoped = (name) => new URL(name, self.registration.scope).href;
const pageKey = () => scoped('index.html');

// The key a request is kept under, or null for what is not the game's: the page under one key whatever
// its options (?scene=...), a file of the game under its own address.
function keyOf(request) {
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return null;
  if (request.mode === 'navigate' || url.href === scoped('./') || url.pathname === new URL(pageKey()).pathname) {
    return pageKey();
  }
  const own = [...FILES, ...MOVIES].map(scoped);
  const plain = url.origin + url.pathname;
  return own.includes(plain) ? plain : null;
}

// Keeps a whole response (status 200) under `key`; what cannot be kept is only not kept.
function keep(cache, key, response) {
  if (!response || response.status !== 200 || response.type === 'opaque') return Promise.resolve();
  return cache.put(key, response).catch(() => {});
}

// The part of a kept file that a range request asks for (a video element asks in ranges).
async function rangeOf(response, header) {
  const m = /^bytes=(\d*)-(\d*)$/.exec(header || '');
  const body = await response.arrayBuffer();
  const size = body.byteLength;
  let start = 0, end = size - 1;
  if (m && m[1] !== '') { start = Number(m[1]); if (m[2] !== '') end = Math.min(Number(m[2]), size - 1); }
  else if (m && m[2] !== '') { start = Math.max(0, size - Number(m[2])); }
  if (!m || start > end || start >= size) {
    return new Response(null, { status: 416, headers: { 'Content-Range': `bytes */${size}` } });
  }
  return new Response(body.slice(start, end + 1), {
    status: 206,
    headers: {
      'Content-Type': response.headers.get('Content-Type') || 'application/octet-stream',
      'Content-Range': `bytes ${start}-${end}/${size}`,
      'Content-Length': String(end - start + 1),
      'Accept-Ranges': 'bytes',
    },
  });
}

// The kept copy, or the file fetched whole once (checked against the browser's cache: a copy the page
// loaded already costs a 304) and kept; two asks at once share one fetch. `from` is the address to ask for
// when it is not the key itself (the page with its options).
const fetching = new Map();
async function whole(cache, key, from = key) {
  const hit = await cache.match(key);
  if (hit) return hit;
  if (!fetching.has(key)) {
    fetching.set(key, fetch(new Request(from, { cache: 'no-cache' }))
      .then((response) => keep(cache, key, response.clone()).then(() => response))
      .finally(() => fetching.delete(key)));
  }
  return (await fetching.get(key)).clone();
}

// A first worker looks after the page at once (it has nothing to fetch); a new version waits until no
// page of the old one is open, fetching its files meanwhile, so one page never mixes two versions.
self.addEventListener('install', (event) => {
  if (!self.registration.active) {
    event.waitUntil(self.skipWaiting());
    return;
  }
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(
    FILES.map((name) => whole(cache, name === './' ? pageKey() : scoped(name)).catch(() => {})))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('zanfray-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page, once its files are in: every file of the game not kept yet, and the movie it plays, each
// once; the page itself under the address it was loaded from.
self.addEventListener('message', (event) => {
  const data = event.data;
  if (!data || data.type !== 'keep') return;
  const movies = MOVIES.filter((m) => (data.movies || []).includes(m));
  event.waitUntil(caches.open(CACHE).then(async (cache) => {
    for (const name of [...FILES, ...movies]) {
      const page = name === './';
      let from = page ? pageKey() : scoped(name);
      if (page && typeof data.page === 'string' && new URL(data.page).origin === self.location.origin) from = data.page;
      try { await whole(cache, page ? pageKey() : scoped(name), from); } catch (e) { /* offline: a later visit */ }
    }
    if (event.source) event.source.postMessage({ type: 'kept', version: VERSION });
  }));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const key = keyOf(request);
  if (!key) return;
  const range = request.headers.get('Range');
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    try {
      const response = await whole(cache, key);
      return range ? rangeOf(response, range) : response;
    } catch (e) {
      return new Response('Offline, and this file was never saved: ' + new URL(request.url).pathname,
                          { status: 503, headers: { 'Content-Type': 'text/plain' } });
    }
  }));
});
