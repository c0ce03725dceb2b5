// The clip reader on arbitrary bytes, as a clip file sent by someone else
// reaches it: what it holds is read, and an Ogg Vorbis stream is decoded
// whole. A damaged clip is an error, never a crash, a leak or a clip that
// decodes to more than its header promised.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/audio/clip_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  platform::ClipFileInfo info;
  std::string error;
  if (!platform::ReadClipInfo(bytes, info, error) || !info.vorbis) return 0;
  platform::DecodedClip decoded;
  if (!platform::DecodeVorbis(bytes, decoded, error)) return 0;
  if (decoded.channels != info.channels ||
      decoded.samples.size() > info.frames * static_cast<uint64_t>(info.channels)) {
    std::abort();
  }
  return 0;
}
