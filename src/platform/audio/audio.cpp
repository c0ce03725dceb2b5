/*
 * Keeps the playback state of audio sources and reports their calls as events, without producing
 * sound. A clip finds its file and reads its length from the WAV header on first use; a source
 * then counts time against that length in Update. Play, pause, stop and similar calls go through
 * Emit to the engine's AudioBackend, which appends them to a list.
 */
#include "platform/audio/audio.h"

#include <cmath>
#include <filesystem>

namespace platform {

namespace {

// A function-local static is built on first use, so the root is ready even for code that runs
// during static initialisation.
std::string& AssetsRootStorage() {
  static std::string root = "assets";
  return root;
}

}  // namespace

// ---- clips ---------------------------------------------------------------------

void AudioClip::SetAssetsRoot(std::string root) { AssetsRootStorage() = std::move(root); }

const std::string& AudioClip::AssetsRoot() { return AssetsRootStorage(); }

// With the root "assets", "sfx/a.wav" becomes "assets/sfx/a.wav" where the separator is a slash.
// Absolute paths, and any path under an empty root, are returned unchanged.
std::string AudioClip::ResolvedPath() const {
  const std::filesystem::path path(file);
  if (path.is_absolute() || AssetsRoot().empty()) return file;
  return (std::filesystem::path(AssetsRoot()) / path).string();
}

bool AudioClip::Load() {
  if (load_tried_) return audible();
  // Set before the checks, so a failure is remembered too: the warning appears once and a later
  // change of file is not picked up.
  load_tried_ = true;
  if (file.empty()) return false;  // a clip made in code or a scene without sound
  const std::string path = ResolvedPath();
  std::error_code ec;
  // The error_code overload reports a file system error as false instead of throwing.
  if (!std::filesystem::is_regular_file(path, ec)) {
    Log::Warning("Audio clip \"" + name + "\": file \"" + path + "\" not found; it plays silence");
    return false;
  }
  WavInfo info;
  std::string error;
  if (!ReadWavHeader(path, info, error)) {
    Log::Warning("Audio clip \"" + name + "\": \"" + path + "\" cannot be played (" + error + "); it plays silence");
    return false;
  }
  wav_ = info;
  // Replaces the described length. After a failure that length stays, so a silent clip still lasts
  // as long as its data says.
  length = static_cast<float>(info.Seconds());
  return true;
}

void AudioClip::Describe(Fields<AudioClip>& f) {
  f.field("file", &AudioClip::file).field("length", &AudioClip::length);
}

// ---- backend -------------------------------------------------------------------

std::shared_ptr<AudioBackend> AudioBackend::CreateDefault(Engine&) { return std::make_shared<AudioBackend>(); }

void AudioBackend::OnEvent(const AudioSource&, const AudioEvent& event) { events_.push_back(event); }

// ---- sources -------------------------------------------------------------------

void AudioSource::Describe(Fields<AudioSource>& f) {
  f.field("clip", &AudioSource::clip)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("loop", &AudioSource::loop)
      .field("volume", &AudioSource::volume);
}

void AudioSource::Emit(AudioEvent::Kind kind, const AudioClip* about) {
  Engine& engine = gameObject().engine();
  // The last value marks the event as silent: true without a clip or when the clip is not audible.
  AudioEvent event{kind, gameObject().Path(), about ? about->name : std::string(), engine.time().time,
                   !about || !about->audible()};
  engine.Service<AudioBackend>().OnEvent(*this, event);
}

// Runs on every enable, so a source switched off and on again starts from the beginning.
void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // An idle source sends no Disable event.
  if (!isPlaying() && !paused_) return;
  playing_ = false;
  paused_ = false;
  time_ = 0.0f;
  one_shots_.clear();
  Emit(AudioEvent::Kind::Disable, clip.get());
}

void AudioSource::Play() {
  if (clip) clip->Load();
  // The event below is sent even if this stays false. One-shots are kept, and clearing the pause
  // lets them run on.
  playing_ = clip != nullptr && isActiveAndEnabled();
  paused_ = false;
  time_ = 0.0f;
  Emit(AudioEvent::Kind::Play, clip.get());
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& once) {
  if (once) once->Load();
  // The length is copied after Load has set it. While the source is paused, a new one-shot waits
  // with the others.
  if (once && isActiveAndEnabled()) one_shots_.push_back(OneShot{once, once->length});
  Emit(AudioEvent::Kind::PlayOneShot, once.get());
}

void AudioSource::Pause() {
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

// A shot with 0.5 s left and steps of 0.2 s is removed on the third update.
void AudioSource::AdvanceOneShots(float dt) {
  for (OneShot& shot : one_shots_) shot.left -= dt;
  std::erase_if(one_shots_, [](const OneShot& shot) { return shot.left <= 0.0f; });
}

void AudioSource::Update() {
  if (paused_) return;
  // Unscaled time keeps sounds running at normal speed when game time is slowed or stopped.
  const float dt = Time::unscaledDeltaTime();
  if (!one_shots_.empty()) AdvanceOneShots(dt);
  if (!playing_) return;
  if (!clip) {
    playing_ = false;
    return;
  }
  time_ += dt;
  if (time_ < clip->length) return;
  if (loop && clip->length > 0.0f) {
    // The overshoot is kept: at 4.5 s in a 2 s clip, playback goes on from 0.5 s. A zero length
    // would give NaN here, so such a clip ends even when looping.
    time_ = std::fmod(time_, clip->length);
  } else {
    // A clip that runs out ends without an event.
    playing_ = false;
    time_ = 0.0f;
  }
}

FARM_REGISTER_TYPE(AudioClip);
FARM_REGISTER_TYPE(AudioSource);

}  // namespace platform
