#pragma once
// The subtitle of the moment: the spoken line of a voice clip that is
// playing now (the instruction voice, the voice-over cues). The cutscene's
// calls need none: their lines stand in the dialogue label as they play.
// The window draws it; nothing here knows of a window.

#include <string_view>

namespace platform {
class Engine;
}

namespace game {

struct Subtitle {
  std::string_view speaker;  // who speaks the line, shown before it
  std::string_view line;
};

// Empty when no spoken clip plays. With several at once, the one that
// started last (the least played into) wins: a new cue cuts in.
Subtitle CurrentSubtitle(platform::Engine& engine);
// The current subtitle's line alone.
std::string_view SubtitleNow(platform::Engine& engine);

}  // namespace game
