// The cutscene scene: set piece and call per level, the call's lines and
// clips on their schedule, the scene change, and the skip control.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/cutscene/cut_scene_manager.h"
#include "game/menu/main_menu_manager.h"
#include "platform/audio/audio.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

using game::CutSceneManager;
using game::MainMenuManager;
using platform::AudioEvent;
using platform::SceneObject;
using Strings = std::vector<std::string>;

// Clips named after their call and step: "d1-0" .. "d4-10".
CutSceneManager::ClipList ClipsOf(int dialogue) {
  CutSceneManager::ClipList clips;
  for (int step = 0; step < 11; ++step) {
    auto clip = std::make_shared<platform::AudioClip>();
    clip->name = "d" + std::to_string(dialogue) + "-" + std::to_string(step);
    clip->length = 2.5f;
    clips.push_back(clip);
  }
  return clips;
}

class CutScene : public farmtest::EngineFixture {
 protected:
  CutSceneManager* manager = nullptr;
  platform::Text* label = nullptr;

  void SetUp() override {
    engine.SetBuildList({"Menu", "CutScene", "SampleScene"});
    engine.SetSceneBuilder([this](platform::Engine& e, const std::string& name) {
      if (name == "CutScene") Build(e);
    });
  }

  // Loads the cutscene scene for `level`; its first frame has not run.
  CutSceneManager& Open(int level) {
    MainMenuManager::Level_num = level;
    engine.LoadSceneNow("CutScene");
    manager = engine.Find("CutSceneManager")->GetComponent<CutSceneManager>();
    label = engine.FindByPath("Canvas/Line")->GetComponent<platform::Text>();
    return *manager;
  }

  std::string Scene() const { return engine.ActiveScene().name(); }
  bool Active(const std::string& path) { return engine.FindByPath(path)->activeSelf(); }
  std::vector<int> ShownSetPieces() {
    std::vector<int> out;
    for (int i = 0; i < 8; ++i) {
      if (Active("SetPieces/Piece" + std::to_string(i))) out.push_back(i);
    }
    return out;
  }
  const std::vector<AudioEvent>& AudioEvents() { return engine.Service<platform::AudioBackend>().events(); }
  Strings OneShots() {
    Strings out;
    for (const AudioEvent& e : AudioEvents()) {
      if (e.kind == AudioEvent::Kind::PlayOneShot) out.push_back(e.clip);
    }
    return out;
  }

  // What happened, frame by frame, until the gameplay scene loads.
  struct Moment {
    double time;
    std::string what;
  };
  // `text_before` is the label's text before what is to be recorded.
  std::vector<Moment> RunUntilSampleScene(double start_time, std::string text_before = {}) {
    constexpr double kLimitSeconds = 40.0;
    std::vector<Moment> seen;
    std::string text = text_before.empty() ? label->text : text_before;
    size_t events = 0;
    bool blur = false;
    while (Scene() == "CutScene" && engine.time().time - start_time < kLimitSeconds) {
      Record(seen, start_time, text, events, blur);
      Step();
    }
    if (Scene() == "SampleScene") seen.push_back({engine.time().time - start_time, "load SampleScene"});
    return seen;
  }

 private:
  void Record(std::vector<Moment>& seen, double start, std::string& text, size_t& events, bool& blur) {
    const double now = engine.time().time - start;
    if (label->text != text) {
      text = label->text;
      seen.push_back({now, "line " + text});
    }
    for (; events < AudioEvents().size(); ++events) {
      if (AudioEvents()[events].kind == AudioEvent::Kind::PlayOneShot) {
        seen.push_back({now, "clip " + AudioEvents()[events].clip});
      }
    }
    if (!blur && Active("Canvas/Blur")) {
      blur = true;
      seen.push_back({now, "blur"});
    }
  }

  void Build(platform::Engine& e) {
    SceneObject& pieces = e.CreateObject("SetPieces");
    SceneObject& canvas = e.CreateObject("Canvas");
    SceneObject& blur = e.CreateChild(canvas, "Blur");
    blur.SetActive(false);
    auto& text = e.CreateChild(canvas, "Line").AddComponent<platform::Text>();
    text.text = "...";
    SceneObject& o = e.CreateObject("CutSceneManager");
    o.AddComponent<platform::AudioSource>();
    auto& m = o.AddComponent<CutSceneManager>();
    for (int i = 0; i < 8; ++i) {
      SceneObject& piece = e.CreateChild(pieces, "Piece" + std::to_string(i));
      piece.SetActive(false);
      m.Levels.emplace_back(piece);
    }
    m.Collect = ClipsOf(1);
    m.Collect1 = ClipsOf(2);
    m.Collect2 = ClipsOf(3);
    m.Collect3 = ClipsOf(4);
    m.blurPanal = blur;
    m.textchange = text;
  }
};

TEST_F(CutScene, DialogueOnePlaysEachLineAndClipOnItsScheduleThenLoadsTheGameplayScene) {
  Open(12);
  Step();  // the first frame: the first line and clip at once
  const double start = engine.time().time;
  EXPECT_EQ(ShownSetPieces(), (std::vector<int>{0}));
  EXPECT_EQ(label->text, " Calling to FarmHouse ");
  std::vector<Moment> seen = RunUntilSampleScene(start, "...");

  struct Expected {
    double time;
    const char* what;
  };
  const Expected expected[] = {
      {0.0, "line  Calling to FarmHouse "},
      {0.0, "clip d1-0"},
      {3.5, "line Farmer: Good Evening Man, How are you and what is going on ?"},
      {3.5, "clip d1-1"},
      {7.0, "line Farmer2: I am Fine, I Want your Help."},
      {7.0, "clip d1-2"},
      {10.5, "line Farmer: Tell me How can I Help you"},
      {10.5, "clip d1-3"},
      {12.5, "line Farmer2: My Tractor is Not Working. Can you take it to the WorkShop."},
      {12.5, "clip d1-4"},
      {16.0, "line Farmer: Ok I Will be There Soon."},
      {16.0, "clip d1-5"},
      {17.2, "line Farmer2: Thanks alot."},
      {17.2, "clip d1-6"},
      {18.4, "line Farmer :Can You Please Send Me Your Address."},
      {18.4, "clip d1-7"},
      {21.4, "line Farmer2: Ok I will Send You."},
      {21.4, "clip d1-8"},
      {23.4, "line Farmer: I will reach their soon. Good Bye"},
      {23.4, "clip d1-9"},
      {26.4, "line Farmer2: Good Bye."},
      {26.4, "clip d1-10"},
      {27.4, "blur"},
      {29.4, "load SampleScene"},
  };
  ASSERT_EQ(seen.size(), std::size(expected));
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(expected[i].what);
    EXPECT_EQ(seen[i].what, expected[i].what);
    // Due on the first frame at or after its time: never early, never a frame late.
    EXPECT_GE(seen[i].time, expected[i].time - 1e-6);
    EXPECT_LT(seen[i].time, expected[i].time + farmtest::kFrameTime + 1e-6);
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(CutScene, EachCutSceneLevelShowsItsSetPieceAndPlaysItsCall) {
  struct Row {
    int level;
    int set_piece;
    const char* clip_prefix;
    const char* line_a;  // the caller's first line, step 2
    const char* line_b;  // step 4
  };
  const Row rows[] = {
      {12, 0, "d1-", "Farmer2: I am Fine, I Want your Help.",
       "Farmer2: My Tractor is Not Working. Can you take it to the WorkShop."},
      {13, 1, "d3-", "Bus Driver: I am Fine, I Want your Help.",
       "Bus Driver: My Bus is Not Working. Can you take it to the WorkShop."},
      {17, 5, "d2-", "Jhon: I am Fine, I Want your Help.",
       "Jhon: My Truck is Not Working. Can you take it to the WorkShop."},
      {19, 7, "d3-", "Bus Driver: I am Fine, I Want your Help.",
       "Bus Driver: My Bus is Not Working. Can you take it to the WorkShop."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.level);
    engine.Service<platform::AudioBackend>().ClearEvents();
    Open(row.level);
    Step();
    EXPECT_EQ(ShownSetPieces(), (std::vector<int>{row.set_piece}));
    StepSeconds(7.0);
    EXPECT_EQ(label->text, row.line_a);
    StepSeconds(5.5);
    EXPECT_EQ(label->text, row.line_b);
    StepSeconds(17.0);
    ASSERT_EQ(Scene(), "SampleScene");
    const Strings clips = OneShots();
    ASSERT_EQ(clips.size(), 11u);
    for (size_t k = 0; k < clips.size(); ++k) EXPECT_EQ(clips[k], row.clip_prefix + std::to_string(k));
  }
}

TEST_F(CutScene, OtherLevelsStartNothingAndOnlyTheSkipControlLeaves) {
  for (int level : {0, 11, 14, 18, 23}) {
    SCOPED_TRACE(level);
    engine.Service<platform::AudioBackend>().ClearEvents();
    CutSceneManager& m = Open(level);
    StepSeconds(40.0);
    EXPECT_EQ(Scene(), "CutScene");
    EXPECT_TRUE(ShownSetPieces().empty());
    EXPECT_EQ(label->text, "...");
    EXPECT_TRUE(AudioEvents().empty());
    m.SkipButton();
    StepSeconds(3.05);
    EXPECT_EQ(Scene(), "SampleScene");
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(CutScene, SkipDuringALineCutsTheVoiceEndsTheCallAndLoadsThreeSecondsLater) {
  CutSceneManager& m = Open(12);
  Step();
  StepSeconds(5.0);  // during the second line
  ASSERT_EQ(label->text, "Farmer: Good Evening Man, How are you and what is going on ?");
  engine.Service<platform::AudioBackend>().ClearEvents();
  const double pressed = engine.time().time;
  m.SkipButton();
  ASSERT_FALSE(AudioEvents().empty());
  EXPECT_EQ(AudioEvents().front().kind, AudioEvent::Kind::Stop);  // at once
  EXPECT_EQ(AudioEvents().front().source, "CutSceneManager");

  std::vector<Moment> seen = RunUntilSampleScene(pressed);
  ASSERT_EQ(seen.size(), 2u);  // no further line or clip: the call has ended
  EXPECT_EQ(seen[0].what, "blur");
  EXPECT_NEAR(seen[0].time, 1.0, farmtest::kFrameTime + 1e-6);
  EXPECT_EQ(seen[1].what, "load SampleScene");
  EXPECT_NEAR(seen[1].time, 3.0, farmtest::kFrameTime + 1e-6);
  EXPECT_EQ(AudioEvents().size(), 1u);
}

TEST_F(CutScene, FurtherSkipPressesAreIgnored) {
  CutSceneManager& m = Open(17);
  Step();
  StepSeconds(2.0);
  engine.Service<platform::AudioBackend>().ClearEvents();
  const double pressed = engine.time().time;
  m.SkipButton();
  StepSeconds(2.5);
  m.SkipButton();  // would restart the three seconds if taken
  EXPECT_TRUE(m.skipped());
  std::vector<Moment> seen = RunUntilSampleScene(pressed);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().what, "load SampleScene");
  EXPECT_NEAR(seen.back().time, 3.0, farmtest::kFrameTime + 1e-6);
  EXPECT_EQ(AudioEvents().size(), 1u);  // one stop
}

// The level loads three seconds after the press, unless the call's own end
// (29.4 s after its first line) comes first; the blur shows one second after
// the press unless the call already showed it.
TEST_F(CutScene, SkipLoadsAtWhicheverComesFirstThreeSecondsLaterOrTheCallsOwnEnd) {
  struct Row {
    double pressed;  // seconds after the first line
    double blur;     // when the blur shows
    double load;     // when "SampleScene" loads
  };
  const Row rows[] = {
      {5.0, 6.0, 8.0},     // during the lines: three seconds later
      {26.0, 27.0, 29.0},  // the skip's load still comes first
      {26.9, 27.9, 29.4},  // the call's own end is earlier; no blur from the silenced call
      {28.2, 28.2, 29.4},  // during the call's own blur (shown since 27.4): its load, not 31.2
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pressed);
    CutSceneManager& m = Open(13);
    Step();
    const double start = engine.time().time;
    while (engine.time().time - start < row.pressed - 1e-6) Step();
    const double pressed = engine.time().time - start;
    const std::string line_at_press = label->text;
    engine.Service<platform::AudioBackend>().ClearEvents();
    m.SkipButton();
    // Recorded from the press on: a blur already shown is seen at the press.
    std::vector<Moment> seen;
    for (const Moment& moment : RunUntilSampleScene(start, line_at_press)) {
      if (moment.what.rfind("line ", 0) == 0 || moment.what.rfind("clip ", 0) == 0) {
        ADD_FAILURE() << moment.what << " at " << moment.time << " after the skip at " << pressed;
      }
      seen.push_back(moment);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].what, "blur");
    EXPECT_NEAR(seen[0].time, row.blur, farmtest::kFrameTime + 1e-6);
    EXPECT_EQ(seen[1].what, "load SampleScene");
    EXPECT_GE(seen[1].time, row.load - 1e-6);  // never early, never a frame late
    EXPECT_LT(seen[1].time, row.load + farmtest::kFrameTime + 1e-6);
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(CutScene, TheFourthCallHasTheSameFormWithTheSchoolBusDriversLines) {
  CutSceneManager& m = Open(0);  // a level without a call of its own
  Step();
  m.StartSequence(m.InstructionLevel4());
  StepSeconds(12.55);
  EXPECT_EQ(label->text,
            "School Bus Driver: My School Bus is Not Working. Can you take it to the WorkShop In The City.");
  StepSeconds(17.0);
  EXPECT_EQ(Scene(), "SampleScene");
  const Strings clips = OneShots();
  ASSERT_EQ(clips.size(), 11u);
  EXPECT_EQ(clips.front(), "d4-0");
  EXPECT_EQ(clips.back(), "d4-10");
}

TEST_F(CutScene, MissingSceneDataEndsOnlyWhatNeedsIt) {
  CutSceneManager& m = Open(19);
  m.Levels.resize(6);  // no set piece for level 19
  Step();
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("Levels[7]"), std::string::npos) << Errors()[0];
  EXPECT_EQ(label->text, "...");
  m.SkipButton();  // the way out still works
  StepSeconds(3.05);
  EXPECT_EQ(Scene(), "SampleScene");
}

TEST_F(CutScene, AShortClipArrayStopsTheCallAtTheMissingClip) {
  CutSceneManager& m = Open(12);
  m.Collect.resize(3);
  Step();
  StepSeconds(11.0);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("Collect[3]"), std::string::npos) << Errors()[0];
  EXPECT_EQ(label->text, "Farmer: Tell me How can I Help you");  // shown before its clip was looked up
  StepSeconds(30.0);
  EXPECT_EQ(Scene(), "CutScene");
}

}  // namespace
