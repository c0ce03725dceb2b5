/*
 * Walks the chunks of a RIFF file until it reaches the samples, without reading the samples
 * themselves. ReadWavHeader jumps from chunk to chunk, hands the format chunk to ReadFormat and
 * stops at the data chunk, which must come after the format. `out` counts as filled only when it
 * returns true.
 */
#include "platform/audio/wav_header.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace platform {

namespace {

// Widened before shifting, because a top byte of 0x80 or more would not fit a signed int. The
// bytes 44 AC 00 00 give 0xAC44, or 44100.
uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Expects the stream at the start of the chunk's body. It reads 16 bytes; a longer chunk is fine,
// since the caller seeks to the next one by its size.
bool ReadFormat(std::ifstream& in, uint32_t size, WavInfo& out, std::string& error) {
  if (size < 16) {
    error = "its format chunk is too short";
    return false;
  }
  std::array<unsigned char, 16> f{};
  if (!in.read(reinterpret_cast<char*>(f.data()), f.size())) {
    error = "it ends inside its format chunk";
    return false;
  }
  out.format_tag = Le16(&f[0]);
  out.channels = Le16(&f[2]);
  out.sample_rate = static_cast<int>(Le32(&f[4]));
  out.block_align = Le16(&f[12]);
  out.bits_per_sample = Le16(&f[14]);
  if (out.format_tag != 1 && out.format_tag != 3 && out.format_tag != 0xFFFE) {
    error = "its sample format " + std::to_string(out.format_tag) + " is not PCM or float";
    return false;
  }
  if (out.channels <= 0 || out.sample_rate <= 0 || out.block_align <= 0 || out.sample_rate > 1'000'000) {
    error = "its format chunk gives no channels, rate or frame size";
    return false;
  }
  return true;
}

}  // namespace

bool ReadWavHeader(const std::string& path, WavInfo& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "it cannot be read";
    return false;
  }
  in.seekg(0, std::ios::end);
  const uint64_t file_size = static_cast<uint64_t>(in.tellg());
  in.seekg(0);
  std::array<unsigned char, 12> riff{};
  if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size()) ||
      std::string(reinterpret_cast<char*>(riff.data()), 4) != "RIFF" ||
      std::string(reinterpret_cast<char*>(riff.data()) + 8, 4) != "WAVE") {
    error = "it is not a RIFF WAVE file";
    return false;
  }
  out = WavInfo{};
  bool have_format = false;
  // Kept in 64 bits, so adding a 32-bit chunk size cannot wrap round and send the walk backwards.
  uint64_t at = riff.size();
  while (at + 8 <= file_size) {
    std::array<unsigned char, 8> head{};
    in.seekg(static_cast<std::streamoff>(at));
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) break;
    const std::string id(reinterpret_cast<char*>(head.data()), 4);
    const uint64_t size = Le32(&head[4]);
    const uint64_t body = at + 8;
    if (id == "fmt ") {
      if (!ReadFormat(in, static_cast<uint32_t>(size), out, error)) return false;
      have_format = true;
    } else if (id == "data") {
      if (!have_format) {
        error = "its samples come before their format";
        return false;
      }
      out.data_offset = body;
      // Streamed or cut-off files give a size past the end: what is there plays.
      out.data_bytes = std::min(size, file_size - body);
      return true;
    }
    // A chunk at 12 with 5 bytes has its body at 20, and the next chunk starts at 26. Even an
    // empty chunk moves on by 8, so the walk ends.
    at = body + size + (size & 1);  // chunks are padded to an even size
  }
  error = have_format ? "it has no samples" : "it has no format chunk";
  return false;
}

}  // namespace platform
