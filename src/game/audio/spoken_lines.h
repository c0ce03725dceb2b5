#pragma once
// What the voice-over cues and the instruction voice say, by the name of
// their clip's file. The window shows the line as a subtitle while the clip
// plays, and assets/tools/make_sounds.py speaks these very lines into the
// clips (it reads this table, and the calls of game/cutscene/dialogue_script.h),
// so text and sound never drift apart. Keep one entry a line, as written.

#include <array>
#include <string_view>

namespace game {

struct SpokenLine {
  const char* clip;     // the clip file's name without folder or extension
  const char* speaker;  // who speaks it, as the subtitle names them
  const char* text;
};

inline constexpr std::array<SpokenLine, 10> kSpokenCues = {{
    {"voice_instruction", "Farmer", "Read your mission, then press start."},
    {"voice_check_post_ahead", "Farmer", "Check post ahead. Slow down and stop at the gate."},
    {"voice_check_post_clear", "Farmer", "The check post is clear. You may go."},
    {"voice_go_straight", "Farmer", "Go straight ahead and follow the arrow."},
    {"voice_remark_1", "Farmer", "Careful!"},
    {"voice_remark_2", "Farmer", "Watch the road!"},
    {"voice_remark_3", "Farmer", "Drive slowly!"},
    {"voice_remark_4", "Farmer", "Oops! Mind the way."},
    {"voice_remark_5", "Farmer", "Look where you are going!"},
    {"voice_remark_6", "Farmer", "Easy with the tractor!"},
}};

// The entry of a clip file ("voice/voice_go_straight.ogg"), or null.
constexpr const SpokenLine* SpokenEntryOf(std::string_view clip_file) {
  const size_t slash = clip_file.find_last_of('/');
  std::string_view stem = slash == std::string_view::npos ? clip_file : clip_file.substr(slash + 1);
  if (stem.size() > 4 && (stem.ends_with(".ogg") || stem.ends_with(".wav"))) stem.remove_suffix(4);
  for (const SpokenLine& line : kSpokenCues) {
    if (stem == line.clip) return &line;
  }
  return nullptr;
}

// The line spoken in a clip file, or empty.
constexpr std::string_view SpokenLineOf(std::string_view clip_file) {
  const SpokenLine* line = SpokenEntryOf(clip_file);
  return line ? line->text : std::string_view();
}

}  // namespace game
