#pragma once
// Writing a whole output file (a summary, a map, a recording, a screenshot,
// the player's settings) so that it is either all there or not changed.
//
// A regular file, or a path where none is yet, is written to a temporary
// file beside it, flushed to the disk, closed and renamed over it: a full
// disk or a crash leaves the old file, never an empty or cut-off one where
// it was. A symlink is followed, so its target is what changes and the link
// stays a link. A device or FIFO (/dev/stdout, a pipe) is written straight,
// as there is nothing to rename over it. Every step's failure is caught:
// the open, each write, the flush, the close and the rename.

#include <string>
#include <string_view>

namespace platform {

// False with `reason` set ("no space left on device", "is a directory",
// "file too large") when the file could not be written; then the old file,
// if any, is as it was and no temporary file is left.
bool WriteFileWhole(const std::string& path, std::string_view bytes, std::string& reason);

// Where a write to `path` lands: the end of its chain of symlinks (the path
// itself when it is none). A link to a missing file gives that missing file.
std::string FollowLinks(const std::string& path);

// Renames `from` to `to` only when nothing is at `to`, so a file set aside
// never replaces one set aside before. False with errno set (EEXIST when
// something is there).
bool RenameWithoutReplacing(const std::string& from, const std::string& to);

// "cannot write <what> <path>: <reason>", or without <what> when it is empty.
std::string CannotBeWritten(std::string_view what, const std::string& path, const std::string& reason);

}  // namespace platform
