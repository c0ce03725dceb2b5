/*
 * Imitates the primary ad network: requests are recorded, their outcome is taken from the
 * configuration, and the answer is scheduled on the core. The ad and banner objects given to the
 * game are thin handles that forward to the network, while the facts about each ad sit in a shared
 * state guarded by the core's mutex. A full-screen ad goes from LoadFullScreen to ShowAd, which
 * fills the core's single slot, and ends in CloseAd; its events go through EmitLocked. The game's
 * functions are called with the mutex released, so they may call back into the network.
 */
#include "platform/ads/simulated_primary_network.h"

namespace platform::ads {

// Shared by the game's ad object, the network's list of delivered ads and events still waiting, so
// it outlives whichever of them goes first.
struct SimulatedPrimaryNetwork::AdState {
  FullScreenFormat format = FullScreenFormat::Interstitial;
  std::string adUnitId;
  std::string responseId;  // set once, before the ad is handed out
  // Locked by the core's mutex.
  bool shown = false;
  // Final once set: later shows do nothing, new handlers are refused and waiting events are
  // dropped.
  bool destroyed = false;
  // Sets are added, not replaced, and each event goes through them in the order they were added.
  std::vector<FullScreenAdEvents> handlers;
};

// Shared by the banner view, the network's list and a pending load, so a load that ends after the
// view is gone still has a record to write to.
struct SimulatedPrimaryNetwork::BannerState {
  BannerRecord record;  // locked by the core's mutex
};

namespace {

using AdState = SimulatedPrimaryNetwork::AdState;
using BannerState = SimulatedPrimaryNetwork::BannerState;

// These names go into the recorded call texts, so tests that compare those texts depend on them.
const char* FormatName(FullScreenFormat format) {
  switch (format) {
    case FullScreenFormat::Interstitial:
      return "InterstitialAd";
    case FullScreenFormat::Rewarded:
      return "RewardedAd";
    case FullScreenFormat::AppOpen:
      return "AppOpenAd";
    case FullScreenFormat::Placement:
      break;
  }
  return "Placement";
}

// Two keywords a and b give "[a,b]"; none gives "[]".
std::string Keywords(const AdRequest& request) {
  std::string out;
  for (const std::string& k : request.keywords) out += (out.empty() ? "" : ",") + k;
  return "[" + out + "]";
}

// The parts common to the three ad kinds, which differ only in Show. An ad object holds the
// network by shared pointer and so keeps it alive; the network in turn holds only the AdState, not
// the object, so the two do not own each other.
template <class Interface>
class SimAdBase : public Interface {
 public:
  SimAdBase(std::shared_ptr<SimulatedPrimaryNetwork> network, std::shared_ptr<AdState> state)
      : network_(std::move(network)), state_(std::move(state)) {}
  bool CanShowAd() const override { return network_->CanShow(*state_); }
  void Destroy() override { network_->DestroyAd(state_); }
  // Takes no lock, because the id does not change once the ad is handed out. It can still be read
  // after Destroy.
  std::optional<ResponseInfo> GetResponseInfo() const override { return ResponseInfo{state_->responseId}; }
  void AddEventHandlers(FullScreenAdEvents handlers) override { network_->AddHandlers(state_, std::move(handlers)); }

 protected:
  std::shared_ptr<SimulatedPrimaryNetwork> network_;
  std::shared_ptr<AdState> state_;
};

class SimInterstitialAd final : public SimAdBase<InterstitialAd> {
 public:
  using SimAdBase::SimAdBase;
  // The empty function tells CloseAd that there is no reward to give.
  void Show() override { network_->ShowAd(state_, {}); }
};

class SimRewardedAd final : public SimAdBase<RewardedAd> {
 public:
  using SimAdBase::SimAdBase;
  void Show(std::function<void(const Reward&)> onReward) override { network_->ShowAd(state_, std::move(onReward)); }
};

class SimAppOpenAd final : public SimAdBase<AppOpenAd> {
 public:
  using SimAdBase::SimAdBase;
  void Show() override { network_->ShowAd(state_, {}); }
};

// The operations without arguments share BannerCall and are told apart by their text, which must
// match the comparisons made there exactly.
class SimBannerView final : public BannerView {
 public:
  SimBannerView(std::shared_ptr<SimulatedPrimaryNetwork> network, std::shared_ptr<BannerState> state)
      : network_(std::move(network)), state_(std::move(state)) {}
  void LoadAd(const AdRequest& request) override { network_->LoadBanner(state_, request); }
  void Show() override { network_->BannerCall(state_, "Show"); }
  void Hide() override { network_->BannerCall(state_, "Hide"); }
  void Destroy() override { network_->BannerCall(state_, "Destroy"); }

 private:
  std::shared_ptr<SimulatedPrimaryNetwork> network_;
  std::shared_ptr<BannerState> state_;
};

}  // namespace

SimulatedPrimaryNetwork::SimulatedPrimaryNetwork(std::shared_ptr<SimCore> core) : core_(std::move(core)) {}

// ---- global options and initialisation -------------------------------------------

void SimulatedPrimaryNetwork::SetPauseAppWhileFullScreenAdShown(bool pause) {
  std::lock_guard lock(core_->mutex);
  core_->Record(std::string("primary.SetPauseAppWhileFullScreenAdShown(") + (pause ? "true" : "false") + ")");
  core_->pauseAppWhileShown = pause;
}

void SimulatedPrimaryNetwork::SetRequestConfiguration(const RequestConfiguration& configuration) {
  std::lock_guard lock(core_->mutex);
  core_->Record(std::string("primary.SetRequestConfiguration(child-directed: ") +
                TagName(configuration.tagForChildDirectedTreatment) + ")");
  // Applies to requests made from now on; the text of a load already recorded keeps the value it
  // had.
  configuration_ = configuration;
}

RequestConfiguration SimulatedPrimaryNetwork::GetRequestConfiguration() const {
  std::lock_guard lock(core_->mutex);
  return configuration_;
}

void SimulatedPrimaryNetwork::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  std::lock_guard lock(core_->mutex);
  core_->Record("primary.Initialize");
  SimCore* core = core_.get();
  // Each call schedules a completion of its own, so calling twice reports twice.
  core_->Schedule(SimNetwork::Primary, core_->config.primary.initThread, core_->config.primary.initLatency,
                  [this, core, onComplete = std::move(onComplete)] {
                    {
                      std::lock_guard inner(core->mutex);
                      // Set before onComplete runs, so a callback that asks initialized() gets
                      // true. The inner block frees the mutex first, as initialized() locks it.
                      initialized_ = true;
                    }
                    if (onComplete) onComplete(InitializationStatus{{{"simulated", true}}});
                  });
}

bool SimulatedPrimaryNetwork::initialized() const {
  std::lock_guard lock(core_->mutex);
  return initialized_;
}

// Uses the executor's own mutex, so it may be called from a network-thread callback; the job runs
// in a coming BeginFrame.
void SimulatedPrimaryNetwork::RunOnMainThread(std::function<void()> job) { core_->PostToMain(std::move(job)); }

// ---- app state ---------------------------------------------------------------------

int SimulatedPrimaryNetwork::AddAppStateHandler(std::function<void(AppState)> handler) {
  std::lock_guard lock(core_->mutex);
  core_->Record("primary.AddAppStateHandler");
  // Ids only rise and are not reused, so an old id cannot remove a newer handler. The map's key
  // order is thus also the order of registration.
  const int id = next_handler_++;
  app_state_handlers_[id] = std::move(handler);
  return id;
}

void SimulatedPrimaryNetwork::RemoveAppStateHandler(int id) {
  std::lock_guard lock(core_->mutex);
  core_->Record("primary.RemoveAppStateHandler");
  // Erasing an id that is not in the map does nothing.
  app_state_handlers_.erase(id);
}

int SimulatedPrimaryNetwork::appStateHandlers() const {
  std::lock_guard lock(core_->mutex);
  return static_cast<int>(app_state_handlers_.size());
}

void SimulatedPrimaryNetwork::NotifyAppState(AppState state) {
  std::lock_guard lock(core_->mutex);
  SimCore* core = core_.get();
  core_->Schedule(SimNetwork::Primary, core_->config.primary.appStateThread, 0.0, [this, core, state] {
    std::map<int, std::function<void(AppState)>> handlers;
    {
      std::lock_guard inner(core->mutex);
      // The handlers are copied at delivery, not at the notification, so one added in between is
      // still told. Walking a copy without the lock lets a handler add or remove handlers; such a
      // change takes effect from the next delivery.
      handlers = app_state_handlers_;
    }
    for (auto& [id, handler] : handlers) {
      if (handler) handler(state);
    }
  });
}

// ---- banners -------------------------------------------------------------------------

std::shared_ptr<BannerView> SimulatedPrimaryNetwork::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                                      AdPosition position) {
  std::lock_guard lock(core_->mutex);
  core_->Record("primary.CreateBannerView(" + adUnitId + ", " + std::to_string(size.width) + "x" +
                std::to_string(size.height) + ", " + AdPositionName(position) + ")");
  auto state = std::make_shared<BannerState>();
  state->record = BannerRecord{adUnitId, size, position};
  // The list keeps the record after the view is gone, so Banners() also returns destroyed ones.
  banners_.push_back(state);
  // shared_from_this needs the network to be owned by a shared_ptr already.
  return std::make_shared<SimBannerView>(shared_from_this(), state);
}

void SimulatedPrimaryNetwork::LoadBanner(const std::shared_ptr<BannerState>& banner, const AdRequest& request) {
  std::lock_guard lock(core_->mutex);
  core_->Record("primary.BannerView.LoadAd(" + banner->record.adUnitId + ", keywords: " + Keywords(request) +
                ", child-directed: " + TagName(configuration_.tagForChildDirectedTreatment) + ")");
  // Counts requests, not successes, and includes those made after Destroy.
  banner->record.loadRequests++;
  const FormatBehaviour& b = core_->config.primary.banner;
  // Decided at the request, while `b` still refers to the locked configuration; only the result
  // travels with the callback.
  const bool fills = b.fill && b.loadError.empty();
  SimCore* core = core_.get();
  core_->Schedule(SimNetwork::Primary, core_->config.primary.loadThread, b.latency, [core, banner, fills] {
    std::lock_guard inner(core->mutex);
    // A load that ends after Destroy changes nothing. One that does not fill clears hasAd, even if
    // an earlier load had set it.
    if (!banner->record.destroyed) banner->record.hasAd = fills;
  });
}

void SimulatedPrimaryNetwork::BannerCall(const std::shared_ptr<BannerState>& banner, const char* operation) {
  std::lock_guard lock(core_->mutex);
  const std::string op = operation;
  core_->Record("primary.BannerView." + op + "(" + banner->record.adUnitId + ")");
  BannerRecord& r = banner->record;
  // The call is recorded before this check, so a call on a destroyed banner appears in the record
  // but has no effect.
  if (r.destroyed) return;
  if (op == "Show") r.visible = true;
  if (op == "Hide") r.visible = false;
  if (op == "Destroy") {
    r.destroyed = true;
    r.visible = false;
  }
}

std::vector<SimulatedPrimaryNetwork::BannerRecord> SimulatedPrimaryNetwork::Banners() const {
  std::lock_guard lock(core_->mutex);
  std::vector<BannerRecord> out;
  // Copies the records, so the caller can read them without the lock.
  for (const auto& b : banners_) out.push_back(b->record);
  return out;
}

// ---- full-screen loads ------------------------------------------------------------------

const FormatBehaviour& SimulatedPrimaryNetwork::BehaviourLocked(FullScreenFormat format) const {
  // The result refers into the configuration itself, so it may be used only while the caller holds
  // the mutex. Formats other than rewarded and app-open share the interstitial settings.
  const PrimarySimConfig& p = core_->config.primary;
  switch (format) {
    case FullScreenFormat::Rewarded:
      return p.rewarded;
    case FullScreenFormat::AppOpen:
      return p.appOpen;
    default:
      return p.interstitial;
  }
}

// `Ad` is the interface the game sees and `Impl` the class created for it; the steps are otherwise
// the same for the three formats. The caller must not hold the mutex, which is taken here.
template <class Ad, class Impl>
void SimulatedPrimaryNetwork::LoadFullScreen(FullScreenFormat format, const std::string& call,
                                             const std::string& adUnitId, AdLoadCallback<Ad> onLoaded) {
  std::lock_guard lock(core_->mutex);
  core_->Record(call);
  auto state = std::make_shared<AdState>();
  state->format = format;
  state->adUnitId = adUnitId;
  // A load that will fail takes an id too: if the first load fails with sim-1, the next one gets
  // sim-2.
  state->responseId = core_->NextResponseId();
  const FormatBehaviour behaviour = BehaviourLocked(format);
  std::optional<AdError> error;
  // The configured text wins over a missing fill: with both set, the error has code 0 and that
  // text, not code 3.
  if (!behaviour.loadError.empty()) {
    error = AdError{0, behaviour.loadError};
  } else if (!behaviour.fill) {
    error = AdError{3, core_->config.primary.noFillError};
  }
  // With adWithError the callback gets an ad and an error together, so receiving an ad does not by
  // itself mean that the load succeeded.
  const bool handsOverAd = !error || behaviour.adWithError;
  // Weak, because the waiting callback sits in the core, which the network owns; a strong pointer
  // would tie the two in a ring.
  std::weak_ptr<SimulatedPrimaryNetwork> self = weak_from_this();
  SimCore* core = core_.get();
  core_->Schedule(SimNetwork::Primary, core_->config.primary.loadThread, behaviour.latency,
                  [self, core, state, error, handsOverAd, onLoaded = std::move(onLoaded)] {
                    std::shared_ptr<SimulatedPrimaryNetwork> network = self.lock();
                    // With the network gone the load ends silently, without calling onLoaded.
                    if (!network) return;
                    std::shared_ptr<Ad> ad;
                    if (handsOverAd) {
                      ad = std::make_shared<Impl>(network, state);
                      std::lock_guard inner(core->mutex);
                      // Only ads really handed over are listed, since UndestroyedAds counts what
                      // the game has to destroy. The lock ends with this block, before onLoaded,
                      // which may show the ad at once.
                      network->delivered_.push_back(state);
                    }
                    if (onLoaded) onLoaded(ad, error);
                  });
}

namespace {

// `extra` follows the unit id directly, so it brings its own leading comma. A unit u with keyword
// a gives "primary.LoadRewardedAd(u, keywords: [a], child-directed: ", then the tag's name and a
// closing bracket.
std::string LoadCall(const char* what, const std::string& adUnitId, const std::string& extra, const AdRequest& r,
                     const RequestConfiguration& c) {
  return std::string("primary.") + what + "(" + adUnitId + extra + ", keywords: " + Keywords(r) +
         ", child-directed: " + TagName(c.tagForChildDirectedTreatment) + ")";
}

}  // namespace

void SimulatedPrimaryNetwork::LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                                 AdLoadCallback<InterstitialAd> onLoaded) {
  // The configuration is fetched first because GetRequestConfiguration locks the mutex and lets it
  // go; inside LoadFullScreen, which holds it, the same call would deadlock.
  const std::string call = LoadCall("LoadInterstitialAd", adUnitId, "", request, GetRequestConfiguration());
  LoadFullScreen<InterstitialAd, SimInterstitialAd>(FullScreenFormat::Interstitial, call, adUnitId,
                                                    std::move(onLoaded));
}

void SimulatedPrimaryNetwork::LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                                             AdLoadCallback<RewardedAd> onLoaded) {
  const std::string call = LoadCall("LoadRewardedAd", adUnitId, "", request, GetRequestConfiguration());
  LoadFullScreen<RewardedAd, SimRewardedAd>(FullScreenFormat::Rewarded, call, adUnitId, std::move(onLoaded));
}

void SimulatedPrimaryNetwork::LoadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                                            ScreenOrientation orientation, AdLoadCallback<AppOpenAd> onLoaded) {
  const std::string extra = std::string(", ") + OrientationName(orientation);
  const std::string call = LoadCall("LoadAppOpenAd", adUnitId, extra, request, GetRequestConfiguration());
  LoadFullScreen<AppOpenAd, SimAppOpenAd>(FullScreenFormat::AppOpen, call, adUnitId, std::move(onLoaded));
}

// ---- full-screen ad objects -------------------------------------------------------------

bool SimulatedPrimaryNetwork::CanShow(const AdState& ad) const {
  std::lock_guard lock(core_->mutex);
  // Looks at this ad alone. It stays true while another ad fills the screen, and Show then fails
  // with code 2.
  return !ad.shown && !ad.destroyed;
}

// May be repeated: each call is recorded and the state stays the same. The screen's slot is not
// touched, so an open ad remains there until it is closed, though its events no longer arrive.
void SimulatedPrimaryNetwork::DestroyAd(const std::shared_ptr<AdState>& ad) {
  std::lock_guard lock(core_->mutex);
  core_->Record(std::string("primary.") + FormatName(ad->format) + ".Destroy(" + ad->responseId + ")");
  ad->destroyed = true;
  ad->handlers.clear();
}

int SimulatedPrimaryNetwork::UndestroyedAds() const {
  std::lock_guard lock(core_->mutex);
  int count = 0;
  // Goes by the shared state, so an ad whose object was dropped without Destroy still counts.
  for (const auto& ad : delivered_) count += ad->destroyed ? 0 : 1;
  return count;
}

void SimulatedPrimaryNetwork::AddHandlers(const std::shared_ptr<AdState>& ad, FullScreenAdEvents handlers) {
  std::lock_guard lock(core_->mutex);
  if (!ad->destroyed) ad->handlers.push_back(std::move(handlers));
}

// The caller holds the mutex, which Schedule requires. `emit` picks one member of a handler set
// and calls it if present.
void SimulatedPrimaryNetwork::EmitLocked(const std::shared_ptr<AdState>& ad,
                                         std::function<void(const FullScreenAdEvents&)> emit) {
  SimCore* core = core_.get();
  core_->Schedule(SimNetwork::Primary, core_->config.primary.eventThread, 0.0, [core, ad, emit = std::move(emit)] {
    std::vector<FullScreenAdEvents> handlers;
    {
      std::lock_guard inner(core->mutex);
      // Checked at delivery, so an ad destroyed between the emit and the frame that delivers it
      // stays silent.
      if (ad->destroyed) return;
      // Taken now rather than at the emit, so handlers added after Show but before delivery still
      // get the event. The copy also lets a handler destroy the ad, which clears the original
      // list.
      handlers = ad->handlers;
    }
    for (const FullScreenAdEvents& h : handlers) emit(h);
  });
}

void SimulatedPrimaryNetwork::ShowAd(const std::shared_ptr<AdState>& ad, std::function<void(const Reward&)> onReward) {
  std::lock_guard lock(core_->mutex);
  core_->Record(std::string("primary.") + FormatName(ad->format) + ".Show(" + ad->responseId + ")");
  // A destroyed ad has no handlers left to tell, so the call is only recorded.
  if (ad->destroyed) return;
  std::optional<AdError> failure;
  // This check comes first, so calling Show again on the ad that is on screen fails with code 1,
  // not 2.
  if (ad->shown) {
    failure = AdError{1, "The ad has already been shown."};
  } else if (core_->HasOpenAd()) {
    failure = AdError{2, "Another full screen ad is showing."};
  } else {
    // Set before the configured show error is looked at, so an ad that fails to open with code 4
    // is used up. One refused with code 2 is not, and can be shown later.
    ad->shown = true;
    const std::string& showError = BehaviourLocked(ad->format).showError;
    if (!showError.empty()) failure = AdError{4, showError};
  }
  if (failure) {
    EmitLocked(ad, [failure](const FullScreenAdEvents& h) {
      if (h.fullScreenContentFailed) h.fullScreenContentFailed(failure);
    });
    return;
  }
  // The slot's functions live in the core, which this network owns, so a strong pointer here would
  // keep both alive for as long as the ad is open.
  std::weak_ptr<SimulatedPrimaryNetwork> self = weak_from_this();
  SimCore::OpenAd open;
  open.view = FullScreenAdOnScreen{"primary", ad->format, ad->adUnitId};
  // The core calls this without the lock, and CloseAd takes it.
  open.close = [self, ad, onReward](AdCloseChoice choice) {
    if (auto network = self.lock()) network->CloseAd(ad, onReward, choice);
  };
  open.click = [self, ad] {
    auto network = self.lock();
    if (!network) return;
    // ClickOpenAd has released the mutex by now, and EmitLocked needs it held.
    std::lock_guard inner(network->core_->mutex);
    network->EmitLocked(ad, [](const FullScreenAdEvents& h) {
      if (h.clicked) h.clicked();
    });
  };
  core_->Open(std::move(open));
  // Opened, impression and paid are scheduled with the same due time, so the order of these three
  // calls is the order in which the game receives them.
  EmitLocked(ad, [](const FullScreenAdEvents& h) {
    if (h.fullScreenContentOpened) h.fullScreenContentOpened();
  });
  EmitLocked(ad, [](const FullScreenAdEvents& h) {
    if (h.impressionRecorded) h.impressionRecorded();
  });
  // Copied at Show, so a later configuration does not change what this ad pays. The default of
  // 1000 millionths is 0.001 of the currency unit.
  const AdValue value{core_->config.primary.paidMicros, core_->config.primary.currency};
  EmitLocked(ad, [value](const FullScreenAdEvents& h) {
    if (h.paid) h.paid(value);
  });
}

void SimulatedPrimaryNetwork::CloseAd(const std::shared_ptr<AdState>& ad,
                                      const std::function<void(const Reward&)>& onReward, AdCloseChoice choice) {
  std::lock_guard lock(core_->mutex);
  // A reward needs a callback, an ad watched to the end and one not destroyed before closing.
  if (onReward && choice == AdCloseChoice::WatchedToEnd && !ad->destroyed) {
    const Reward reward{core_->config.primary.rewardType, core_->config.primary.rewardAmount};
    // Scheduled ahead of the closed event, so with equal due times the reward arrives first. It
    // bypasses EmitLocked, so destroying the ad after this point does not cancel it.
    core_->Schedule(SimNetwork::Primary, core_->config.primary.eventThread, 0.0,
                    [onReward, reward] { onReward(reward); });
  }
  // Sent for every choice, rewarded or not.
  EmitLocked(ad, [](const FullScreenAdEvents& h) {
    if (h.fullScreenContentClosed) h.fullScreenContentClosed();
  });
}

}  // namespace platform::ads
