#pragma once
// Sources that play clips, and the backend that turns what they are asked
// into sound (SDL in the window) or just records it (headless).

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine.h"

namespace platform {

class AudioSource;

// What a source was asked to do; the headless backend keeps every one.
struct AudioEvent {
  // Disable: the source's object went inactive (or the source was switched
  // off) while it played, which silences it.
  enum class Kind { Play, PlayOneShot, Pause, UnPause, Stop, Disable };
  Kind kind;
  std::string source;  // path of the source's object
  std::string clip;    // clip name, empty when none
  double game_time;
  bool silent = false;  // no clip, or the clip has no sound file
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // The recording backend.
  static std::shared_ptr<AudioBackend> CreateDefault(Engine&);
  virtual void OnEvent(const AudioSource& source, const AudioEvent& event);
  const std::vector<AudioEvent>& events() const { return events_; }
  void ClearEvents() { events_.clear(); }
  // The whole game's sound held (the app paused under an ad) or let go. The
  // sources keep their state; only the output stops.
  virtual void SetPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }

 private:
  std::vector<AudioEvent> events_;
  bool paused_ = false;
};

// Plays one clip at a time (Play) plus any number of clips once over it
// (PlayOneShot). A source only sounds while it is live: Play on a source whose
// object is inactive is recorded but plays nothing, and a source whose object
// goes inactive falls silent. Positions advance in real (unscaled) time, so a
// paused game's sounds carry on unless paused themselves.
class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool playOnAwake = false;  // plays `clip` each time the source becomes live
  bool loop = false;
  float volume = 1.0f;

  // Plays `clip` from the start, replacing what it played.
  void Play();
  // Plays a clip once over whatever this source plays.
  void PlayOneShot(const std::shared_ptr<AudioClip>& once);
  void Pause();
  void UnPause();
  // Stops the clip and every clip played once.
  void Stop();
  bool isPlaying() const { return !paused_ && (playing_ || !one_shots_.empty()); }
  bool isPaused() const { return paused_; }
  // Seconds into `clip`; advances with unscaled time while playing.
  float time() const { return time_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  static void Describe(Fields<AudioSource>& f);

 private:
  struct OneShot {
    std::shared_ptr<AudioClip> clip;
    float left;  // seconds
  };
  void Emit(AudioEvent::Kind kind, const AudioClip* about);
  void AdvanceOneShots(float dt);
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0.0f;
  std::vector<OneShot> one_shots_;
};

}  // namespace platform
