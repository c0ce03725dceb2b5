// The instruction voice and the checkpoint chime.

#include "game/audio/audio_manager_bg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/level/game_manager.h"
#include "platform/audio/audio.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

using game::AudioManagerBG;
using platform::AudioEvent;
using platform::AudioSource;

// Checks how the audio component uses a single source for both the instruction voice and the
// checkpoint chime. The fixture builds the component beside its source, a test calls its
// operations directly or by name as the scene's controls do, and the results are read from the
// source's state, the audio backend's events and the log. The chime replaces the clip on the
// source, so what a later resume plays depends on the calls made before it. The instruction also
// needs a level director to be registered first, since it switches off that director's sounds.
std::shared_ptr<platform::AudioClip> Clip(const std::string& name) {
  auto clip = std::make_shared<platform::AudioClip>();
  clip->name = name;
  // Long enough for the instruction to be still playing after the 2 and 3 s waits in the tests
  // below.
  clip->length = 30.0f;
  return clip;
}

// Resolves object paths at once, as the scene loader does once every object exists.
class PathContext : public platform::LoadContext {
 public:
  explicit PathContext(platform::Engine& engine) : engine_(engine) {}
  // Splits a reference at the hash: "Speaker#AudioSource" gives the object at "Speaker" and the
  // component name "AudioSource". Without a hash the whole text is the path and the component name
  // is empty.
  Target ResolvePath(const platform::SceneValue& value) override {
    const std::string path = value.text.substr(0, value.text.find('#'));
    platform::SceneObject* object = engine_.FindByPath(path);
    if (!object) Fail(value, "no object at " + path);
    const size_t hash = value.text.find('#');
    return {object, hash == std::string::npos ? std::string() : value.text.substr(hash + 1)};
  }
  std::vector<platform::SceneObject*> ExpandChildren(const platform::SceneValue&) override { return {}; }
  std::shared_ptr<platform::Asset> ResolveAsset(const platform::SceneValue&) override { return nullptr; }
  // Resolving on the spot works because the object referred to is created before the field is
  // read.
  void Defer(std::function<void()> resolve) override { resolve(); }

 private:
  platform::Engine& engine_;
};

class AudioManagerBGTest : public farmtest::EngineFixture {
 protected:
  // The component on an object with its own source holding the instruction clip.
  AudioManagerBG& Make(const std::string& name = "AudioManager") {
    // The source, its clip and the chime are all in place before EndBatch is given the object, so
    // the component does not start half set up.
    engine.BeginBatch();
    platform::SceneObject& object = engine.CreateObject(name);
    // Points at the source made last, so after two calls the first component's source is no longer
    // reachable through this field.
    source = &object.AddComponent<AudioSource>();
    source->clip = instruction;
    AudioManagerBG& audio = object.AddComponent<AudioManagerBG>();
    audio.CheckPointSound = chime;
    engine.EndBatch({&object});
    return audio;
  }

  // The level director whose sound-sources object the instruction switches
  // off; its object stays inactive so only its fields matter here.
  platform::SceneObject& Director() {
    platform::SceneObject& sounds = engine.CreateObject("All Audio Sources");
    platform::SceneObject& director = engine.CreateObject("GameManager");
    director.SetActive(false);
    game::GameManager& gm = director.AddComponent<game::GameManager>();
    gm.TS = &sounds;
    // Registered by hand, because the inactive director is not relied on to do it.
    game::GameManager::instance = &gm;
    return sounds;
  }

  std::vector<std::string> PlayedClips() const {
    std::vector<std::string> clips;
    for (const AudioEvent& e : engine.Service<platform::AudioBackend>().events()) {
      // Matches the default name in Make. A component made under another name would leave this
      // list empty, whatever it played.
      if (e.kind == AudioEvent::Kind::Play && e.source == "AudioManager") clips.push_back(e.clip);
    }
    return clips;
  }

  std::shared_ptr<platform::AudioClip> instruction = Clip("Instruction");
  std::shared_ptr<platform::AudioClip> chime = Clip("Chime");
  AudioSource* source = nullptr;
};

TEST_F(AudioManagerBGTest, FirstComponentRegistersAndALaterOneTakesOverOnlyWhenItIsGone) {
  AudioManagerBG& first = Make("First");
  EXPECT_EQ(AudioManagerBG::instance1234.TryGet(), &first);
  AudioManagerBG& second = Make("Second");
  EXPECT_EQ(AudioManagerBG::instance1234.TryGet(), &first);
  (void)second;
  engine.Destroy(first.sceneObject());
  Step();
  // The second component is still alive here, yet the third is registered: a component that found
  // the place taken does not claim it later.
  AudioManagerBG& third = Make("Third");
  EXPECT_EQ(AudioManagerBG::instance1234.TryGet(), &third);
}

TEST_F(AudioManagerBGTest, InstructionVoiceSilencesTheLevelAndPlaysTheSourcesClip) {
  platform::SceneObject& sounds = Director();
  AudioManagerBG& audio = Make();
  audio.InStructionVoice();
  EXPECT_TRUE(Errors().empty());
  EXPECT_FALSE(sounds.activeSelf());
  // The component's source is on a separate object, so switching off the level's sounds does not
  // silence the instruction.
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(PlayedClips(), std::vector<std::string>{"Instruction"});
}

TEST_F(AudioManagerBGTest, CheckpointChimeCutsTheInstruction) {
  Director();
  AudioManagerBG& audio = Make();
  audio.InStructionVoice();
  // Moves the playing position away from zero, so the zero expected below can only come from a
  // fresh start.
  StepSeconds(3.0);
  audio.CKSound();
  EXPECT_EQ(source->clip, chime);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
  EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"Instruction", "Chime"}));
}

TEST_F(AudioManagerBGTest, PauseLogsAndStopsResumeReplaysTheCurrentClip) {
  AudioManagerBG& audio = Make();
  // Bound to the scene's controls by name.
  EXPECT_TRUE(audio.CallOperation("OnResume"));
  StepSeconds(2.0);
  EXPECT_TRUE(audio.CallOperation("OnPause"));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(audio.CallOperation("OnResume"));
  // Resuming starts the clip over; it does not go on from the 2 s reached before the pause.
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
  EXPECT_EQ(source->clip, instruction);

  audio.CKSound();
  audio.OnPause();
  audio.OnResume();
  EXPECT_EQ(source->clip, chime);  // after a checkpoint every play is the chime
  EXPECT_TRUE(source->isPlaying());
  // One line for each of the two pauses. Resuming and the chime log nothing.
  EXPECT_EQ(log.Texts(platform::LogLevel::Info), (std::vector<std::string>{"pagal", "pagal"}));
}

TEST_F(AudioManagerBGTest, StopCountStopsTheSource) {
  AudioManagerBG& audio = Make();
  audio.OnResume();
  EXPECT_TRUE(audio.CallOperation("StopCount"));
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioManagerBGTest, SceneMayGiveAnotherObjectsSource) {
  platform::SceneObject& speaker = engine.CreateObject("Speaker");
  AudioSource& speaker_source = speaker.AddComponent<AudioSource>();
  speaker_source.clip = instruction;

  engine.BeginBatch();
  platform::SceneObject& object = engine.CreateObject("AudioManager");
  AudioSource& own = object.AddComponent<AudioSource>();
  AudioManagerBG& audio = object.AddComponent<AudioManagerBG>();
  // Reads the field through the component's type information, as a scene file would, to cover its
  // registered name as well as its use.
  const platform::FieldInfo* field = audio.type().FindField("audiosource");
  ASSERT_NE(field, nullptr);
  platform::SceneValue value;
  value.kind = platform::SceneValue::Kind::String;
  value.text = "Speaker#AudioSource";
  PathContext ctx(engine);
  // Done before the batch ends, so the reference is set when the component starts. Starting must
  // then leave it alone, although the object has a source of its own.
  field->read(&audio, value, ctx);
  engine.EndBatch({&object});

  audio.OnResume();
  EXPECT_TRUE(speaker_source.isPlaying());
  EXPECT_FALSE(own.isPlaying());
}

TEST_F(AudioManagerBGTest, MissingSourceIsOneErrorLinePerPress) {
  engine.BeginBatch();
  platform::SceneObject& object = engine.CreateObject("Silent");
  AudioManagerBG& audio = object.AddComponent<AudioManagerBG>();
  engine.EndBatch({&object});
  auto& button = Spawn<platform::Button>("PauseButton");
  button.onClick = {platform::OperationBinding{platform::Ref<platform::Component>(&audio), "OnPause", {}}};
  EXPECT_TRUE(button.Press());
  // The failed operation costs one error line and the press itself still counts as handled.
  EXPECT_EQ(Errors().size(), 1u);
  // The pause writes its line before it reaches for the source, so the line appears even though
  // the source is missing.
  EXPECT_TRUE(log.Contains("pagal"));
}

}  // namespace
