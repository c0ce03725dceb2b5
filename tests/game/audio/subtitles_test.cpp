// Subtitles: the spoken line of a voice clip shows while the clip plays and
// is gone after it; every voice clip of the shipped gameplay scene has its line.

#include "game/audio/subtitles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/audio/audio_manager_bg.h"
#include "game/audio/spoken_lines.h"
#include "game/audio/voice_over.h"
#include "platform/audio/audio.h"
#include "platform/scene/scene_files.h"
#include "support/engine_fixture.h"

namespace {

const std::filesystem::path kSource(FARM_SOURCE_DIR);

// The load is checked with EXPECT because ASSERT cannot be used in a function that returns a
// value; a clip that fails to load is still returned, with the failure recorded.
std::shared_ptr<platform::AudioClip> VoiceClip(const std::string& stem) {
  auto clip = std::make_shared<platform::AudioClip>();
  clip->name = stem;
  clip->file = "voice/" + stem + ".ogg";
  EXPECT_TRUE(clip->Load()) << stem;  // the kept clip, so its length is the real one
  return clip;
}

class Subtitles : public farmtest::EngineFixture {
 protected:
  void SetUp() override {
    // Comes before the clips below, which load as they are made, from relative names such as
    // "voice/voice_go_straight.ogg".
    platform::AudioClip::SetAssetsRoot((kSource / "assets").string());
    platform::SceneObject& object = engine.CreateObject("VoiceOver");
    object.AddComponent<platform::AudioSource>();
    voice = &object.AddComponent<game::VoiceOver>();
    // The order matters: the first test takes the length of cli[0] as that of the check-post-ahead
    // cue.
    voice->cli = {VoiceClip("voice_check_post_ahead"), VoiceClip("voice_check_post_clear"),
                  VoiceClip("voice_go_straight")};
    for (int i = 1; i <= 6; ++i) voice->cli1.push_back(VoiceClip("voice_remark_" + std::to_string(i)));
    Step();
  }
  game::VoiceOver* voice = nullptr;
};

TEST_F(Subtitles, TheCuesLineShowsWhileItsClipPlaysAndIsGoneAfter) {
  EXPECT_EQ(game::SubtitleNow(engine), "");
  voice->CheckPostAHead();
  EXPECT_EQ(game::SubtitleNow(engine), "Check post ahead. Slow down and stop at the gate.");
  const double length = voice->cli[0]->length;
  // Stops here if the clip has no real length, as the step below would otherwise be given a time
  // near or below zero.
  ASSERT_GT(length, 1.0);
  // The two checks stand 0.1 s either side of the clip's end: for a 3 s clip, at 2.9 s and 3.1 s.
  StepSeconds(length - 0.1);
  EXPECT_EQ(game::SubtitleNow(engine), "Check post ahead. Slow down and stop at the gate.");
  StepSeconds(0.2);
  EXPECT_EQ(game::SubtitleNow(engine), "");
}

TEST_F(Subtitles, TheLineNamesItsSpeaker) {
  EXPECT_EQ(game::CurrentSubtitle(engine).speaker, "");
  voice->StraightVoiceOver();
  const game::Subtitle now = game::CurrentSubtitle(engine);
  EXPECT_EQ(now.speaker, "Farmer") << "the cues are spoken in the farmer's voice";
  EXPECT_EQ(now.line, "Go straight ahead and follow the arrow.");
}

// No frame is stepped between the second cue and the check, so the line has to change within the
// call itself.
TEST_F(Subtitles, ALaterCueReplacesTheLineAtOnce) {
  voice->StraightVoiceOver();
  StepSeconds(0.5);
  voice->CheckPostIsClear();
  EXPECT_EQ(game::SubtitleNow(engine), "The check post is clear. You may go.");
}

// Both checks follow their calls without a step, so the subtitle must follow the pause and the
// resume at once.
TEST_F(Subtitles, APausedCueShowsNoLine) {
  voice->StraightVoiceOver();
  voice->stopp();
  EXPECT_EQ(game::SubtitleNow(engine), "");
  voice->RResume();
  EXPECT_EQ(game::SubtitleNow(engine), "Go straight ahead and follow the arrow.");
}

// Builds its own engine instead of using the fixture, so that the clips are those the scene
// assigns and not the ones set up by hand above.
TEST(SpokenLines, EveryVoiceClipOfTheGameplaySceneHasItsLine) {
  platform::Engine engine;
  engine.BeginBatch();
  platform::SceneLibrary::Open(kSource / "scenes")->Build(engine, "SampleScene");
  auto* voice = engine.FindObjectOfType<game::VoiceOver>(true);
  auto* audio = engine.FindObjectOfType<game::AudioManagerBG>(true);
  ASSERT_TRUE(voice && audio);
  std::vector<std::shared_ptr<platform::AudioClip>> clips = voice->cli;
  clips.insert(clips.end(), voice->cli1.begin(), voice->cli1.end());
  clips.push_back(audio->sceneObject().GetComponent<platform::AudioSource>()->clip);  // the instruction voice
  // Guards the loop below against passing on a short or empty list. Three cues, six remarks and
  // the instruction voice, for example, make ten; a clip added to the scene has to be counted here
  // too.
  ASSERT_EQ(clips.size(), 10u);
  for (const auto& clip : clips) {
    ASSERT_TRUE(clip);
    EXPECT_FALSE(game::SpokenLineOf(clip->file).empty()) << clip->name << " (" << clip->file << ") has no line";
  }
}

}  // namespace
