// Linked into the browser build (--pre-js): the folders of the saved progress
// and the settings file live in the browser's storage (IndexedDB), so a
// reload or a closed tab keeps them. They are loaded before the game's main
// starts, so the store opens on what the browser kept; the game asks for
// them to be written back after every lasting write (browser_storage.h), and
// the page writes them back when it is hidden. Under node the files are real
// and none of this runs.
//
// When the browser gives no storage (a private window, storage turned off)
// or cannot read it, one line says so and the game plays on with the page's
// own files, as the desktop does with a store it cannot use.
//
// Module.farmStorageSyncs counts the copies to the browser's storage that
// have finished, for a test to wait on before it reloads the page.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var folders = ['/home/web_user/.local/share/farmgame', '/home/web_user/.config/farmgame'];
  var mounted = false, copying = false, again = false, reported = false, failures = 0;
  Module['farmStorageSyncs'] = 0;

  function reportOnce(what, e) {
    if (reported) return;
    reported = true;
    err('Browser storage ' + what + ' (' + (e && e.message ? e.message : e) +
        '); progress is kept for this page only');
  }

  Module['farmKeepWrites'] = function () {
    if (!mounted) return;
    if (copying) { again = true; return; }
    copying = true;
    FS.syncfs(false, function (e) {
      copying = false;
      if (e) {
        // A file removed while it is copied (the store's log, when the store
        // closes) fails that copy only: the next one sees the folder as it is.
        if (++failures < 2) again = true;
        else reportOnce('cannot be written', e);
      } else {
        failures = 0;
        Module['farmStorageSyncs']++;
      }
      if (again) { again = false; Module['farmKeepWrites'](); }
    });
  };

  if (ENVIRONMENT_IS_NODE || typeof IDBFS == 'undefined' || typeof indexedDB == 'undefined') {
    if (!ENVIRONMENT_IS_NODE) reportOnce('is unavailable', 'no IndexedDB');
    return;
  }
  try {
    folders.forEach(function (folder) {
      FS.mkdirTree(folder);
      FS.mount(IDBFS, {}, folder);
    });
  } catch (e) {
    reportOnce('is unavailable', e);
    return;
  }
  addRunDependency('farm-storage');
  FS.syncfs(true, function (e) {
    if (e) reportOnce('cannot be read', e);
    else mounted = true;
    removeRunDependency('farm-storage');
  });
  var keep = function () { Module['farmKeepWrites'](); };
  addEventListener('pagehide', keep);
  addEventListener('visibilitychange', function () {
    if (document.visibilityState == 'hidden') keep();
  });
});
