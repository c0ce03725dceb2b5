#include "platform/audio/clip_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::ClipFileInfo;
using platform::DecodedClip;

const fs::path kSource = FARM_SOURCE_DIR;

struct ClipEntry {
  std::string name;
  std::string file;
  double length = 0.0;
};

// A missing or malformed table throws here, from the parser or from at(), so the test fails with
// an exception instead of running on an empty list.
std::vector<ClipEntry> GameClips() {
  std::ifstream in(kSource / "scenes" / "assets.json");
  const nlohmann::json table = nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
  std::vector<ClipEntry> clips;
  for (const auto& asset : table.at("assets")) {
    if (asset.at("type") != "AudioClip") continue;
    // An AudioClip row without a file or length still gets an entry, with "" or 0.0, so it is put
    // to the checks and not skipped.
    clips.push_back({asset.at("name"), asset.value("file", ""), asset.value("length", 0.0)});
  }
  return clips;
}

// Every clip the game names is an Ogg Vorbis file that decodes whole: as
// many samples as its header promises, of the length the asset table gives,
// and not silence (an encoder run gone wrong).
TEST(GameClips, EveryClipOfTheAssetTableLoadsAndDecodes) {
  const std::vector<ClipEntry> clips = GameClips();
  // Without this floor an empty or nearly empty table would pass, since the loop below would check
  // next to nothing.
  ASSERT_GT(clips.size(), 50u);
  for (const ClipEntry& clip : clips) {
    SCOPED_TRACE(clip.name + " (" + clip.file + ")");
    const std::string path = (kSource / "assets" / clip.file).string();
    ClipFileInfo info;
    std::string error;
    ASSERT_TRUE(platform::ReadClipFileInfo(path, info, error)) << error;
    EXPECT_TRUE(info.vorbis);
    EXPECT_NEAR(info.Seconds(), clip.length, 0.01);

    DecodedClip decoded;
    ASSERT_TRUE(platform::DecodeVorbisFile(path, decoded, error)) << error;
    EXPECT_EQ(decoded.channels, info.channels);
    EXPECT_EQ(decoded.sample_rate, info.sample_rate);
    // The buffer holds one value per channel per frame: 8000 frames of two channels must give
    // 16000 samples.
    EXPECT_EQ(decoded.samples.size(), info.frames * static_cast<uint64_t>(info.channels));
    int peak = 0;
    // Widened to int because the magnitude of -32768 does not fit in an int16_t.
    for (int16_t s : decoded.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 300);
  }
}

class ClipFileTest : public ::testing::Test {
 protected:
  // The process id keeps test processes that run at the same time out of each other's directory.
  fs::path dir = fs::path(::testing::TempDir()) / ("clip_file_" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir / name;
    // The unnamed stream closes at the end of this statement, so the bytes are on file before the
    // path is handed out.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// `clip` with the 32-bit little-endian field at `offset` bytes into its
// comment header (past the packet's type byte and "vorbis") set to `value`.
std::string WithCommentField(std::string clip, size_t offset, uint32_t value) {
  const size_t header = clip.find("\x03vorbis");
  EXPECT_NE(header, std::string::npos);
  for (int i = 0; i < 4; ++i) clip[header + 7 + offset + i] = static_cast<char>(value >> (8 * i));
  return clip;
}

// What a damaged download or a mislabelled file does: an error that says
// what is wrong, never a crash, a leak or a clip of garbage.
TEST_F(ClipFileTest, DamagedOrForeignFilesAreRefusedWithAReason) {
  const std::string good = Read(kSource / "assets" / "sfx" / "checkpoint_chime.ogg");
  ASSERT_GT(good.size(), 1000u);
  const size_t vendor_length = good.find("\x03vorbis") + 7;
  ASSERT_LT(vendor_length + 4, good.size());
  uint32_t vendor_bytes = 0;
  for (int i = 0; i < 4; ++i)
    vendor_bytes |= static_cast<uint32_t>(static_cast<uint8_t>(good[vendor_length + i])) << (8 * i);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"an Ogg page header and nothing more", "OggS"},
      {"the first few hundred bytes of a clip", good.substr(0, 300)},
      {"a clip with its setup overwritten", good.substr(0, 40) + std::string(400, '\x55') + good.substr(440)},
      {"text", "not a sound at all"},
      // The decoder once trusted these, asked for gigabytes and freed
      // pointers it never set when that failed.
      {"a vendor text longer than its packet", WithCommentField(good, 0, 0xFFFFFFF0u)},
      {"more comments than its packet holds", WithCommentField(good, 4 + vendor_bytes, 0x7FFFFFFFu)},
      {"one comment more than its packet holds", WithCommentField(good, 4 + vendor_bytes, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Write("clip.ogg", c.bytes);
    ClipFileInfo info;
    std::string error;
    EXPECT_FALSE(platform::ReadClipFileInfo(path, info, error));
    EXPECT_FALSE(error.empty());
    DecodedClip decoded;
    error.clear();
    EXPECT_FALSE(platform::DecodeVorbisFile(path, decoded, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(ClipFileTest, TheKindOfFileComesFromItsBytesNotItsName) {
  const std::string ogg = Read(kSource / "assets" / "sfx" / "checkpoint_chime.ogg");
  ClipFileInfo info;
  std::string error;
  ASSERT_TRUE(platform::ReadClipFileInfo(Write("chime.wav", ogg), info, error)) << error;
  EXPECT_TRUE(info.vorbis);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.sample_rate, 16000);
  // 8000 frames at 16000 Hz is half a second.
  EXPECT_EQ(info.frames, 8000u);
}

}  // namespace
