#pragma once
// Sound: clips by name, sources that play them, and a backend that turns
// those calls into sound (SDL in the window) or just records them (headless).

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace platform {

class AudioClip : public Asset {
 public:
  std::string file;     // a WAV file under assets/, may be missing
  float length = 1.0f;  // seconds; taken from the file when it loads
  static void Describe(Fields<AudioClip>& f);
};

class AudioSource;

// What a source was asked to do; the headless backend keeps every one.
struct AudioEvent {
  enum class Kind { Play, PlayOneShot, Pause, UnPause, Stop };
  Kind kind;
  std::string source;  // path of the source's object
  std::string clip;    // clip name, empty when none
  double game_time;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // The recording backend.
  static std::shared_ptr<AudioBackend> CreateDefault(Engine&);
  virtual void OnEvent(const AudioSource& source, const AudioEvent& event);
  const std::vector<AudioEvent>& events() const { return events_; }
  void ClearEvents() { events_.clear(); }

 private:
  std::vector<AudioEvent> events_;
};

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool playOnAwake = false;
  bool loop = false;
  float volume = 1.0f;

  // Plays `clip` from the start.
  void Play();
  // Plays a clip once over whatever this source plays.
  void PlayOneShot(const std::shared_ptr<AudioClip>& once);
  void Pause();
  void UnPause();
  void Stop();
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  // Seconds into the clip; advances with unscaled time while playing.
  float time() const { return time_; }

  void Awake() override;
  void Update() override;
  static void Describe(Fields<AudioSource>& f);

 private:
  void Emit(AudioEvent::Kind kind, const std::string& clip_name);
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0.0f;
};

}  // namespace platform
