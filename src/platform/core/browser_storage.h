#pragma once
// Saved progress and settings in a page. The page's files vanish with it, so
// the folders that hold the store and the settings file are kept in the
// browser's own storage (IndexedDB): loaded before the game starts
// (browser_storage.js, linked into the browser build) and written back after
// every write that must outlast the page, and when the page is hidden. On the
// desktop the files themselves last, and this does nothing.

namespace platform::browser_storage {

// Asks the page to copy its saved folders to the browser's storage. Returns
// at once: the copy runs on the page's own thread after the current frame,
// and copies asked for meanwhile are made as one.
void KeepWrites();

}  // namespace platform::browser_storage
