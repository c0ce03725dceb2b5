#pragma once
// Both simulated ad networks and the primary network's consent service, as
// one engine system: it delivers their callbacks at the start of each frame
// and, as the ad screen, shows the front ends and tests what the networks
// put on screen. Nothing here talks to any real network, ever.
//
// The engine's services reach it by default: the first Service<PrimaryAdNetwork>
// (or SecondaryAdNetwork, ConsentService, AdScreen) makes one from the settings.
// A test that wants other behaviour installs its own first:
//   auto& sim = platform::ads::AdSimulation::Install(engine, config);

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_screen.h"
#include "platform/ads/sim_config.h"
#include "platform/ads/sim_core.h"
#include "platform/ads/simulated_consent_service.h"
#include "platform/ads/simulated_primary_network.h"
#include "platform/ads/simulated_secondary_network.h"
#include "platform/core/engine.h"

namespace platform::ads {

class AdSimulation final : public EngineSystem, public AdScreen {
 public:
  // Joins the engine's frames for as long as it lives; it must not outlive the engine.
  AdSimulation(Engine& engine, AdSimConfig config);
  ~AdSimulation() override;

  static std::shared_ptr<AdSimulation> CreateDefault(Engine& engine);
  // Makes one, provides it and the four interfaces above to `engine`.
  static AdSimulation& Install(Engine& engine, AdSimConfig config);
  // The engine's simulation, made from the settings when there is none yet.
  static AdSimulation& Of(Engine& engine);

  SimulatedPrimaryNetwork& primary() { return *primary_; }
  SimulatedSecondaryNetwork& secondary() { return *secondary_; }
  SimulatedConsentService& consent() { return *consent_; }
  std::shared_ptr<SimulatedPrimaryNetwork> primaryShared() const { return primary_; }
  std::shared_ptr<SimulatedSecondaryNetwork> secondaryShared() const { return secondary_; }
  std::shared_ptr<SimulatedConsentService> consentShared() const { return consent_; }

  AdSimConfig config() const;
  void SetConfig(const AdSimConfig& config);

  // Every call the game made of either network, in order ("primary.Initialize", ...).
  std::vector<std::string> Calls() const;
  // The calls made from a thread other than the main one.
  std::vector<std::string> CallsOffMainThread() const;
  void ClearCalls();

  // ---- AdScreen ----------------------------------------------------------------
  std::vector<BannerOnScreen> VisibleBanners() const override;
  std::optional<FullScreenAdOnScreen> OpenFullScreenAd() const override;
  std::optional<ConsentFormOnScreen> OpenConsentForm() const override;
  double CloseCountdown() const override;
  void SetScreenSize(glm::vec2 size) override { screen_size_ = size; }
  glm::vec2 ScreenSize() const override { return screen_size_; }
  std::vector<AdControl> Controls() const override;
  std::optional<AdControl> ControlAt(glm::vec2 point) const override;
  bool PressAt(glm::vec2 point) override;
  bool PausesApp() const override;
  void AdvanceClock(double seconds) override;
  double ClockSeconds() const override;
  void SetAppState(AppState state) override;
  bool ClickFullScreenAd() override;
  bool CloseFullScreenAd(AdCloseChoice choice) override;
  bool AnswerConsentForm(ConsentAnswer answer) override;

  // ---- EngineSystem --------------------------------------------------------------
  void BeginFrame() override;
  void EndFrame() override;

 private:
  Engine& engine_;
  std::shared_ptr<SimCore> core_;
  std::shared_ptr<SimulatedPrimaryNetwork> primary_;
  std::shared_ptr<SimulatedSecondaryNetwork> secondary_;
  std::shared_ptr<SimulatedConsentService> consent_;
  // Main thread only, as the presses and the drawing that use it. The UI's
  // reference screen until a front end says otherwise.
  glm::vec2 screen_size_{1280.0f, 720.0f};
};

}  // namespace platform::ads
