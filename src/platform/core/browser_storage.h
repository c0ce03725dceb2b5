#pragma once
// Saved progress and settings in a page. The page's files vanish with it, so
// they are kept in the browser's own storage (IndexedDB), loaded before the
// game starts (browser_storage.js, linked into the browser build):
//  - the store's values one record a key, each written as it is set, so a
//    page never writes a whole copy of the progress over a newer one;
//  - the other files of the kept folders (the settings file, recordings)
//    copied back after every write that must outlast the page, and when the
//    page is hidden.
// One tab at a time owns that storage (the other is told so and waits); a
// tab that does not own it keeps nothing. On the desktop the files
// themselves last, and all of this does nothing.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform::browser_storage {

// Asks the page to copy its kept folders to the browser's storage. Returns
// at once: the copy runs on the page's own thread after the current frame,
// and copies asked for meanwhile are made as one.
void KeepWrites();

// The values the browser kept for the store at `path`, when the page keeps
// that store key by key (a store in a kept folder, in a page that owns the
// storage); nothing otherwise, and always on the desktop. Called once, when
// the store opens; from then on its files are left out of the folders' copy.
std::optional<std::map<std::string, int>> KeptValues(const std::string& path);

// Keeps one value of a store that KeptValues answered for. Returns at once
// and may be called from any thread: the record is written on the page's
// thread, in the order of the calls.
void KeepValue(const std::string& path, std::string_view key, int value);

}  // namespace platform::browser_storage
