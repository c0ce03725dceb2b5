/*
 * Tells Ogg from WAV by the first four bytes and reads either the header facts or, for Vorbis, all
 * the samples. ReadClipFileInfo sends Ogg files to stb_vorbis and everything else to
 * ReadWavHeader, then fills the same ClipFileInfo from both. Errors are phrases starting with "it"
 * or "its", ready to be put into a caller's message.
 */
#include "platform/audio/clip_file.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "platform/audio/wav_header.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace platform {

namespace {

// Lets unique_ptr close the decoder on each way out of ReadVorbisInfo.
struct CloseVorbis {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

std::string VorbisError(int code) {
  switch (code) {
    case VORBIS_file_open_failure: return "it cannot be opened";
    case VORBIS_unexpected_eof: return "it ends early";
    case VORBIS_invalid_first_page:
    case VORBIS_missing_capture_pattern: return "it is not an Ogg file";
    case VORBIS_invalid_setup:
    case VORBIS_invalid_stream: return "its Vorbis stream is damaged";
    default: return "the Vorbis decoder refuses it (code " + std::to_string(code) + ")";
  }
}

// A file that is missing or shorter than four bytes gives false too, so it goes on to the WAV
// reader, which supplies the error.
bool StartsWithOggPage(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<char, 4> magic{};
  return in.read(magic.data(), magic.size()) && std::string(magic.data(), magic.size()) == "OggS";
}

bool ReadVorbisInfo(const std::string& path, ClipFileInfo& out, std::string& error) {
  int code = 0;
  std::unique_ptr<stb_vorbis, CloseVorbis> file(stb_vorbis_open_filename(path.c_str(), &code, nullptr));
  if (!file) {
    error = VorbisError(code);
    return false;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(file.get());
  // stb counts samples per channel, which is what `frames` means, and gives 0 when it cannot tell
  // the length.
  const unsigned int frames = stb_vorbis_stream_length_in_samples(file.get());
  if (info.channels <= 0 || info.sample_rate == 0 || frames == 0) {
    error = "its Vorbis stream holds no samples";
    return false;
  }
  out.channels = info.channels;
  out.sample_rate = static_cast<int>(info.sample_rate);
  out.frames = frames;
  out.vorbis = true;
  return true;
}

}  // namespace

bool ReadClipFileInfo(const std::string& path, ClipFileInfo& out, std::string& error) {
  if (StartsWithOggPage(path)) return ReadVorbisInfo(path, out, error);
  WavInfo wav;
  if (!ReadWavHeader(path, wav, error)) return false;
  out.channels = wav.channels;
  out.sample_rate = wav.sample_rate;
  // ReadFormat has refused a `block_align` of zero, so the division is defined. A partial last
  // frame is dropped: 10 bytes in frames of 4 give 2 frames.
  out.frames = wav.data_bytes / static_cast<uint64_t>(wav.block_align);
  out.vorbis = false;
  return true;
}

bool DecodeVorbisFile(const std::string& path, DecodedClip& out, std::string& error) {
  int channels = 0, rate = 0;
  short* samples = nullptr;
  const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &samples);
  if (frames < 0 || !samples) {
    error = StartsWithOggPage(path) ? "its Vorbis stream cannot be decoded" : "it is not an Ogg file";
    // `samples` starts as null, and freeing null does nothing.
    std::free(samples);
    return false;
  }
  out.channels = channels;
  out.sample_rate = rate;
  // `frames` is per channel, so 1000 stereo frames copy 2000 values. The copy lets the decoder's
  // malloc'd buffer be freed here.
  out.samples.assign(samples, samples + static_cast<size_t>(frames) * static_cast<size_t>(channels));
  std::free(samples);
  return true;
}

}  // namespace platform
