// The page's service worker: after the first load the game plays offline.
// web/publish.py writes the list below (the cache's name, the page, the
// game's files by their hashed names, the icons and manifest).
//
// - The page itself is asked from the network first, so a new build is
//   what the next load gets; the kept copy serves when there is no network.
// - The hashed files never change under their names: they come from the
//   cache, and whatever set of them a page names is the set it gets, never a
//   program of one build with the data of another.
// - A new build has a new cache; once its worker takes over, the caches of
//   the builds before are dropped.
const published = /* farm-published */

const pageUrl = new URL(published.page, self.location).href;
const versioned = new Set(published.versioned.map((name) => new URL(name, self.location).href));

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(published.cache)
      .then((cache) => cache.addAll([published.page, ...published.versioned, ...published.others]))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith('farmgame-') && name !== published.cache)
        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// From the network, kept for later; the kept copy when the network fails.
async function networkFirst(request, key) {
  const cache = await caches.open(published.cache);
  try {
    const response = await fetch(request);
    if (response.ok) await cache.put(key, response.clone());
    return response;
  } catch (e) {
    const kept = await cache.match(key);
    if (kept) return kept;
    throw e;
  }
}

async function cacheFirst(request) {
  const cache = await caches.open(published.cache);
  const kept = await cache.match(request);
  if (kept) return kept;
  const response = await fetch(request);
  if (response.ok) await cache.put(request, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    // Every address of the page (?autopilot&...) is the one page.
    event.respondWith(networkFirst(request, pageUrl));
  } else if (versioned.has(url.href)) {
    event.respondWith(cacheFirst(request));
  } else {
    event.respondWith(networkFirst(request, request));
  }
});
