#pragma once
// What the ad networks put on the screen, for the front ends to draw and for
// tests to read: visible banners, the one open full-screen ad with its close
// control, and the consent form with its choices.
//
// Everything on it is a control with a rectangle (Controls): the front ends
// draw those rectangles, and a player's click or tap reaches the ad screen as
// a press at a point (PressAt), which presses the control found there. That
// is how a full-screen ad or a form is ever closed by a player; the direct
// operations further down are for tests of the networks themselves.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ads/ad_types.h"

namespace platform {
class Engine;
}

namespace platform::ads {

struct BannerOnScreen {
  std::string network;  // "primary"
  std::string adUnitId;
  AdSize size;
  AdPosition anchor = AdPosition::Top;
  bool hasAd = false;  // false while its ad has not loaded (or failed to)
};

enum class FullScreenFormat { Interstitial, Rewarded, AppOpen, Placement };

struct FullScreenAdOnScreen {
  std::string network;  // "primary" or "secondary"
  FullScreenFormat format = FullScreenFormat::Interstitial;
  std::string id;  // ad unit or placement
};

// How the player leaves a full-screen ad.
enum class AdCloseChoice {
  WatchedToEnd,  // a rewarded ad earns its reward
  Skipped,
  Failed,  // playback broke off; the secondary network reports it as unknown
};

enum class ConsentAnswer {
  Consent,
  DoNotConsent,
  Close,  // closes the form without an answer: consent stays required
};

struct ConsentFormOnScreen {
  std::vector<std::string> choices;  // "Consent", "Do not consent", "Close"
};

enum class AdControlKind {
  Banner,            // a banner slot; takes presses, does nothing with them
  FullScreenAd,      // the whole screen under an open full-screen ad
  CloseButton,       // the ad's close control; pressable once its countdown is over
  SkipButton,        // a rewarded ad's early way out (no reward)
  AdvertiserButton,  // opens the advertiser's page (the ad's click)
  ConsentForm,       // the consent dialog
  ConsentChoice,     // one of its answers
};

// One thing of the ad screen, where it is. Rectangles are in the units of the
// ad screen's size (the UI's reference screen unless the front end sets
// another), origin at the bottom left: the same units as the UI's rectangles
// and the input's pointer positions.
struct AdControl {
  AdControlKind kind = AdControlKind::Banner;
  // What it reads: "Close", "Close in 3", "Skip", "Visit advertiser", a
  // consent choice ("Consent", ...), a banner's "Ad: <unit>" or "Ad loading...",
  // the ad's or the form's title.
  std::string label;
  // A label put together from pieces (the ad's title, a banner's unit): its
  // sentence with a %s for each piece ("%s (%s network): %s") and the
  // pieces, so that a window showing another language can translate the
  // sentence and keep the pieces; empty for a label that is one text.
  std::string label_shape;
  std::vector<std::string> label_parts;
  glm::vec4 rect{0.0f};  // x, y of the bottom-left corner, width, height
  // A banner: its ad has loaded. The close control: its countdown is over.
  // Everything else: true.
  bool ready = true;

  // Whether a press on it does something (banners and the ad's or the form's
  // body only keep the press from the game).
  bool pressable() const {
    return ready && kind != AdControlKind::Banner && kind != AdControlKind::FullScreenAd &&
           kind != AdControlKind::ConsentForm;
  }
  glm::vec2 centre() const { return {rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f}; }
  bool Contains(glm::vec2 p) const {
    return p.x >= rect.x && p.y >= rect.y && p.x <= rect.x + rect.z && p.y <= rect.y + rect.w;
  }
};

class AdScreen {
 public:
  virtual ~AdScreen() = default;
  static std::shared_ptr<AdScreen> CreateDefault(Engine& engine);

  // ---- what is on screen ------------------------------------------------------------
  virtual std::vector<BannerOnScreen> VisibleBanners() const = 0;
  virtual std::optional<FullScreenAdOnScreen> OpenFullScreenAd() const = 0;
  virtual std::optional<ConsentFormOnScreen> OpenConsentForm() const = 0;
  // Seconds until the open full-screen ad's close control can be pressed
  // (0 once it can). They count the networks' clock, which runs with the
  // game's unscaled frame time and on while the app is held under an ad.
  virtual double CloseCountdown() const = 0;
  // The networks' clock: the unscaled frame time of every frame, and the
  // time run on while the app was held. A recording stamps with it what the
  // player did while an ad held the game.
  virtual double ClockSeconds() const = 0;

  // ---- where it is, and the player's presses ------------------------------------------
  // The screen the controls are laid out on; default: the UI's reference screen.
  virtual void SetScreenSize(glm::vec2 size) = 0;
  virtual glm::vec2 ScreenSize() const = 0;
  // Everything on the ad screen, bottom first: banners, then the open
  // full-screen ad and its controls, then the consent form and its choices.
  virtual std::vector<AdControl> Controls() const = 0;
  // The topmost control at a point, if any.
  virtual std::optional<AdControl> ControlAt(glm::vec2 point) const = 0;
  // A click or tap at a point presses the topmost control there. True when
  // the ad screen took the press (anything of it is there), which the game
  // then must not see; a control that is not ready takes the press and
  // does nothing.
  virtual bool PressAt(glm::vec2 point) = 0;

  // ---- the app ---------------------------------------------------------------------------------
  // True while a full-screen ad of the primary network is open and the game
  // asked that network to pause the app meanwhile. The front ends then stop
  // stepping the game and its sound and only run the ad's clock on.
  virtual bool PausesApp() const = 0;
  // Runs the networks' clock on while the game's frames are held: the close
  // countdown goes on; callbacks that fall due wait for the next frame.
  virtual void AdvanceClock(double seconds) = 0;
  // The window's focus: the app going to the background and coming back.
  virtual void SetAppState(AppState state) = 0;

  // ---- direct answers, for tests of the networks ------------------------------------------
  virtual bool ClickFullScreenAd() = 0;
  virtual bool CloseFullScreenAd(AdCloseChoice choice) = 0;
  virtual bool AnswerConsentForm(ConsentAnswer answer) = 0;
};

}  // namespace platform::ads
