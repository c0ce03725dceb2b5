#pragma once
// The header of a WAV file: enough to know a clip's length and, for the
// window's sound output, where its samples are and how they are laid out.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct WavInfo {
  int format_tag = 0;  // 1 integer PCM, 3 float, 0xFFFE extensible
  int channels = 0;
  int sample_rate = 0;
  int bits_per_sample = 0;
  int block_align = 0;  // bytes of one frame of all channels
  uint64_t data_offset = 0;
  uint64_t data_bytes = 0;

  double Seconds() const {
    return sample_rate > 0 && block_align > 0
               ? static_cast<double>(data_bytes / static_cast<uint64_t>(block_align)) / sample_rate
               : 0.0;
  }
};

// Reads the header of a WAV file's `bytes`. False with `error` set when they
// are not a WAV file this game can play.
bool ReadWavHeader(std::string_view bytes, WavInfo& out, std::string& error);

}  // namespace platform
