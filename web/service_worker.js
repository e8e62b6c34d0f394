// The page's service worker (sw.js), written by tools/web_bundle.py for one build.
// It keeps that build whole in a cache of its own: the page, and the files it names by
// their hashes. Later visits start from there; a new build replaces it as a whole.
'use strict';
const VERSION = '@VERSION@';
const CACHE = 'spotdiff-' + VERSION;
const PAGE = './';
const FILES = @PRECACHE@;
// Past this the cached page is shown: a line that hangs must not keep the player waiting.
const PAGE_TIMEOUT_MS = 3000;

// A file an older build has too (the same name is the same content) is copied from its
// cache: a new build on a slow line downloads only what changed, and leaves the line to
// the game's time query.
self.addEventListener('install', event => {
  const take = cache => file => caches.match(file).then(
      found => found ? cache.put(file, found) : cache.add(file));
  event.waitUntil(caches.open(CACHE)
                      .then(cache => Promise.all([cache.add(PAGE)].concat(FILES.map(take(cache)))))
                      .then(() => self.skipWaiting()));
});

// Older builds go once this one is in charge; the hashed names never meet another build's.
self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
                      .then(names => Promise.all(names.filter(n => n.startsWith('spotdiff-') &&
                                                                   n !== CACHE)
                                                     .map(n => caches.delete(n))))
                      .then(() => self.clients.claim()));
});

// The page asks its server first, so that a new build shows on the next visit; without an
// answer it is this build's copy. The page's own query (?time=fail) stays the page's.
function openPage(request) {
  const cached = () => caches.open(CACHE).then(
      cache => cache.match(PAGE).then(found => found || Response.error()));
  const fromNetwork = fetch(request).then(response => response.ok ? response : cached());
  const late = new Promise(done => setTimeout(done, PAGE_TIMEOUT_MS)).then(cached);
  return Promise.race([fromNetwork.catch(cached), late]);
}

self.addEventListener('fetch', event => {
  const request = event.request;
  // The time request (a HEAD for the page) and anything else but a GET always go to the
  // network: the game's clock is the server's Date, never a stored one.
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(openPage(request));
    return;
  }
  event.respondWith(caches.open(CACHE).then(
      cache => cache.match(request).then(found => found || fetch(request))));
});
