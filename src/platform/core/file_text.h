#pragma once
// Reading a whole input file (settings, a recording, a scene, a model, a
// clip) with one plain reason when it cannot be read. Only a regular file
// is read: a folder must not read as an empty file, a FIFO must not hold
// the game waiting for a writer, and a device such as /dev/zero must not
// fill the memory. Each kind of input has a size past which it is refused,
// for the same reason; the README lists them.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct InputLimit {
  std::string_view kind;  // "a settings file", for the reason given past the limit
  uint64_t max_bytes;
};

inline constexpr uint64_t kMegabyte = 1024 * 1024;
inline constexpr InputLimit kSettingsInput{"a settings file", 1 * kMegabyte};
inline constexpr InputLimit kRecordingInput{"a recording", 64 * kMegabyte};
// The build list, the asset table and every scene file.
inline constexpr InputLimit kSceneInput{"a scene file", 16 * kMegabyte};
inline constexpr InputLimit kModelInput{"a model", 64 * kMegabyte};
inline constexpr InputLimit kClipInput{"a clip", 64 * kMegabyte};
// A language's compiled texts (a few hundred short lines).
inline constexpr InputLimit kCatalogueInput{"a catalogue", 4 * kMegabyte};

// On success fills `text` with the file's bytes. On failure returns false
// and sets `reason` to why, such as "is a directory", "not a regular file",
// "permission denied", "no such file or directory" or "larger than 1 MB, the
// most a settings file may hold"; callers say "<file> cannot be read: <reason>".
bool ReadFileText(const std::string& path, const InputLimit& limit, std::string& text, std::string& reason);

// "<path> cannot be read: <reason>"
std::string CannotBeRead(const std::string& path, const std::string& reason);

// The system's text for an errno value, starting in lower case to follow a colon.
std::string ReasonFromErrno(int error);

}  // namespace platform
