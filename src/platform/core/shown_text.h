#pragma once
// Marks a text a player is shown where it is written, for the catalogue's
// extractor (xgettext reads N_): the window translates it where it is drawn,
// so the code that writes it (and the log) keeps the English. It returns the
// text unchanged.

namespace platform {

constexpr const char* N_(const char* english) { return english; }

}  // namespace platform
