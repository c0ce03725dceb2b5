#include "platform/audio/audio.h"

namespace platform {

void AudioClip::Describe(Fields<AudioClip>& f) {
  f.field("file", &AudioClip::file).field("length", &AudioClip::length);
}

std::shared_ptr<AudioBackend> AudioBackend::CreateDefault(Engine&) { return std::make_shared<AudioBackend>(); }

void AudioBackend::OnEvent(const AudioSource&, const AudioEvent& event) { events_.push_back(event); }

void AudioSource::Describe(Fields<AudioSource>& f) {
  f.field("clip", &AudioSource::clip)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("loop", &AudioSource::loop)
      .field("volume", &AudioSource::volume);
}

void AudioSource::Emit(AudioEvent::Kind kind, const std::string& clip_name) {
  Engine& engine = gameObject().engine();
  engine.Service<AudioBackend>().OnEvent(*this, AudioEvent{kind, gameObject().Path(), clip_name, engine.time().time});
}

void AudioSource::Awake() {
  if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
  playing_ = clip != nullptr;
  paused_ = false;
  time_ = 0.0f;
  Emit(AudioEvent::Kind::Play, clip ? clip->name : std::string());
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& once) {
  Emit(AudioEvent::Kind::PlayOneShot, once ? once->name : std::string());
}

void AudioSource::Pause() {
  if (playing_) paused_ = true;
  Emit(AudioEvent::Kind::Pause, clip ? clip->name : std::string());
}

void AudioSource::UnPause() {
  paused_ = false;
  Emit(AudioEvent::Kind::UnPause, clip ? clip->name : std::string());
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0.0f;
  Emit(AudioEvent::Kind::Stop, clip ? clip->name : std::string());
}

void AudioSource::Update() {
  if (!playing_ || paused_ || !clip) return;
  time_ += Time::unscaledDeltaTime();
  if (time_ >= clip->length) {
    if (loop && clip->length > 0.0f) {
      time_ -= clip->length;
    } else {
      playing_ = false;
      time_ = 0.0f;
    }
  }
}

FARM_REGISTER_TYPE(AudioClip);
FARM_REGISTER_TYPE(AudioSource);

}  // namespace platform
