/*
 * Joins the simulated networks and the consent service into one engine system and presents their
 * state as the ad screen. All of them share one SimCore, whose mutex guards the state read here
 * directly. A press runs from PressAt through ControlAt and Controls to the layout, then back as a
 * close, click or answer on the core or the consent service. BeginFrame and EndFrame hand each
 * frame to the core. The engine gets the services either from Install or, on first use, from the
 * CreateDefault functions at the end.
 */
#include "platform/ads/ad_simulation.h"

#include "platform/ads/ad_screen_layout.h"
#include "platform/settings/settings.h"

namespace platform::ads {

// The networks and the consent service receive core_, so it must stay declared before them in the
// class. Joining the engine comes last, when every member exists.
AdSimulation::AdSimulation(Engine& engine, AdSimConfig config)
    : engine_(engine),
      core_(std::make_shared<SimCore>(std::move(config))),
      primary_(std::make_shared<SimulatedPrimaryNetwork>(core_)),
      secondary_(std::make_shared<SimulatedSecondaryNetwork>(core_)),
      consent_(std::make_shared<SimulatedConsentService>(core_)) {
  engine_.AddSystem(this);
}

// Leaves the engine before the members are destroyed, so no frame reaches a half-destroyed system.
AdSimulation::~AdSimulation() { engine_.RemoveSystem(this); }

std::shared_ptr<AdSimulation> AdSimulation::CreateDefault(Engine& engine) {
  return std::make_shared<AdSimulation>(engine, AdSimConfig::FromSettings(engine.Service<Settings>()));
}

// Provides the simulation and its four interfaces from one object, so they all act on the same
// core.
AdSimulation& AdSimulation::Install(Engine& engine, AdSimConfig config) {
  auto sim = std::make_shared<AdSimulation>(engine, std::move(config));
  engine.Provide<AdSimulation>(sim);
  engine.Provide<PrimaryAdNetwork>(sim->primary_);
  engine.Provide<SecondaryAdNetwork>(sim->secondary_);
  engine.Provide<ConsentService>(sim->consent_);
  // This pointer shares ownership with sim, unlike the one AdScreen::CreateDefault makes.
  engine.Provide<AdScreen>(std::shared_ptr<AdScreen>(sim, sim.get()));
  return *sim;
}

AdSimulation& AdSimulation::Of(Engine& engine) { return engine.Service<AdSimulation>(); }

AdSimConfig AdSimulation::config() const {
  std::lock_guard lock(core_->mutex);
  return core_->config;
}

void AdSimulation::SetConfig(const AdSimConfig& config) {
  std::lock_guard lock(core_->mutex);
  core_->config = config;
}

std::vector<std::string> AdSimulation::Calls() const {
  std::vector<std::string> out;
  for (const CallRecord& c : core_->Calls()) out.push_back(c.text);
  return out;
}

std::vector<std::string> AdSimulation::CallsOffMainThread() const {
  std::vector<std::string> out;
  for (const CallRecord& c : core_->Calls()) {
    if (!c.onMainThread) out.push_back(c.text);
  }
  return out;
}

void AdSimulation::ClearCalls() { core_->ClearCalls(); }

std::vector<BannerOnScreen> AdSimulation::VisibleBanners() const {
  std::vector<BannerOnScreen> out;
  // Hidden views are left out, but a visible one without an ad stays in, so the layout can show it
  // as loading.
  for (const auto& b : primary_->Banners()) {
    if (b.visible) out.push_back(BannerOnScreen{"primary", b.adUnitId, b.size, b.position, b.hasAd});
  }
  return out;
}

// OpenView is called with the core's mutex held, here and everywhere else in this code; keep to
// that in new callers.
std::optional<FullScreenAdOnScreen> AdSimulation::OpenFullScreenAd() const {
  std::lock_guard lock(core_->mutex);
  return core_->OpenView();
}

std::optional<ConsentFormOnScreen> AdSimulation::OpenConsentForm() const { return consent_->OpenForm(); }

double AdSimulation::CloseCountdown() const {
  std::lock_guard lock(core_->mutex);
  return core_->CloseCountdown();
}

std::vector<AdControl> AdSimulation::Controls() const {
  AdScreenContents contents;
  contents.banners = VisibleBanners();
  {
    // One lock covers both reads, so the countdown belongs to the ad read with it and not to one
    // opened in between.
    std::lock_guard lock(core_->mutex);
    contents.fullScreenAd = core_->OpenView();
    contents.closeCountdown = core_->CloseCountdown();
  }
  contents.consentForm = OpenConsentForm();
  return LayOutAdScreen(contents, screen_size_);
}

std::optional<AdControl> AdSimulation::ControlAt(glm::vec2 point) const { return TopmostControlAt(Controls(), point); }

namespace {

// Compares the choice's exact text, so rewording a choice on the form without changing it here
// turns its answer into Close.
ConsentAnswer AnswerOf(const std::string& choice) {
  if (choice == "Consent") return ConsentAnswer::Consent;
  if (choice == "Do not consent") return ConsentAnswer::DoNotConsent;
  return ConsentAnswer::Close;
}

}  // namespace

// The result tells whether the press landed on a control, not whether it did anything; false means
// the point is free of ad controls.
bool AdSimulation::PressAt(glm::vec2 point) {
  const std::optional<AdControl> hit = ControlAt(point);
  if (!hit) return false;
  // A control that cannot be pressed still takes the press, so it does not go on to whatever lies
  // beneath.
  if (!hit->pressable()) return true;
  switch (hit->kind) {
    case AdControlKind::CloseButton:
      // The countdown is the ad's length: closing after it is watching to the end.
      CloseFullScreenAd(AdCloseChoice::WatchedToEnd);
      break;
    case AdControlKind::SkipButton:
      CloseFullScreenAd(AdCloseChoice::Skipped);
      break;
    case AdControlKind::AdvertiserButton:
      ClickFullScreenAd();
      break;
    case AdControlKind::ConsentChoice:
      // AddConsentForm puts the choice's text into the label unchanged, which is what lets
      // AnswerOf recognise it.
      AnswerConsentForm(AnswerOf(hit->label));
      break;
    // Kinds without an action, such as Banner and ConsentForm, end here and count as hit.
    default:
      break;
  }
  return true;
}

bool AdSimulation::PausesApp() const {
  std::lock_guard lock(core_->mutex);
  // The option is the primary network's: it holds the app under its own ads only.
  const std::optional<FullScreenAdOnScreen> open = core_->OpenView();
  // With no ad open the first test fails and the network is not looked at; an ad of the secondary
  // network gives false whatever the option says.
  return open && open->network == "primary" && core_->pauseAppWhileShown;
}

void AdSimulation::AdvanceClock(double seconds) { core_->AdvanceClock(seconds); }
double AdSimulation::ClockSeconds() const {
  std::lock_guard lock(core_->mutex);
  return core_->Now();
}
// Only the primary network is told, as it is the one with app-state handlers.
void AdSimulation::SetAppState(AppState state) { primary_->NotifyAppState(state); }
bool AdSimulation::ClickFullScreenAd() { return core_->ClickOpenAd(); }
bool AdSimulation::CloseFullScreenAd(AdCloseChoice choice) { return core_->CloseOpenAd(choice); }
bool AdSimulation::AnswerConsentForm(ConsentAnswer answer) { return consent_->Answer(answer); }

// Passes the engine's unscaled frame time, so the game's time scale is not applied to the
// simulation's clock.
void AdSimulation::BeginFrame() { core_->BeginFrame(engine_, engine_.time().unscaledDeltaTime); }
void AdSimulation::EndFrame() { core_->EndFrame(engine_); }

// ---- the engine's default services ---------------------------------------------------

std::shared_ptr<PrimaryAdNetwork> PrimaryAdNetwork::CreateDefault(Engine& engine) {
  // Of makes the simulation if the engine has none yet, so whichever service is asked for first,
  // the others come from that same simulation.
  return AdSimulation::Of(engine).primaryShared();
}

std::shared_ptr<SecondaryAdNetwork> SecondaryAdNetwork::CreateDefault(Engine& engine) {
  return AdSimulation::Of(engine).secondaryShared();
}

std::shared_ptr<ConsentService> ConsentService::CreateDefault(Engine& engine) {
  return AdSimulation::Of(engine).consentShared();
}

// The returned pointer has an empty owner: it is not null, yet it does not keep the simulation
// alive, so a holder must not use it after the simulation is gone.
std::shared_ptr<AdScreen> AdScreen::CreateDefault(Engine& engine) {
  AdSimulation& sim = AdSimulation::Of(engine);
  // Not owning: the engine's service table already owns the simulation.
  return std::shared_ptr<AdScreen>(std::shared_ptr<AdScreen>(), &sim);
}

}  // namespace platform::ads
