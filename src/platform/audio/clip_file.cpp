#include "platform/audio/clip_file.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "platform/audio/wav_header.h"
#include "platform/core/file_text.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis_mended.h>

namespace platform {

namespace {

// The longest clip that is played: a header that promises more is damaged
// (or a decoding bomb), and decoding it would hold gigabytes.
constexpr double kLongestClipSeconds = 600.0;
// Above the rates any sound output plays; only a damaged header says so.
constexpr unsigned int kHighestSampleRate = 384000;
// Ten minutes of 48 kHz stereo: what a clip decodes to stays a few hundred
// megabytes at most, whatever its header's channels and rate.
constexpr uint64_t kMostSamples = 600ull * 48000ull * 2ull;

struct CloseVorbis {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};
using VorbisDecoder = std::unique_ptr<stb_vorbis, CloseVorbis>;

std::string VorbisError(int code) {
  switch (code) {
    case VORBIS_unexpected_eof: return "it ends early";
    case VORBIS_invalid_first_page:
    case VORBIS_missing_capture_pattern: return "it is not an Ogg file";
    case VORBIS_invalid_setup:
    case VORBIS_invalid_stream: return "its Vorbis stream is damaged";
    case VORBIS_outofmem: return "its Vorbis stream asks for more memory than there is";
    default: return "the Vorbis decoder refuses it (code " + std::to_string(code) + ")";
  }
}

bool StartsWithOggPage(std::string_view bytes) { return bytes.substr(0, 4) == "OggS"; }

// Opens the decoder on `bytes` (which must outlive it) and reads what the
// stream holds. Null with `error` set when it is not a clip that plays.
VorbisDecoder OpenVorbis(std::string_view bytes, ClipFileInfo& out, std::string& error) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = "it is too large for a clip";
    return nullptr;
  }
  int code = 0;
  VorbisDecoder decoder(stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                               static_cast<int>(bytes.size()), &code, nullptr));
  if (!decoder) {
    error = VorbisError(code);
    return nullptr;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(decoder.get());
  const unsigned int frames = stb_vorbis_stream_length_in_samples(decoder.get());
  if (info.channels <= 0 || info.sample_rate == 0 || frames == 0) {
    error = "its Vorbis stream holds no samples";
    return nullptr;
  }
  if (info.sample_rate > kHighestSampleRate) {
    error = "its sample rate " + std::to_string(info.sample_rate) + " is not one a sound plays at";
    return nullptr;
  }
  if (static_cast<double>(frames) / info.sample_rate > kLongestClipSeconds ||
      static_cast<uint64_t>(frames) * static_cast<uint64_t>(info.channels) > kMostSamples) {
    error = "it says it lasts longer than a clip may (" + std::to_string(static_cast<int>(kLongestClipSeconds)) +
            " s)";
    return nullptr;
  }
  out.channels = info.channels;
  out.sample_rate = static_cast<int>(info.sample_rate);
  out.frames = frames;
  out.vorbis = true;
  return decoder;
}

}  // namespace

bool ReadClipInfo(std::string_view bytes, ClipFileInfo& out, std::string& error) {
  if (StartsWithOggPage(bytes)) return OpenVorbis(bytes, out, error) != nullptr;
  WavInfo wav;
  if (!ReadWavHeader(bytes, wav, error)) return false;
  out.channels = wav.channels;
  out.sample_rate = wav.sample_rate;
  out.frames = wav.data_bytes / static_cast<uint64_t>(wav.block_align);
  out.vorbis = false;
  return true;
}

bool DecodeVorbis(std::string_view bytes, DecodedClip& out, std::string& error) {
  if (!StartsWithOggPage(bytes)) {
    error = "it is not an Ogg file";
    return false;
  }
  ClipFileInfo info;
  VorbisDecoder decoder = OpenVorbis(bytes, info, error);
  if (!decoder) return false;
  // No more than the stream says it holds, so a damaged stream cannot make
  // more sound than its header let through.
  const size_t wanted = static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels);
  std::vector<int16_t> samples(wanted);
  size_t filled = 0;
  while (filled < wanted) {
    const size_t room = std::min(wanted - filled, static_cast<size_t>(INT_MAX));
    const int frames = stb_vorbis_get_frame_short_interleaved(decoder.get(), info.channels, samples.data() + filled,
                                                              static_cast<int>(room));
    if (frames <= 0) break;
    filled += static_cast<size_t>(frames) * static_cast<size_t>(info.channels);
  }
  if (filled == 0) {
    error = "its Vorbis stream cannot be decoded";
    return false;
  }
  samples.resize(filled);
  out.channels = info.channels;
  out.sample_rate = info.sample_rate;
  out.samples = std::move(samples);
  return true;
}

bool ReadClipFileInfo(const std::string& path, ClipFileInfo& out, std::string& error) {
  std::string bytes, reason;
  if (!ReadFileText(path, kClipInput, bytes, reason)) {
    error = "it cannot be read: " + reason;
    return false;
  }
  return ReadClipInfo(bytes, out, error);
}

bool DecodeVorbisFile(const std::string& path, DecodedClip& out, std::string& error) {
  std::string bytes, reason;
  if (!ReadFileText(path, kClipInput, bytes, reason)) {
    error = "it cannot be read: " + reason;
    return false;
  }
  return DecodeVorbis(bytes, out, error);
}

}  // namespace platform
