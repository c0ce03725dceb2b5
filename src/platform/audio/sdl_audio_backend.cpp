/*
 * Plays clips by mixing float stereo voices in SDL's audio callback. An event is turned into a
 * file, the file into samples that are converted once and then kept, and the samples into a voice
 * that Impl::Mix reads on SDL's audio thread. The voices and volumes are shared with that thread,
 * so the game's side changes them only between SDL_LockAudioDevice and SDL_UnlockAudioDevice. When
 * no device opens, its id stays 0, and events and volumes are ignored.
 */
#include "platform/audio/sdl_audio_backend.h"

#ifdef FARM_HAS_SDL_AUDIO

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <vector>

#include "platform/audio/clip_file.h"
#include "platform/core/file_text.h"

namespace platform {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;

using Samples = std::vector<float>;  // interleaved stereo

struct Voice {
  std::string source;
  std::shared_ptr<const Samples> samples;
  // Counts floats, not frames: one second of a clip moves it by 44100 * 2 = 88200.
  size_t position = 0;
  // Copied from the source when the voice starts, whereas the group's volume is looked up at every
  // mix.
  float volume = 1.0f;
  bool loop = false;
  bool main = false;  // the source's own clip, as opposed to one played once over it
  bool paused = false;
  SoundGroup group = SoundGroup::Effects;
};

// Samples of `format`, `channels` and `rate` as the mixer's float stereo.
std::shared_ptr<const Samples> ToMixerFormat(const Uint8* buffer, Uint32 length, SDL_AudioFormat format,
                                             int channels, int rate) {
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate, AUDIO_F32SYS, kChannels, kRate) < 0) {
    return nullptr;
  }
  // SDL converts in place, so the buffer needs room for the largest stage, len_mult times the
  // input. 100 frames of 16-bit mono at 44100 Hz are 200 bytes and end as 800 bytes, or 200
  // floats.
  std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(work.data(), buffer, length);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  size_t bytes = length;
  if (cvt.needed) {
    if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
    // len_cvt is the length really produced, which can be less than the room made for it.
    bytes = static_cast<size_t>(cvt.len_cvt);
  }
  auto samples = std::make_shared<Samples>(bytes / sizeof(float));
  std::memcpy(samples->data(), work.data(), samples->size() * sizeof(float));
  return samples;
}

std::shared_ptr<const Samples> LoadClipFile(const std::string& path) {
  std::string bytes, error;
  // SDL_RWFromConstMem takes the size as an int, so a larger file is turned down here.
  if (!ReadFileText(path, kClipInput, bytes, error) || bytes.size() > static_cast<size_t>(INT_MAX)) return nullptr;
  ClipFileInfo info;
  if (!ReadClipInfo(bytes, info, error)) return nullptr;
  if (info.vorbis) {
    DecodedClip clip;
    if (!DecodeVorbis(bytes, clip, error)) return nullptr;
    return ToMixerFormat(reinterpret_cast<const Uint8*>(clip.samples.data()),
                         static_cast<Uint32>(clip.samples.size() * sizeof(int16_t)), AUDIO_S16SYS, clip.channels,
                         clip.sample_rate);
  }
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close the stream itself. The stream reads straight from bytes, which must stay
  // alive until the call returns.
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &spec, &buffer, &length)) {
    return nullptr;
  }
  auto samples = ToMixerFormat(buffer, length, spec.format, spec.channels, spec.freq);
  SDL_FreeWAV(buffer);
  return samples;
}

}  // namespace

struct SdlAudioBackend::Impl {
  ClipFileResolver resolver;
  FileChoice choice;
  SDL_AudioDeviceID device = 0;
  std::map<std::string, std::shared_ptr<const Samples>> loaded;  // by file; null: does not load
  std::vector<Voice> voices;  // touched by the mixer thread; locked around changes
  SoundVolumes volumes;       // as voices: locked

  // SDL calls this with the device lock held, so the voices cannot change during the loop. The
  // stream has to be filled whole, hence the silence written first.
  static void Mix(void* self, Uint8* stream, int bytes) {
    auto& impl = *static_cast<Impl*>(self);
    float* out = reinterpret_cast<float*>(stream);
    const size_t count = static_cast<size_t>(bytes) / sizeof(float);
    std::fill(out, out + count, 0.0f);
    for (Voice& v : impl.voices) {
      // An empty clip must be skipped: a looping one would wrap to position 0 and read past its
      // end.
      if (v.paused || !v.samples || v.samples->empty()) continue;
      const Samples& s = *v.samples;
      const float volume = v.volume * impl.volumes.Of(v.group);
      for (size_t i = 0; i < count; ++i) {
        if (v.position >= s.size()) {
          if (!v.loop) break;
          v.position = 0;
        }
        out[i] += s[v.position++] * volume;
      }
    }
    // Clamped only after the voices are summed: two at 0.8 give 1.6, which goes out as 1.0.
    for (size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    // A voice paused midway stays, as its position is short of the end. Erasing frees no samples
    // on this thread, because loaded still holds them.
    std::erase_if(impl.voices,
                  [](const Voice& v) { return !v.loop && (!v.samples || v.position >= v.samples->size()); });
  }

  std::shared_ptr<const Samples> Clip(const std::string& file) {
    if (file.empty()) return nullptr;
    auto it = loaded.find(file);
    if (it != loaded.end()) return it->second;
    // A failed load is stored as null too, so a bad file is read only once.
    return loaded[file] = LoadClipFile(file);
  }
};

SdlAudioBackend::SdlAudioBackend(ClipFileResolver resolver) : impl_(std::make_unique<Impl>()) {
  impl_->resolver = std::move(resolver);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 1024;
  want.callback = &Impl::Mix;
  want.userdata = impl_.get();
  // With no changes allowed, SDL converts for the hardware itself, and Mix can count on float
  // stereo at kRate.
  impl_->device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  // A newly opened device is paused; the callback starts running here.
  if (impl_->device != 0) SDL_PauseAudioDevice(impl_->device, 0);
}

SdlAudioBackend::~SdlAudioBackend() {
  // Closing ends the callback, which must happen before impl_ is freed, since Mix reaches it
  // through a raw pointer.
  if (impl_->device != 0) SDL_CloseAudioDevice(impl_->device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::is_open() const { return impl_->device != 0; }

void SdlAudioBackend::SetFileChoice(FileChoice choice) { impl_->choice = std::move(choice); }

void SdlAudioBackend::SetPaused(bool paused) {
  AudioBackend::SetPaused(paused);
  // Halts the callback as a whole, so the voices keep their positions and their own paused flags.
  if (impl_->device != 0) SDL_PauseAudioDevice(impl_->device, paused ? 1 : 0);
}

void SdlAudioBackend::SetVolumes(const SoundVolumes& volumes) {
  if (impl_->device == 0) return;
  SDL_LockAudioDevice(impl_->device);
  impl_->volumes = volumes.Clamped();
  SDL_UnlockAudioDevice(impl_->device);
}

void SdlAudioBackend::OnEvent(const AudioSource& source, const AudioEvent& event) {
  if (impl_->device == 0) return;
  using Kind = AudioEvent::Kind;
  std::shared_ptr<const Samples> samples;
  std::string file;
  if (!event.silent && event.kind == Kind::Play && source.clip) file = source.clip->ResolvedPath();
  if (!event.silent && event.kind == Kind::PlayOneShot && impl_->resolver) file = impl_->resolver(event.clip);
  if (!file.empty() && impl_->choice) file = impl_->choice(file);
  // Loading and decoding come before the lock, so a slow file does not hold up the mixer.
  if (!file.empty()) samples = impl_->Clip(file);
  const SoundGroup group = GroupOfClip(file);
  SDL_LockAudioDevice(impl_->device);
  auto& voices = impl_->voices;
  auto of_source = [&](const Voice& v) { return v.source == event.source; };
  switch (event.kind) {
    case Kind::Play:
      // Done even without samples, so a silent or unloadable Play still ends the source's previous
      // clip. Its one-shots play on.
      std::erase_if(voices, [&](const Voice& v) { return of_source(v) && v.main; });
      if (samples && source.isActiveAndEnabled()) {
        voices.push_back({event.source, samples, 0, source.volume, source.loop, true, false, group});
      }
      break;
    case Kind::PlayOneShot:
      if (samples && source.isActiveAndEnabled()) {
        voices.push_back({event.source, samples, 0, source.volume, false, false, false, group});
      }
      break;
    case Kind::Pause:
    case Kind::UnPause:
      for (Voice& v : voices) {
        if (of_source(v)) v.paused = event.kind == Kind::Pause;
      }
      break;
    case Kind::Stop:
    case Kind::Disable:
      std::erase_if(voices, of_source);
      break;
  }
  SDL_UnlockAudioDevice(impl_->device);
}

}  // namespace platform

#else

namespace platform {

// Without SDL the backend is never made; these keep the library whole.
struct SdlAudioBackend::Impl {};
SdlAudioBackend::SdlAudioBackend(ClipFileResolver) : impl_(std::make_unique<Impl>()) {}
SdlAudioBackend::~SdlAudioBackend() = default;
bool SdlAudioBackend::is_open() const { return false; }
void SdlAudioBackend::SetVolumes(const SoundVolumes&) {}
void SdlAudioBackend::OnEvent(const AudioSource& source, const AudioEvent& event) {
  AudioBackend::OnEvent(source, event);
}
void SdlAudioBackend::SetPaused(bool paused) { AudioBackend::SetPaused(paused); }
void SdlAudioBackend::SetFileChoice(FileChoice) {}

}  // namespace platform

#endif
