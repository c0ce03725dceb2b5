/*
 * Checks how clips find and measure their sound files, and how sources play, pause, loop and stop
 * them. WAV files are built in memory and written to a temporary assets root; many source tests
 * use clips without a playable file, which run silently for their set length. Time moves by whole
 * frames of a sixtieth of a second, so checks sit a frame either side of an expected end. The
 * backend records what each source was asked to do, and tests compare that record as lines of
 * text.
 */
#include "platform/audio/audio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "support/engine_fixture.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Writes the low byte first, as WAV needs, whatever the byte order of the machine: 44100 is 0xAC44
// and becomes 44 AC.
void Put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>(v >> 8);
}
// Low half first, so that all four bytes are in little-endian order: 8000 becomes 40 1F 00 00.
void Put32(std::string& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xffff));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

// The defaults describe half a second of sound: 4000 frames at 8000 a second. Cases change just
// the fields they are about.
struct WavSpec {
  uint16_t format = 1;
  uint16_t channels = 1;
  uint32_t rate = 8000;
  uint16_t bits = 16;
  uint32_t frames = 4000;
  bool odd_chunk_first = false;    // an odd-sized chunk before the format
  uint32_t declared_extra = 0;     // the data chunk claims more than is there
};

// Builds the body first because the RIFF header must state its size. With the defaults that is 4
// bytes for "WAVE", 24 for the format chunk, 8 for the data chunk's header and 8000 for the
// samples, 8036 in all.
std::string MakeWav(const WavSpec& s) {
  // Bytes in one frame over all channels: 2 * 16 / 8 = 4 for 16-bit stereo.
  const uint16_t align = static_cast<uint16_t>(s.channels * s.bits / 8);
  const uint32_t data_bytes = s.frames * align;
  std::string body = "WAVE";
  if (s.odd_chunk_first) {
    body += "LIST";
    // The size counts the three bytes of content and not the padding byte after them. A reader
    // that trusts the size alone lands one byte short of the format chunk.
    Put32(body, 3);
    body += "abc";
    body += '\0';  // padding to an even size
  }
  body += "fmt ";
  Put32(body, 16);
  Put16(body, s.format);
  Put16(body, s.channels);
  Put32(body, s.rate);
  Put32(body, s.rate * align);
  Put16(body, align);
  Put16(body, s.bits);
  body += "data";
  // Only the declared size grows; the bytes written after it stay the same.
  Put32(body, data_bytes + s.declared_extra);
  body += std::string(data_bytes, '\0');
  std::string file = "RIFF";
  Put32(file, static_cast<uint32_t>(body.size()));
  return file + body;
}

class AudioTest : public farmtest::EngineFixture {
 protected:
  // The process id keeps test programs that run at the same time out of each other's files.
  fs::path root = fs::temp_directory_path() / ("farmgame-audio-" + std::to_string(::getpid()));
  AudioBackend& backend = engine.Service<AudioBackend>();

  void SetUp() override {
    fs::create_directories(root / "voice");
    AudioClip::SetAssetsRoot(root.string());
  }
  // The fixture's own teardown goes first, before the files are removed. The assets root is static
  // and outlives the test, so it is set back for whatever runs next in this process.
  void TearDown() override {
    EngineFixture::TearDown();
    AudioClip::SetAssetsRoot("assets");
    fs::remove_all(root);
  }
  void WriteFile(const std::string& relative, const std::string& bytes) {
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before a clip loads it. Binary mode keeps the bytes as they are.
    std::ofstream(root / relative, std::ios::binary) << bytes;
  }
  // `length` stands for the length set in the scene. It holds for a clip whose file cannot be
  // played, while a readable file replaces it.
  std::shared_ptr<AudioClip> Clip(const std::string& name, const std::string& file, float length = 1.0f) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->file = file;
    clip->length = length;
    return clip;
  }
  AudioSource& Source(const std::string& name, std::shared_ptr<AudioClip> clip) {
    auto& s = Spawn<AudioSource>(name);
    s.clip = std::move(clip);
    return s;
  }
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    // Indexed by the number of the event's kind, so the order here must match the order in which
    // the kinds are declared.
    const char* names[] = {"Play", "PlayOneShot", "Pause", "UnPause", "Stop", "Disable"};
    for (const AudioEvent& e : backend.events()) {
      out.push_back(std::string(names[static_cast<int>(e.kind)]) + " " + e.source + " " + e.clip +
                    (e.silent ? " silent" : ""));
    }
    return out;
  }
};

// ---- clips -------------------------------------------------------------------

TEST_F(AudioTest, ClipLengthComesFromTheWavHeader) {
  struct Case {
    const char* what;
    WavSpec spec;
    double seconds;
  } cases[] = {
      {"mono 16-bit", {}, 0.5},
      {"stereo 44.1 kHz", {.channels = 2, .rate = 44100, .frames = 44100}, 1.0},
      {"float 48 kHz", {.format = 3, .rate = 48000, .bits = 32, .frames = 12000}, 0.25},
      {"odd chunk before the format", {.odd_chunk_first = true}, 0.5},
      {"cut-off data plays what is there", {.declared_extra = 100000}, 0.5},
  };
  // Each pass writes over the same file and makes a new clip. The seconds are frames divided by
  // rate, as in 12000 / 48000 = 0.25. The cut-off file declares 108000 bytes, which would be 6.75
  // s, but holds 8000, which are 4000 frames and 0.5 s.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("voice/cue.wav", MakeWav(c.spec));
    auto clip = Clip("cue", "voice/cue.wav");
    EXPECT_TRUE(clip->Load());
    EXPECT_NEAR(clip->length, c.seconds, 1e-6);
    ASSERT_TRUE(clip->info().has_value());
    EXPECT_EQ(clip->info()->channels, c.spec.channels);
  }
  EXPECT_EQ(log.CountOf(LogLevel::Warning), 0);
}

// Four ways to fail: no file, no WAV header, a sample format that is not supported, and an Ogg
// file that breaks off after its first bytes. The log is cleared for each file, so the count of 1
// covers both calls of Load on that clip.
TEST_F(AudioTest, UnplayableFilesWarnOncePerClipAndKeepTheSceneLength) {
  WriteFile("voice/text.wav", "not a sound");
  WriteFile("voice/adpcm.wav", MakeWav({.format = 2}));
  WriteFile("voice/cut.ogg", "OggS and then nothing of a Vorbis stream");
  for (const char* file : {"voice/missing.wav", "voice/text.wav", "voice/adpcm.wav", "voice/cut.ogg"}) {
    SCOPED_TRACE(file);
    log.Clear();
    auto clip = Clip("cue", file, 2.5f);
    EXPECT_FALSE(clip->Load());
    EXPECT_FALSE(clip->Load());
    EXPECT_FALSE(clip->audible());
    EXPECT_FLOAT_EQ(clip->length, 2.5f);
    ASSERT_EQ(log.CountOf(LogLevel::Warning), 1);
    EXPECT_NE(log.Texts(LogLevel::Warning)[0].find("\"cue\""), std::string::npos);
  }
}

TEST_F(AudioTest, FilesResolveAgainstTheAssetsRootUnlessAbsolute) {
  EXPECT_EQ(Clip("a", "voice/a.wav")->ResolvedPath(), (root / "voice/a.wav").string());
  EXPECT_EQ(Clip("b", "/abs/b.wav")->ResolvedPath(), "/abs/b.wav");
}

// ---- sources -----------------------------------------------------------------

TEST_F(AudioTest, MissingFilePlaysSilenceForTheSceneLength) {
  // Half a second is 30 frames: still playing after 29, over after 31. The second Play is recorded
  // again but does not repeat the warning.
  auto& source = Source("Voice", Clip("hello", "voice/none.wav", 0.5f));
  source.Play();
  source.Play();
  EXPECT_EQ(log.CountOf(LogLevel::Warning), 1);
  EXPECT_TRUE(source.isPlaying());
  Step(29);
  EXPECT_TRUE(source.isPlaying());
  Step(2);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(Events(), (std::vector<std::string>{"Play Voice hello silent", "Play Voice hello silent"}));
}

TEST_F(AudioTest, PositionAdvancesInRealTimeAndPlayStartsOver) {
  WriteFile("voice/cue.wav", MakeWav({}));  // 0.5 s
  auto& source = Source("Voice", Clip("cue", "voice/cue.wav"));
  source.Play();
  // Scaled time would move the sound on by next to nothing in the 15 frames below, instead of the
  // expected 0.25 s.
  engine.SetTimeScale(0.001f);  // a paused game does not slow its sounds
  Step(15);
  EXPECT_NEAR(source.time(), 0.25f, 1e-4);
  source.Play();
  EXPECT_EQ(source.time(), 0.0f);
  // By now 44 frames have run since the first Play, more than the clip's 30. It still plays
  // because the second Play started it over.
  Step(29);
  EXPECT_TRUE(source.isPlaying());
  Step(2);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0f);
}

TEST_F(AudioTest, PauseHoldsThePositionAndStopResetsIt) {
  auto& source = Source("Music", Clip("bg", "", 10.0f));
  source.Play();
  Step(30);
  source.Pause();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(source.isPaused());
  // Half a second passes while paused, and the position stays at the 0.5 s reached before.
  Step(30);
  EXPECT_NEAR(source.time(), 0.5f, 1e-4);
  source.UnPause();
  Step(30);
  EXPECT_NEAR(source.time(), 1.0f, 1e-4);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0f);
  // The call is still recorded, which is why the expected events end with an UnPause although
  // nothing plays.
  source.UnPause();  // nothing to resume
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(Events(), (std::vector<std::string>{"Play Music bg silent", "Pause Music bg silent",
                                                "UnPause Music bg silent", "Stop Music bg silent",
                                                "UnPause Music bg silent"}));
}

TEST_F(AudioTest, LoopingClipWrapsAround) {
  auto& source = Source("Music", Clip("bg", "", 0.5f));
  source.loop = true;
  source.Play();
  // 45 frames are 0.75 s; less one full round of 0.5 s, the position is 0.25 s.
  Step(45);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.25f, 1e-4);
}

TEST_F(AudioTest, OneShotPlaysOverTheClipUntilItEnds) {
  auto& source = Source("Voice", Clip("long", "", 5.0f));
  auto chime = Clip("chime", "", 0.25f);
  source.PlayOneShot(chime);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.clip->name, "long");  // the source's clip stays
  // One frame more than the chime's 15. The source falls silent although its own clip is five
  // seconds long, since that clip was not started.
  Step(16);
  EXPECT_FALSE(source.isPlaying());
  source.Play();
  source.PlayOneShot(chime);
  source.Stop();  // stops the clip played once too
  EXPECT_FALSE(source.isPlaying());
  // A further frame shows that neither the clip nor the one-shot comes back after Stop.
  Step();
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, InactiveSourcesAreSilent) {
  auto& source = Source("Music", Clip("bg", "", 10.0f));
  source.playOnAwake = true;
  source.sceneObject().SetActive(false);
  // Drops anything recorded while the source was set up, so the expected list starts with the Play
  // below.
  backend.ClearEvents();
  source.Play();  // recorded, but an inactive source plays nothing
  EXPECT_FALSE(source.isPlaying());
  source.sceneObject().SetActive(true);  // plays on becoming live
  EXPECT_TRUE(source.isPlaying());
  Step(30);
  source.sceneObject().SetActive(false);
  EXPECT_FALSE(source.isPlaying());
  // With this off, becoming active again neither starts the clip nor resumes the one that was cut
  // off, and no event is added.
  source.playOnAwake = false;
  source.sceneObject().SetActive(true);
  EXPECT_FALSE(source.isPlaying());
  const std::string path = source.sceneObject().Path();
  EXPECT_EQ(Events(), (std::vector<std::string>{"Play " + path + " bg silent", "Play " + path + " bg silent",
                                                "Disable " + path + " bg silent"}));
}

TEST_F(AudioTest, PlayingWithoutAClipIsRecordedAndPlaysNothing) {
  auto& source = Source("Empty", nullptr);
  source.Play();
  source.PlayOneShot(nullptr);
  EXPECT_FALSE(source.isPlaying());
  // The clip's name is empty but the spaces on both sides of it remain, hence two spaces before
  // "silent".
  EXPECT_EQ(Events(), (std::vector<std::string>{"Play Empty  silent", "PlayOneShot Empty  silent"}));
}

}  // namespace
