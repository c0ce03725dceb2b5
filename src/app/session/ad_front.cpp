#include "app/session/ad_front.h"

#include <memory>

#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/ui/input_script.h"
#include "platform/ui/ui.h"

namespace farmapp {

namespace ads = platform::ads;

namespace {

// The ad screen over the UI: a pointer that goes down on any of it is the
// ad screen's, and it is a click where it comes up on the control it went
// down on.
class AdScreenCover final : public platform::ScreenCover {
 public:
  explicit AdScreenCover(ads::AdScreen& screen) : screen_(screen) {}
  bool TakesPointerAt(glm::vec2 point) override { return screen_.ControlAt(point).has_value(); }
  void PointerReleased(glm::vec2 down, glm::vec2 up) override {
    const auto went_down = screen_.ControlAt(down);
    const auto came_up = screen_.ControlAt(up);
    if (!went_down || !came_up) return;
    if (went_down->kind != came_up->kind || went_down->rect != came_up->rect) return;
    screen_.PressAt(up);
  }

 private:
  ads::AdScreen& screen_;
};

}  // namespace

ads::AdScreen& InstallAdScreen(platform::Engine& engine) {
  ads::AdScreen& screen = engine.Service<ads::AdScreen>();
  screen.SetScreenSize(platform::UIRect::kReferenceScreen);
  engine.Service<platform::UISystem>().SetCover(std::make_shared<AdScreenCover>(screen));
  // A full-screen ad or the consent form covers the game: a key or a pad
  // button pressed under it must not pause, resume or press anything behind.
  engine.Service<platform::Input>().SetGameCoveredQuery(
      [&screen] { return screen.OpenFullScreenAd().has_value() || screen.OpenConsentForm().has_value(); });
  return screen;
}

std::optional<glm::vec2> NextAdAnswer(const ads::AdScreen& screen) {
  const bool ad_open = screen.OpenFullScreenAd().has_value();
  const bool form_open = screen.OpenConsentForm().has_value();
  if (!ad_open && !form_open) return std::nullopt;
  std::optional<glm::vec2> consent;
  for (const ads::AdControl& c : screen.Controls()) {
    if (c.kind == ads::AdControlKind::CloseButton && c.pressable()) return c.centre();
    if (c.kind == ads::AdControlKind::ConsentChoice && c.label == "Consent") consent = c.centre();
  }
  return consent;
}

bool AnswerAdScreen(ads::AdScreen& screen) {
  const std::optional<glm::vec2> at = NextAdAnswer(screen);
  return at && screen.PressAt(*at);
}

void TellAdsAppState(platform::Engine& engine, bool background) {
  // The front end made the ad screen before the first scene; asked for
  // as a service, the notice reaches the networks even before the game has.
  engine.Service<ads::AdScreen>().SetAppState(background ? ads::AppState::Background : ads::AppState::Foreground);
}

void TellAdsAppStateFromScript(platform::Engine& engine) {
  engine.Service<platform::InputScript>().SetAppStateListener(
      [&engine](bool background) { TellAdsAppState(engine, background); });
}

void StampHeldInputWithAdClock(platform::Engine& engine) {
  ads::AdScreen& screen = engine.Service<ads::AdScreen>();
  engine.Service<platform::InputScript>().SetAdClock([&screen] { return screen.ClockSeconds(); },
                                                     [&screen] { return screen.PausesApp(); });
}

bool TapAdAnswer(platform::Engine& engine) {
  // A finger of its own: the autopilot's joystick finger may be down meanwhile.
  constexpr int kAdFinger = 5;
  auto* screen = engine.TryService<ads::AdScreen>();
  const std::optional<glm::vec2> at = screen ? NextAdAnswer(*screen) : std::nullopt;
  if (!at) return false;
  platform::Input& input = engine.Service<platform::Input>();
  input.TouchDown(kAdFinger, *at);
  input.TouchUp(kAdFinger);
  engine.Service<platform::UISystem>().DispatchPointers();
  return true;
}

bool AdHold::Holds(platform::Engine& engine, double seconds) {
  auto* screen = engine.TryService<ads::AdScreen>();
  const bool hold = screen && screen->PausesApp();
  if (hold != holding_) SetSoundHeld(engine, hold);
  holding_ = hold;
  if (!hold) return false;
  if (auto* script = engine.TryService<platform::InputScript>()) script->PlayHeldEvents();
  screen->AdvanceClock(seconds);
  // The frame's own dispatch does not run while held; a press on the close
  // control must still reach it.
  if (auto* ui = engine.TryService<platform::UISystem>()) ui->DispatchPointers();
  return true;
}

void AdHold::SetSoundHeld(platform::Engine& engine, bool held) {
  engine.Service<platform::AudioBackend>().SetPaused(held);
}

}  // namespace farmapp
