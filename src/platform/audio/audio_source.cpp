/*
 * Keeps the playback state of a source by its own clock and reports requests to the engine's
 * AudioBackend service. Play, Pause and the others change the state first and then call Emit;
 * Update moves the clocks without emitting, so a clip that runs out raises no event. isPlaying()
 * follows this state and does not ask the backend.
 */
#include "platform/audio/audio_source.h"

#include <cmath>

namespace platform {

std::shared_ptr<AudioBackend> AudioBackend::CreateDefault(Engine&) { return std::make_shared<AudioBackend>(); }

void AudioBackend::OnEvent(const AudioSource&, const AudioEvent& event) { events_.push_back(event); }

void AudioSource::Describe(Fields<AudioSource>& f) {
  f.field("clip", &AudioSource::clip)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("loop", &AudioSource::loop)
      .field("volume", &AudioSource::volume);
}

void AudioSource::Emit(AudioEvent::Kind kind, const AudioClip* about) {
  Engine& engine = sceneObject().engine();
  AudioEvent event{kind, sceneObject().Path(), about ? about->name : std::string(), engine.time().time,
                   !about || !about->audible()};
  engine.Service<AudioBackend>().OnEvent(*this, event);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // A paused source is not "playing" but still holds its sounds, so it has to be tested
  // separately.
  if (!isPlaying() && !paused_) return;
  playing_ = false;
  paused_ = false;
  time_ = 0.0f;
  one_shots_.clear();
  Emit(AudioEvent::Kind::Disable, clip.get());
}

void AudioSource::Play() {
  // Load comes first because it may replace `length`, and because Emit derives `silent` from
  // audible().
  if (clip) clip->Load();
  playing_ = clip != nullptr && isActiveAndEnabled();
  paused_ = false;
  time_ = 0.0f;
  Emit(AudioEvent::Kind::Play, clip.get());
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& once) {
  if (once) once->Load();
  if (once && isActiveAndEnabled()) one_shots_.push_back(OneShot{once, once->length});
  Emit(AudioEvent::Kind::PlayOneShot, once.get());
}

void AudioSource::Pause() {
  // An idle source does not become paused, but the request is still emitted.
  if (playing_ || !one_shots_.empty()) paused_ = true;
  Emit(AudioEvent::Kind::Pause, clip.get());
}

void AudioSource::UnPause() {
  paused_ = false;
  Emit(AudioEvent::Kind::UnPause, clip.get());
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0.0f;
  one_shots_.clear();
  Emit(AudioEvent::Kind::Stop, clip.get());
}

void AudioSource::AdvanceOneShots(float dt) {
  for (OneShot& shot : one_shots_) shot.left -= dt;
  std::erase_if(one_shots_, [](const OneShot& shot) { return shot.left <= 0.0f; });
}

void AudioSource::Update() {
  if (paused_) return;
  const float dt = Time::unscaledDeltaTime();
  if (!one_shots_.empty()) AdvanceOneShots(dt);
  if (!playing_) return;
  if (!clip) {
    playing_ = false;
    return;
  }
  time_ += dt;
  if (time_ < clip->length) return;
  // A zero length must not reach fmod, which would give NaN.
  if (loop && clip->length > 0.0f) {
    // Keeps the overshoot, so the loop does not drift: at 2.1 s into a 2 s clip it goes on from
    // 0.1 s.
    time_ = std::fmod(time_, clip->length);
  } else {
    playing_ = false;
    time_ = 0.0f;
  }
}

FARM_REGISTER_TYPE(AudioSource);

}  // namespace platform
