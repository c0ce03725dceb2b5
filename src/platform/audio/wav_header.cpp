/*
 * Walks the chunks of a RIFF WAVE file until it reaches the samples, without reading the samples
 * themselves. The format chunk has to come before the data chunk; other chunks are skipped by
 * their size.
 */
#include "platform/audio/wav_header.h"

#include <algorithm>

namespace platform {

namespace {

uint32_t Le32(const unsigned char* p) {
  // Each byte is widened before its shift, as a high byte of 128 or more would overflow an int.
  // The bytes 44 AC 00 00 (hex) give 44100.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool ReadFormat(std::string_view chunk, WavInfo& out, std::string& error) {
  if (chunk.size() < 16) {
    error = "its format chunk is too short";
    return false;
  }
  const auto* f = reinterpret_cast<const unsigned char*>(chunk.data());
  out.format_tag = Le16(&f[0]);
  out.channels = Le16(&f[2]);
  out.sample_rate = static_cast<int>(Le32(&f[4]));
  out.block_align = Le16(&f[12]);
  out.bits_per_sample = Le16(&f[14]);
  if (out.format_tag != 1 && out.format_tag != 3 && out.format_tag != 0xFFFE) {
    error = "its sample format " + std::to_string(out.format_tag) + " is not PCM or float";
    return false;
  }
  // A rate above the int range turns negative in the cast and is caught here as well.
  if (out.channels <= 0 || out.sample_rate <= 0 || out.block_align <= 0 || out.sample_rate > 1'000'000) {
    error = "its format chunk gives no channels, rate or frame size";
    return false;
  }
  return true;
}

}  // namespace

bool ReadWavHeader(std::string_view bytes, WavInfo& out, std::string& error) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    error = "it is not a RIFF WAVE file";
    return false;
  }
  out = WavInfo{};
  bool have_format = false;
  const uint64_t file_size = bytes.size();
  // Kept in 64 bits so that adding a 32-bit chunk size cannot wrap round.
  uint64_t at = 12;
  while (at + 8 <= file_size) {
    const auto* head = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    const std::string_view id = bytes.substr(at, 4);
    const uint64_t size = Le32(&head[4]);
    const uint64_t body = at + 8;
    // A chunk that claims more than is left holds what is left.
    const uint64_t present = std::min(size, file_size - body);
    if (id == "fmt ") {
      // A cut-off format chunk is refused, while a cut-off data chunk is accepted with what it
      // has.
      if (size > present) {
        error = "it ends inside its format chunk";
        return false;
      }
      if (!ReadFormat(bytes.substr(body, present), out, error)) return false;
      have_format = true;
    } else if (id == "data") {
      if (!have_format) {
        error = "its samples come before their format";
        return false;
      }
      out.data_offset = body;
      // Streamed or cut-off files give a size past the end: what is there plays.
      out.data_bytes = present;
      return true;
    }
    // A chunk at 12 with size 5 has its body at 20, and the next one starts at 26. A size past the
    // end ends the loop.
    at = body + size + (size & 1);  // chunks are padded to an even size
  }
  error = have_format ? "it has no samples" : "it has no format chunk";
  return false;
}

}  // namespace platform
