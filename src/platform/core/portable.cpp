#include "platform/core/portable.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <stdio.h>
extern char** environ;
#endif

#ifdef __EMSCRIPTEN__
// A new tab, never this one: the game keeps running behind it. Under node
// there is no page, and nothing opens.
EM_JS(int, OpenInNewTab, (const char* address), {
  if (typeof window === "undefined") return 0;
  window.open(UTF8ToString(address), "_blank", "noopener");
  return 1;
});
#endif

namespace platform::portable {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the longest prefix of [first, last) in from_chars' general
// format: [-]digits[.digits][(e|E)[+-]digits], or "inf"/"nan" words. 0 when
// there is none.
size_t NumberLength(const char* first, const char* last) {
  const char* at = first;
  if (at != last && *at == '-') ++at;
  const char* digits_start = at;
  while (at != last && IsDigit(*at)) ++at;
  size_t mantissa_digits = static_cast<size_t>(at - digits_start);
  if (at != last && *at == '.') {
    const char* fraction = at + 1;
    const char* after = fraction;
    while (after != last && IsDigit(*after)) ++after;
    mantissa_digits += static_cast<size_t>(after - fraction);
    if (mantissa_digits > 0) at = after;
  }
  if (mantissa_digits == 0) {
    // "inf", "infinity" and "nan" as from_chars reads them.
    auto word = [&](const char* name) {
      size_t n = std::strlen(name);
      if (static_cast<size_t>(last - at) < n) return false;
      for (size_t i = 0; i < n; ++i) {
        char c = at[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != name[i]) return false;
      }
      return true;
    };
    if (word("infinity")) return static_cast<size_t>(at - first) + 8;
    if (word("inf") || word("nan")) return static_cast<size_t>(at - first) + 3;
    return 0;
  }
  if (at != last && (*at == 'e' || *at == 'E')) {
    const char* exponent = at + 1;
    if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
    const char* after = exponent;
    while (after != last && IsDigit(*after)) ++after;
    if (after != exponent) at = after;
  }
  return static_cast<size_t>(at - first);
}

}  // namespace

std::from_chars_result ReadDouble(const char* first, const char* last, double& out) {
  size_t length = NumberLength(first, last);
  if (length == 0) return {first, std::errc::invalid_argument};
  // strtod reads the C locale's format, which the game never changes; the
  // copy ends the text where from_chars would stop.
  std::string text(first, length);
  errno = 0;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (errno == ERANGE && (value == HUGE_VAL || value == -HUGE_VAL || value == 0.0)) {
    return {first + length, std::errc::result_out_of_range};
  }
  out = value;
  return {first + (end - text.c_str()), std::errc()};
}

namespace {

// The fewest significant digits that read back as `value` through `read`, in
// plain or exponent form, whichever is shorter (as to_chars picks).
template <class Number, class Read>
std::to_chars_result WriteShortest(char* first, char* last, Number value, Read read) {
  char buffer[400];
  if (std::isnan(value)) {
    std::snprintf(buffer, sizeof buffer, "%s", std::signbit(value) ? "-nan" : "nan");
  } else if (std::isinf(value)) {
    std::snprintf(buffer, sizeof buffer, "%s", value < 0 ? "-inf" : "inf");
  } else {
    char exponent[64];
    for (int precision = 0; precision <= 16; ++precision) {
      std::snprintf(exponent, sizeof exponent, "%.*e", precision, static_cast<double>(value));
      if (read(exponent) == value) break;
    }
    for (int decimals = 0; decimals <= 340; ++decimals) {
      std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
      if (read(buffer) == value) break;
    }
    if (std::strlen(exponent) < std::strlen(buffer)) std::snprintf(buffer, sizeof buffer, "%s", exponent);
  }
  size_t length = std::strlen(buffer);
  if (static_cast<size_t>(last - first) < length) return {last, std::errc::value_too_large};
  std::memcpy(first, buffer, length);
  return {first + length, std::errc()};
}

}  // namespace

std::to_chars_result WriteDouble(char* first, char* last, double value) {
  return WriteShortest(first, last, value, [](const char* text) { return std::strtod(text, nullptr); });
}

std::to_chars_result WriteFloat(char* first, char* last, float value) {
  return WriteShortest(first, last, value, [](const char* text) { return std::strtof(text, nullptr); });
}

bool RenameNoReplaceCall(const char* from, const char* to) {
#ifdef __EMSCRIPTEN__
  (void)from;
  (void)to;
  errno = ENOSYS;
  return false;
#else
  return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0;
#endif
}

int StartFileWatchCall(int flags) {
#ifdef __EMSCRIPTEN__
  (void)flags;
  errno = ENOSYS;
  return -1;
#else
  return inotify_init1(flags);
#endif
}

int WatchFolderCall(int watch, const char* folder, uint32_t events) {
#ifdef __EMSCRIPTEN__
  (void)watch;
  (void)folder;
  (void)events;
  errno = ENOSYS;
  return -1;
#else
  return inotify_add_watch(watch, folder, events);
#endif
}

int OpenAddressOutside(const std::string& address) {
#ifdef __EMSCRIPTEN__
  return OpenInNewTab(address.c_str()) ? 0 : -1;
#else
  // Started directly, never through a shell, so the address cannot run commands.
  std::string copy(address);
  char program[] = "xdg-open";
  char* argv[] = {program, copy.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return -1;
  return pid;
#endif
}

}  // namespace platform::portable
