/*
 * Looks through the audio sources of the active objects and keeps the spoken line of the clip
 * least played into.
 */
#include "game/audio/subtitles.h"

#include "game/audio/spoken_lines.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"

namespace game {

std::string_view SubtitleNow(platform::Engine& engine) {
  std::string_view line;
  float least_into = 0.0f;
  engine.ForEachObject(
      [&](platform::SceneObject& object) {
        const platform::AudioSource* source = object.GetComponent<platform::AudioSource>();
        if (!source || !source->isActiveAndEnabled() || !source->isPlaying() || !source->clip) return;
        // A source may play a chime once over a clip that has ended.
        if (source->time() >= source->clip->length) return;
        const std::string_view spoken = SpokenLineOf(source->clip->file);
        // The first spoken clip is taken whatever its time; later ones must be strictly less
        // played into. With clips at 3.0 and 0.5 seconds the second wins, and a tie keeps the one
        // met first.
        if (spoken.empty() || (!line.empty() && source->time() >= least_into)) return;
        line = spoken;
        least_into = source->time();
      },
      /*include_inactive=*/false);
  return line;
}

}  // namespace game
