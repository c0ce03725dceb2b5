#pragma once
// The files a clip plays: Ogg Vorbis, as the game's own clips are kept, or
// WAV. Which one a file is comes from its first bytes, not its name.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ClipFileInfo {
  int channels = 0;
  int sample_rate = 0;
  uint64_t frames = 0;  // samples of one channel
  bool vorbis = false;  // Ogg Vorbis; otherwise WAV

  double Seconds() const { return sample_rate > 0 ? static_cast<double>(frames) / sample_rate : 0.0; }
};

// Reads what the file at `path` holds without decoding it. False with
// `error` set when it cannot be read or is neither a WAV nor an Ogg Vorbis
// file this game can play.
bool ReadClipFileInfo(const std::string& path, ClipFileInfo& out, std::string& error);
// The same on a clip's bytes already read.
bool ReadClipInfo(std::string_view bytes, ClipFileInfo& out, std::string& error);

// A whole Ogg Vorbis file decoded: 16-bit samples, channels interleaved.
struct DecodedClip {
  int channels = 0;
  int sample_rate = 0;
  std::vector<int16_t> samples;
};

// Decodes the Ogg Vorbis file at `path`. False with `error` set when it
// cannot be read or decoded. No more samples come out than its header
// promised, and no clip longer than ten minutes is decoded.
bool DecodeVorbisFile(const std::string& path, DecodedClip& out, std::string& error);
// The same on a clip's bytes already read.
bool DecodeVorbis(std::string_view bytes, DecodedClip& out, std::string& error);

}  // namespace platform
