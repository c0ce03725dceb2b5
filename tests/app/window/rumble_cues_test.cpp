// A game controller's rumble: when the game's state calls for a pulse (a
// collision reaction coming on, the field's work finished), and that a
// virtual controller is asked for it at the player's intensity.

#include "app/window/rumble_cues.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/window/gamepad_input.h"
#include "app/window/recorded_input.h"
#include "game/fieldwork/field_tool.h"
#include "game/level/game_manager.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

using farmapp::window::GamepadInput;
using farmapp::window::kCollisionPulse;
using farmapp::window::kFieldDonePulse;
using farmapp::window::RecordedInput;
using farmapp::window::RumbleCues;
using farmapp::window::RumblePulse;

// A level's director as the HUD sees it: two reaction panels and the field's bar.
class RumbleScene : public farmtest::EngineFixture {
 protected:
  game::GameManager* director = nullptr;
  platform::Slider* bar = nullptr;

  void SetUp() override {
    platform::SceneObject& holder = engine.CreateObject("GameManager");
    // The holder is switched off before the component goes on; the fixture then sets by hand the
    // instance and the fields that the cues read.
    holder.SetActive(false);
    director = &holder.AddComponent<game::GameManager>();
    game::GameManager::instance = director;
    bar = &Spawn<platform::Slider>("FieldSlider");
    director->FieldSlider = bar;
    for (const char* name : {"Careful", "Ouch"}) {
      platform::SceneObject& panel = engine.CreateObject(name);
      panel.SetActive(false);
      director->PessMode.emplace_back(&panel);
    }
  }
  // The instance is static and outlives the fixture's engine. Left set, it would point a later
  // test at a destroyed object.
  void TearDown() override { game::GameManager::instance = nullptr; }
};

TEST_F(RumbleScene, APulseComesOnceAsAReactionShowsOrTheFieldIsFinished) {
  struct Frame {
    const char* what;
    int reaction_on;  // the panel showing, -1: none
    float bar;
    std::optional<RumblePulse> pulse;
  };
  const float done = game::FieldTool::kFinishedSliderValue;
  // The rows are consecutive frames seen by one RumbleCues, so each expectation depends on the
  // rows before it. Reordering them changes what counts as newly begun.
  const Frame frames[] = {
      {"nothing shows", -1, 10.0f, std::nullopt},
      {"a reaction comes on", 0, 20.0f, kCollisionPulse},
      {"it stays on: no second pulse", 0, 30.0f, std::nullopt},
      {"another panel follows without a gap: still one reaction", 1, 40.0f, std::nullopt},
      {"it goes", -1, 50.0f, std::nullopt},
      {"the next reaction", 1, 60.0f, kCollisionPulse},
      {"the work counts on under the finished value", -1, done - 1.0f, std::nullopt},
      {"the bar jumps to finished", -1, done, kFieldDonePulse},
      {"it stays finished", -1, done, std::nullopt},
      {"a reaction after the field is done still knocks", 0, done, kCollisionPulse},
  };
  RumbleCues cues;
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.what);
    // At most one panel is on, and -1 matches no index, so it switches all of them off. Going from
    // 0 to 1 swaps the panels within one frame: Watch never sees a moment without a reaction, and
    // no second pulse is due.
    for (size_t i = 0; i < director->PessMode.size(); ++i)
      director->PessMode[i]->SetActive(static_cast<int>(i) == f.reaction_on);
    bar->value = f.bar;
    Step();
    const std::optional<RumblePulse> pulse = cues.Watch();
    // This has to be an assertion that ends the test: the comparisons below read f.pulse on the
    // strength of pulse alone.
    ASSERT_EQ(pulse.has_value(), f.pulse.has_value());
    if (pulse) {
      EXPECT_EQ(pulse->low, f.pulse->low);
      EXPECT_EQ(pulse->high, f.pulse->high);
      EXPECT_EQ(pulse->milliseconds, f.pulse->milliseconds);
    }
  }
}

// Both states come on in the same call, but Watch returns a single pulse, so one has to win. The
// later call with both off shows that a state going away asks for nothing.
TEST(RumbleCues, AReactionAndTheFieldTogetherAreTheFieldsPulse) {
  RumbleCues cues;
  const std::optional<RumblePulse> pulse = cues.Watch(true, true);
  ASSERT_TRUE(pulse);
  EXPECT_EQ(pulse->milliseconds, kFieldDonePulse.milliseconds);
  EXPECT_FALSE(cues.Watch(false, false)) << "nothing new: no pulse";
  EXPECT_FALSE(RumbleCues().Watch()) << "no level: no pulse";
}

// What a virtual controller's motors were asked for.
struct Motors {
  std::vector<std::pair<Uint16, Uint16>> asked;
  // SDL calls this through a plain C function pointer, so it is static and gets its object back
  // from the description's userdata. Returning 0 tells SDL that the rumble worked.
  static int Rumble(void* self, Uint16 low, Uint16 high) {
    static_cast<Motors*>(self)->asked.emplace_back(low, high);
    return 0;
  }
};

class RumblePad : public farmtest::EngineFixture {
 protected:
  Motors motors;
  RecordedInput recorded{engine};
  // Optional because it can be built only once SDL is up, and has to be destroyed before SDL
  // quits.
  std::optional<GamepadInput> pads;
  int device = -1;

  void SetUp() override {
    // The dummy driver lets SDL's video start on a machine without a display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // TearDown still runs after a skip here, which is why it must cope with empty pads and a
    // device of -1.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    pads.emplace(recorded);
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Rumble pad";
    // SDL keeps this bare pointer for as long as the device is attached, so motors must stay in
    // place until TearDown detaches it.
    desc.userdata = &motors;
    desc.Rumble = &Motors::Rumble;
    device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_PumpEvents();
    // Attaching the device only queues an event. The controller is opened when pads handles that
    // event, so the queue is drained before the count is checked.
    SDL_Event e;
    while (SDL_PollEvent(&e)) pads->Handle(e, {});
    ASSERT_EQ(pads->controllersOpen(), 1);
  }
  // The order matters: the pads let go of the controller first, then the virtual device is
  // detached, and SDL quits last.
  void TearDown() override {
    pads.reset();
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    SDL_Quit();
  }
};

TEST_F(RumblePad, TheControllerIsAskedForThePulseAtTheSetIntensity) {
  struct Case {
    const char* what;
    RumblePulse pulse;
    float intensity;
    std::optional<std::pair<Uint16, Uint16>> asked;
  };
  // The expected values are the pulse's strengths times the intensity, on SDL's scale up to 65535.
  // The collision's 39321 at full becomes 7864 at 0.2; the field's 65535 at half is 32767.5,
  // rounded up to 32768. An intensity of 3 counts as 1, so the field gives its full 26214 and
  // 65535.
  const Case cases[] = {
      {"a collision at full intensity", kCollisionPulse, 1.0f, std::pair<Uint16, Uint16>{65535, 39321}},
      {"the field at half", kFieldDonePulse, 0.5f, std::pair<Uint16, Uint16>{13107, 32768}},
      {"a collision at 0.2", kCollisionPulse, 0.2f, std::pair<Uint16, Uint16>{13107, 7864}},
      {"off: the motors are not asked", kCollisionPulse, 0.0f, std::nullopt},
      {"beyond full is full", kFieldDonePulse, 3.0f, std::pair<Uint16, Uint16>{26214, 65535}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    motors.asked.clear();
    pads->Rumble(c.pulse, c.intensity);
    // At zero intensity even a request for strengths of 0 and 0 would fail the case: the motors
    // must not be called.
    if (!c.asked) {
      EXPECT_TRUE(motors.asked.empty());
      continue;
    }
    ASSERT_EQ(motors.asked.size(), 1u);
    EXPECT_EQ(motors.asked[0], *c.asked);
  }
}

}  // namespace
