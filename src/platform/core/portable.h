#pragma once
// What differs between the desktop's C++ library and the browser build's
// older one, in one place. Everything else in the game is written once.
//
// - coroutines: the browser's library has them only under std::experimental;
// - floating-point from_chars/to_chars: missing there, so numbers are read and
//   written through the C library with the same results;
// - renaming without replacing: Linux's renameat2 has no browser twin;
// - watching saved files: no inotify in the page;
// - opening a web address: the desktop starts the system's opener, the page
//   opens a new tab.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
namespace platform::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace platform::coro
#else
#include <experimental/coroutine>
namespace platform::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace platform::coro
#endif

namespace platform::portable {

// Reads a double from [first, last) the way std::from_chars does: the C
// locale's format, no leading blanks or '+', ERANGE for what does not fit.
std::from_chars_result ReadDouble(const char* first, const char* last, double& out);

// The shortest text that reads back as the same double.
std::to_chars_result WriteDouble(char* first, char* last, double value);
// The shortest text that reads back as the same float.
std::to_chars_result WriteFloat(char* first, char* last, float value);

// std::from_chars for every arithmetic type, on every build.
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& out) {
#ifndef __EMSCRIPTEN__
  return std::from_chars(first, last, out);
#else
  if constexpr (std::is_floating_point_v<T>) {
    double value = 0.0;
    auto result = ReadDouble(first, last, value);
    if (result.ec == std::errc()) out = static_cast<T>(value);
    return result;
  } else {
    return std::from_chars(first, last, out);
  }
#endif
}

// std::to_chars of a double (shortest form), on every build.
inline std::to_chars_result ToChars(char* first, char* last, double value) {
#ifndef __EMSCRIPTEN__
  return std::to_chars(first, last, value);
#else
  return WriteDouble(first, last, value);
#endif
}

// std::to_chars of a float (shortest form), on every build.
inline std::to_chars_result ToChars(char* first, char* last, float value) {
#ifndef __EMSCRIPTEN__
  return std::to_chars(first, last, value);
#else
  return WriteFloat(first, last, value);
#endif
}

// Renames `from` to `to` only when nothing is at `to`. Returns false with
// errno set; errno is ENOSYS where the system has no such call, and the
// caller falls back to a link.
bool RenameNoReplaceCall(const char* from, const char* to);

// The system's watch on saved files (inotify_init1 and inotify_add_watch on
// the desktop). The page has no such watch: -1 with errno ENOSYS, and the
// game reloads nothing by itself there.
int StartFileWatchCall(int flags);
int WatchFolderCall(int watch, const char* folder, uint32_t events);

// Opens a web address outside the game: the system's opener on the desktop,
// a new tab in the page. Returns the opener's process id for the caller to
// collect, 0 when there is no process to collect, -1 when nothing opened it.
int OpenAddressOutside(const std::string& address);

}  // namespace platform::portable
