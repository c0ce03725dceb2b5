// The spoken cues of the gameplay scene.

#include "game/audio/voice_over.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/audio/audio.h"
#include "support/engine_fixture.h"

namespace {

using game::VoiceOver;

// Checks that cues and hit remarks play the right clip on the voice's single source. The fixture
// fills both clip lists with named, empty clips, and the tests compare those names with the
// source's state and the audio backend's events. Cues are called directly or by the names that
// controls use. The last test builds its own world, because it needs a voice with too few clips
// and no source.
std::shared_ptr<platform::AudioClip> Clip(const std::string& name) {
  auto clip = std::make_shared<platform::AudioClip>();
  clip->name = name;
  return clip;
}

class VoiceOverTest : public farmtest::EngineFixture {
 protected:
  void SetUp() override {
    object = &engine.CreateObject("VoiceOver");
    source = &object->AddComponent<platform::AudioSource>();
    voice = &object->AddComponent<VoiceOver>();
    voice->cli = {Clip("ahead"), Clip("clear"), Clip("straight")};
    // Named by position from 0 to 5, which the hit test uses to look up its counts.
    for (int i = 0; i < 6; ++i) voice->cli1.push_back(Clip("remark " + std::to_string(i)));
    Step();
  }
  const std::vector<platform::AudioEvent>& Events() { return engine.Service<platform::AudioBackend>().events(); }
  std::string LastPlayed() {
    // Searches from the newest event backwards and skips other kinds, such as stops, so the result
    // is the clip started last, or an empty name if none was.
    for (auto it = Events().rbegin(); it != Events().rend(); ++it) {
      if (it->kind == platform::AudioEvent::Kind::Play) return it->clip;
    }
    return {};
  }

  platform::SceneObject* object = nullptr;
  platform::AudioSource* source = nullptr;
  VoiceOver* voice = nullptr;
};

TEST_F(VoiceOverTest, EachCuePlaysItsClipFromTheStart) {
  EXPECT_EQ(VoiceOver::Inst.TryGet(), voice);
  struct Case {
    const char* operation;
    const char* clip;
  };
  const Case cases[] = {{"CheckPostAHead", "ahead"}, {"CheckPostIsClear", "clear"}, {"StraightVoiceOver", "straight"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    ASSERT_TRUE(voice->CallOperation(c.operation));
    EXPECT_EQ(LastPlayed(), c.clip);
    EXPECT_EQ(source->clip->name, c.clip);
    EXPECT_TRUE(source->isPlaying());
    // Exactly zero can be expected because no frame is stepped between the cue and this check.
    EXPECT_EQ(source->time(), 0.0f);
  }
}

TEST_F(VoiceOverTest, SecondCueCutsOffTheFirstAtOnce) {
  voice->CheckPostAHead();
  StepSeconds(0.1);
  voice->CheckPostIsClear();
  EXPECT_EQ(source->clip->name, "clear");
  EXPECT_EQ(source->time(), 0.0f);
  ASSERT_GE(Events().size(), 2u);
  // Cutting off the first cue must not leave a stop as the last event, after the new clip has
  // started.
  EXPECT_EQ(Events().back().kind, platform::AudioEvent::Kind::Play);
}

TEST_F(VoiceOverTest, HitsDrawEverySixRemarksAndNothingElse) {
  std::map<std::string, int> heard;
  for (int hit = 0; hit < 300; ++hit) {
    voice->Kill();
    // A hit that played nothing new would count the previous clip again, or an empty name on the
    // first hit, which would then make a seventh entry.
    ++heard[LastPlayed()];
  }
  ASSERT_EQ(heard.size(), 6u);
  // An even draw gives 300 / 6 = 50 plays per remark, so a floor of 20 leaves wide room for chance
  // while still catching a remark that is hardly drawn.
  for (int i = 0; i < 6; ++i) EXPECT_GT(heard["remark " + std::to_string(i)], 20) << i;
}

TEST_F(VoiceOverTest, RemarksFollowTheEnginesSeed) {
  auto remarks = [&](uint64_t seed) {
    engine.random().Seed(seed);
    std::vector<std::string> said;
    for (int i = 0; i < 10; ++i) {
      voice->Kill();
      said.push_back(LastPlayed());
    }
    return said;
  };
  // Both runs reseed first and no frame is stepped between hits, so the ten draws depend on the
  // seed alone.
  EXPECT_EQ(remarks(7), remarks(7));
}

TEST_F(VoiceOverTest, StoppAndRResumeAreOfferedToControls) {
  voice->CheckPostAHead();
  ASSERT_TRUE(voice->CallOperation("stopp"));
  // Paused, not stopped: the source keeps its clip and can carry on when resumed.
  EXPECT_TRUE(source->isPaused());
  ASSERT_TRUE(voice->CallOperation("RResume"));
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(voice->CallOperation("Kill"));
}

TEST_F(VoiceOverTest, FirstVoiceStaysRegistered) {
  auto& second = engine.CreateObject("Second voice").AddComponent<VoiceOver>();
  Step();
  EXPECT_EQ(VoiceOver::Inst.TryGet(), voice);
  engine.Destroy(*object);
  Step();
  auto& third = engine.CreateObject("Third voice").AddComponent<VoiceOver>();
  Step();
  EXPECT_NE(VoiceOver::Inst.TryGet(), &second);  // registered while the first was alive: not taken over
  EXPECT_EQ(VoiceOver::Inst.TryGet(), &third);
}

// Cue lists shorter than the scene should give, and a voice without a source,
// are scene faults: one logged line per cue, never a read past the end.
TEST(VoiceOverFaults, ShortCueListsAndMissingSourceAreLogged) {
  farmtest::TestWorld w;
  auto& voice = w.Spawn<VoiceOver>("Voice without source");
  // One cue clip and no remarks, so cli[1], cli[2] and all of cli1 are absent. CheckPostAHead does
  // have its clip and so gets as far as the missing source.
  voice.cli = {Clip("ahead")};
  w.Step();
  for (const char* cue : {"CheckPostIsClear", "StraightVoiceOver", "Kill", "CheckPostAHead", "stopp"}) {
    // Guard turns a failing cue into a log line, so the loop goes on to the next one.
    w.engine.Guard(voice, cue, [&] { voice.CallOperation(cue); });
  }
  const std::vector<std::string> errors = w.Errors();
  // Asserted before the list is indexed. The fifth error, from stopp, is counted but its text is
  // not checked.
  ASSERT_EQ(errors.size(), 5u);
  EXPECT_NE(errors[0].find("cli[1]"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("cli[2]"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("cli1["), std::string::npos) << errors[2];
  EXPECT_NE(errors[3].find("AudioSource"), std::string::npos) << errors[3];
}

}  // namespace
