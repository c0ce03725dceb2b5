/*
 * Scans active objects for playing audio sources, looks each clip's file up in the spoken-line
 * table and keeps the least played match.
 */
#include "game/audio/subtitles.h"

#include "game/audio/spoken_lines.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"

namespace game {

Subtitle CurrentSubtitle(platform::Engine& engine) {
  const SpokenLine* line = nullptr;
  float least_into = 0.0f;
  engine.ForEachObject(
      [&](platform::SceneObject& object) {
        const platform::AudioSource* source = object.GetComponent<platform::AudioSource>();
        if (!source || !source->isActiveAndEnabled() || !source->isPlaying() || !source->clip) return;
        // A source may play a chime once over a clip that has ended.
        if (source->time() >= source->clip->length) return;
        const SpokenLine* spoken = SpokenEntryOf(source->clip->file);
        // The first match always enters; later ones need a strictly smaller time, so 0.5 replaces
        // 2.0 and a tie keeps the earlier find.
        if (!spoken || (line && source->time() >= least_into)) return;
        line = spoken;
        least_into = source->time();
      },
      /*include_inactive=*/false);
  if (!line) return {};
  // Both views point at the table's string literals, so they stay valid after the clip is gone.
  return {line->speaker, line->text};
}

std::string_view SubtitleNow(platform::Engine& engine) { return CurrentSubtitle(engine).line; }

}  // namespace game
