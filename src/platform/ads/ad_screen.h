#pragma once
// What the ad networks put on the screen, for the front ends to draw and for
// tests to read: visible banners, the one open full-screen ad with its close
// control, and the consent form with its choices. The player's answers come
// back through the operations below, which is how a full-screen ad or a form
// is ever closed.

#include <memory>
#include <optional>
#include <string>
#include <vector>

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

class AdScreen {
 public:
  virtual ~AdScreen() = default;
  static std::shared_ptr<AdScreen> CreateDefault(Engine& engine);

  virtual std::vector<BannerOnScreen> VisibleBanners() const = 0;
  virtual std::optional<FullScreenAdOnScreen> OpenFullScreenAd() const = 0;
  // True while a full-screen ad is open and the app asked to be paused meanwhile.
  virtual bool PausesApp() const = 0;
  virtual bool ClickFullScreenAd() = 0;
  virtual bool CloseFullScreenAd(AdCloseChoice choice) = 0;
  virtual std::optional<ConsentFormOnScreen> OpenConsentForm() const = 0;
  virtual bool AnswerConsentForm(ConsentAnswer answer) = 0;
  // The window's focus: the app going to the background and coming back.
  virtual void SetAppState(AppState state) = 0;
};

}  // namespace platform::ads
