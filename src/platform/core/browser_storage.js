// Linked into the browser build (--pre-js): what the game keeps (its
// progress, the settings file, recordings) lives in the browser's storage,
// so a reload or a closed tab keeps it. See browser_storage.h.
//
// One tab owns that storage at a time, through a Web Lock: two tabs writing
// it would each write what they loaded, the older over the newer. A tab
// that finds the lock held waits and says so ("The game is open in another
// tab", with "Play here", which takes the lock over); it starts the game
// once it holds the lock, and only then reads the storage, so it plays on
// what the other tab wrote. A tab whose lock is taken over stops keeping
// anything and says so; playing there again loads the page anew.
//
// The store's values are records of their own (IndexedDB "farmgame",
// "values", keyed by [store path, key]), each written as it is set; the
// kept folders' other files are copied whole (IDBFS) after a write and when
// the page is hidden, the store's own files left out of that copy.
//
// When the browser gives no storage (a private window, storage turned off)
// or cannot read it, one line says so and the game plays on with the page's
// own files, as the desktop does with a store it cannot use.
//
// Module.farmStorageSyncs counts the writes to the browser's storage that
// have finished (folders and records alike), for a test to wait on before
// it reloads the page. The page (web/shell.html) may give
// Module.farmStorageTold(state, takeOver) to show the lock's state:
// 'waiting' (another tab has it; takeOver() takes it), 'owner', 'lost'.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var folders = ['/home/web_user/.local/share/farmgame', '/home/web_user/.config/farmgame'];
  var lockName = 'farmgame-storage';
  var mounted = false, owner = false, copying = false, again = false, reported = false, failures = 0;
  var records = null;        // the IndexedDB database of the values
  var kept = {};             // store path -> {key: value}, as read at start
  var storeFiles = {};       // the files of the stores kept key by key
  var pending = [];          // [path, key, value] not yet handed to IndexedDB
  Module['farmStorageSyncs'] = 0;

  function reportOnce(what, e) {
    if (reported) return;
    reported = true;
    err('Browser storage ' + what + ' (' + (e && e.message ? e.message : e) +
        '); progress is kept for this page only');
  }
  function tell(state, takeOver) {
    if (Module['farmStorageTold']) Module['farmStorageTold'](state, takeOver);
  }
  function inKeptFolder(path) {
    return folders.some(function (folder) { return path.indexOf(folder + '/') === 0; });
  }

  Module['farmKeepWrites'] = function () {
    if (!mounted || !owner) return;
    if (copying) { again = true; return; }
    copying = true;
    FS.syncfs(false, function (e) {
      copying = false;
      if (e) {
        // A file removed while it is copied fails that copy only: the next
        // one sees the folder as it is.
        if (++failures < 2) again = true;
        else reportOnce('cannot be written', e);
      } else {
        failures = 0;
        Module['farmStorageSyncs']++;
      }
      if (again) { again = false; Module['farmKeepWrites'](); }
    });
  };

  // Asked once by the store as it opens: the values kept for it, or null
  // when this page does not keep it (not in a kept folder, no storage).
  Module['farmKeptValues'] = function (path) {
    if (!records || !owner || !inKeptFolder(path)) return null;
    ['', '-wal', '-shm', '-journal'].forEach(function (end) { storeFiles[path + end] = true; });
    return kept[path] || {};
  };

  // The values set in one turn of the page go to IndexedDB in one
  // transaction, in the order they were set.
  function writeRecords() {
    if (!pending.length) return;
    var batch = pending;
    pending = [];
    if (!owner) return;
    try {
      var transaction = records.transaction('values', 'readwrite');
      var values = transaction.objectStore('values');
      batch.forEach(function (record) { values.put(record[2], [record[0], record[1]]); });
      transaction.oncomplete = function () { Module['farmStorageSyncs']++; };
      transaction.onerror = function () { reportOnce('cannot be written', transaction.error); };
    } catch (e) {
      reportOnce('cannot be written', e);
    }
  }
  Module['farmKeepValue'] = function (path, key, value) {
    if (!records || !owner) return;
    if (!pending.length) setTimeout(writeRecords, 0);
    pending.push([path, key, value]);
  };

  // The copy of the folders leaves out the stores' files: their values are
  // records of their own, and a stale copy of the file must not stand in
  // the storage for them.
  function leaveOutStoreFiles() {
    var localSet = IDBFS.getLocalSet;
    IDBFS.getLocalSet = function (mount, callback) {
      localSet(mount, function (e, set) {
        if (!e && set && set.entries) {
          Object.keys(set.entries).forEach(function (path) {
            if (storeFiles[path]) delete set.entries[path];
          });
        }
        callback(e, set);
      });
    };
  }

  function openRecords(done) {
    var request;
    try {
      request = indexedDB.open('farmgame', 1);
    } catch (e) {
      return done(e);
    }
    request.onupgradeneeded = function () { request.result.createObjectStore('values'); };
    request.onerror = function () { done(request.error); };
    request.onsuccess = function () {
      var db = request.result;
      try {
        var values = db.transaction('values', 'readonly').objectStore('values');
        var keys = values.getAllKeys(), all = values.getAll();
        all.onsuccess = function () {
          keys.result.forEach(function (recordKey, i) {
            var path = recordKey[0], key = recordKey[1];
            (kept[path] = kept[path] || {})[key] = all.result[i];
          });
          records = db;
          done(null);
        };
        all.onerror = function () { done(all.error); };
      } catch (e) {
        done(e);
      }
    };
  }

  // Once this tab owns the storage: the folders and the values are read,
  // then the game may start.
  function load() {
    try {
      folders.forEach(function (folder) {
        FS.mkdirTree(folder);
        FS.mount(IDBFS, {}, folder);
      });
    } catch (e) {
      reportOnce('is unavailable', e);
      removeRunDependency('farm-storage');
      return;
    }
    leaveOutStoreFiles();
    FS.syncfs(true, function (e) {
      if (e) reportOnce('cannot be read', e);
      else mounted = true;
      openRecords(function (e) {
        if (e) reportOnce('cannot be read', e);
        removeRunDependency('farm-storage');
      });
    });
    var keep = function () { Module['farmKeepWrites'](); };
    addEventListener('pagehide', keep);
    addEventListener('visibilitychange', function () {
      if (document.visibilityState == 'hidden') keep();
    });
  }

  if (ENVIRONMENT_IS_NODE || typeof IDBFS == 'undefined' || typeof indexedDB == 'undefined') {
    if (!ENVIRONMENT_IS_NODE) reportOnce('is unavailable', 'no IndexedDB');
    return;
  }
  addRunDependency('farm-storage');

  // Without Web Locks (an old browser) the tab plays as the only one.
  if (!navigator.locks) {
    owner = true;
    load();
    return;
  }
  var waiting = new AbortController();
  function holdLock(lock) {
    if (owner) return;  // (both requests granted: the first one holds)
    owner = true;
    tell('owner');
    load();
    // Held until the page closes, or until another tab takes it over.
    return new Promise(function () {});
  }
  function lost(e) {
    if (!owner || !e || e.name !== 'AbortError') return;
    owner = false;
    pending = [];
    // What this tab holds is older than what the other wrote: playing here
    // again starts the page anew, taking the lock over as it loads.
    tell('lost', function () {
      try { sessionStorage.setItem(lockName + '-take-over', '1'); } catch (e) {}
      location.reload();
    });
  }
  function takeOver() {
    waiting.abort();
    navigator.locks.request(lockName, { steal: true }, holdLock).catch(lost);
  }
  var askedToTakeOver = false;
  try {
    askedToTakeOver = sessionStorage.getItem(lockName + '-take-over') === '1';
    sessionStorage.removeItem(lockName + '-take-over');
  } catch (e) {}
  if (askedToTakeOver) {
    takeOver();
    return;
  }
  // Waits its turn; another tab holding the lock is told after a moment
  // (a reload's old page lets it go a little after the new one asks).
  navigator.locks.request(lockName, { signal: waiting.signal }, holdLock).catch(lost);
  setTimeout(function () {
    if (!owner && !waiting.signal.aborted) tell('waiting', takeOver);
  }, 700);
});
