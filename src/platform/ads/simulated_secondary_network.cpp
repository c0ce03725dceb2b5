/*
 * Plays out an ad network's requests against the settings in the shared SimCore. A call is
 * recorded under the core's mutex, then its outcome is put on the core's schedule with a
 * configured thread and latency, and listeners hear of it from there. Initialisation must have
 * completed before a load can succeed, a load adds the placement to a set, and a show takes it out
 * again. A shown ad is handed to the core as an open ad, whose close and click functions lead back
 * to the listener.
 */
#include "platform/ads/simulated_secondary_network.h"

namespace platform::ads {

namespace {

// The text goes into the record. The switch has no default, so a compiler can warn about a
// position left out, and a value outside the enum gives "?".
const char* BannerPositionName(BannerPosition position) {
  switch (position) {
    case BannerPosition::TopLeft:
      return "TopLeft";
    case BannerPosition::TopCenter:
      return "TopCenter";
    case BannerPosition::TopRight:
      return "TopRight";
    case BannerPosition::BottomLeft:
      return "BottomLeft";
    case BannerPosition::BottomCenter:
      return "BottomCenter";
    case BannerPosition::BottomRight:
      return "BottomRight";
    case BannerPosition::Center:
      return "Center";
  }
  return "?";
}

// A failed ad still completes, with state Unknown, rather than going through OnShowFailure. The
// return after the switch covers values outside the enum.
ShowCompletionState CompletionOf(AdCloseChoice choice) {
  switch (choice) {
    case AdCloseChoice::WatchedToEnd:
      return ShowCompletionState::Completed;
    case AdCloseChoice::Skipped:
      return ShowCompletionState::Skipped;
    case AdCloseChoice::Failed:
      return ShowCompletionState::Unknown;
  }
  return ShowCompletionState::Unknown;
}

}  // namespace

SimulatedSecondaryNetwork::SimulatedSecondaryNetwork(std::shared_ptr<SimCore> core) : core_(std::move(core)) {}

void SimulatedSecondaryNetwork::Initialize(const std::string& gameId, bool testMode,
                                           std::shared_ptr<InitializationListener> listener) {
  std::lock_guard lock(core_->mutex);
  core_->Record("secondary.Initialize(" + gameId + ", test mode: " + (testMode ? "true" : "false") + ")");
  const SecondarySimConfig& c = core_->config.secondary;
  // The error is copied now, so changing the settings while initialisation is pending does not
  // alter its result.
  const std::string error = c.initError;
  SimCore* core = core_.get();
  core_->Schedule(SimNetwork::Secondary, c.initThread, c.initLatency, [this, core, error, listener] {
    {
      // The flag is set in its own short scope, so the lock is released before the listener runs
      // and the listener can call back into the network. IsInitialized() is already true by the
      // time OnInitializationComplete arrives.
      std::lock_guard inner(core->mutex);
      if (error.empty()) initialized_ = true;
    }
    if (!listener) return;
    if (error.empty()) {
      listener->OnInitializationComplete();
    } else {
      listener->OnInitializationFailed(InitializationError::InternalError, error);
    }
  });
}

bool SimulatedSecondaryNetwork::IsInitialized() const {
  std::lock_guard lock(core_->mutex);
  return initialized_;
}

void SimulatedSecondaryNetwork::Load(const std::string& placementId, std::shared_ptr<LoadListener> listener) {
  std::lock_guard lock(core_->mutex);
  core_->Record("secondary.Load(" + placementId + (listener ? "" : ", no listener") + ")");
  const SecondarySimConfig& c = core_->config.secondary;
  // The outcome settings are fixed at the call, while initialized_ is read when the load finishes.
  // With an initialisation latency of 1 and a load latency of 2, a Load made right after
  // Initialize can therefore still succeed.
  const std::string loadError = c.loadError;
  const bool fill = c.fill;
  SimCore* core = core_.get();
  core_->Schedule(SimNetwork::Secondary, c.loadThread, c.loadLatency,
                  [this, core, placementId, listener, loadError, fill] {
                    LoadError error = LoadError::Unknown;
                    std::string message;
                    {
                      std::lock_guard inner(core->mutex);
                      // The first matching reason wins: not initialised, then the configured
                      // error, then no fill. Each one sets a message, and an empty message below
                      // means success.
                      if (!initialized_) {
                        error = LoadError::InitializeFailed;
                        message = "The network is not initialised.";
                      } else if (!loadError.empty()) {
                        error = LoadError::InternalError;
                        message = loadError;
                      } else if (!fill) {
                        error = LoadError::NoFill;
                        message = "No fill for placement " + placementId + ".";
                      } else {
                        // A set holds a placement once, so loading it twice before a show still
                        // allows only one show.
                        loaded_.insert(placementId);
                      }
                    }
                    // The placement is stored even without a listener; such a caller can learn of
                    // it through IsLoaded.
                    if (!listener) return;
                    if (message.empty()) {
                      listener->OnPlacementLoaded(placementId);
                    } else {
                      listener->OnPlacementFailedToLoad(placementId, error, message);
                    }
                  });
}

bool SimulatedSecondaryNetwork::IsLoaded(const std::string& placementId) const {
  std::lock_guard lock(core_->mutex);
  return loaded_.count(placementId) > 0;
}

// The caller must already hold core_->mutex. The failure is scheduled with zero latency instead of
// being reported directly, so the listener is reached through the same path as for a show that
// works. Without a listener there is nothing to schedule.
void SimulatedSecondaryNetwork::FailShowLocked(const std::string& placementId,
                                               const std::shared_ptr<ShowListener>& listener, ShowError error,
                                               std::string message) {
  if (!listener) return;
  core_->Schedule(SimNetwork::Secondary, core_->config.secondary.showThread, 0.0,
                  [placementId, listener, error, message = std::move(message)] {
                    listener->OnShowFailure(placementId, error, message);
                  });
}

void SimulatedSecondaryNetwork::Show(const std::string& placementId, std::shared_ptr<ShowListener> listener) {
  std::lock_guard lock(core_->mutex);
  core_->Record("secondary.Show(" + placementId + ")");
  const SecondarySimConfig& c = core_->config.secondary;
  // The checks run from the network's state to the placement's, and only the last one changes
  // anything. A show refused because another ad is open, or because of a configured error, leaves
  // the placement loaded for a later try.
  if (!initialized_)
    return FailShowLocked(placementId, listener, ShowError::NotInitialized, "The network is not initialised.");
  if (core_->HasOpenAd())
    return FailShowLocked(placementId, listener, ShowError::AlreadyShowing, "Another ad is showing.");
  if (!c.showError.empty()) return FailShowLocked(placementId, listener, ShowError::InternalError, c.showError);
  // Erasing both tests and uses up the load: it returns 1 for a loaded placement and 0 otherwise.
  // A second Show of the same placement needs a new Load first.
  if (loaded_.erase(placementId) == 0) {
    return FailShowLocked(placementId, listener, ShowError::NotReady, "Placement " + placementId + " is not ready.");
  }
  // The open ad holds the network weakly, so it does not keep it alive, and closing the ad after
  // the network is gone does nothing. This needs the network to be owned by a shared_ptr.
  std::weak_ptr<SimulatedSecondaryNetwork> self = weak_from_this();
  SimCore::OpenAd open;
  open.view = FullScreenAdOnScreen{"secondary", FullScreenFormat::Placement, placementId};
  open.close = [self, placementId, listener](AdCloseChoice choice) {
    if (auto network = self.lock()) network->CloseShown(placementId, listener, choice);
  };
  SimCore* core = core_.get();
  // The click needs only the core and the listener, so it does not go through the network. It
  // reads the show thread when the click happens, not when the ad opens.
  open.click = [core, placementId, listener] {
    if (!listener) return;
    std::lock_guard inner(core->mutex);
    core->Schedule(SimNetwork::Secondary, core->config.secondary.showThread, 0.0,
                   [placementId, listener] { listener->OnShowClick(placementId); });
  };
  // The ad is open before OnShowStart is scheduled, so another Show made from that callback finds
  // HasOpenAd() true unless the ad has been closed by then.
  core_->Open(std::move(open));
  if (listener) {
    core_->Schedule(SimNetwork::Secondary, c.showThread, 0.0,
                    [placementId, listener] { listener->OnShowStart(placementId); });
  }
}

// Reached from the open ad's close function, and takes the lock itself, unlike FailShowLocked. The
// placement was already removed from the set in Show, so only the listener remains to be told.
void SimulatedSecondaryNetwork::CloseShown(const std::string& placementId,
                                           const std::shared_ptr<ShowListener>& listener, AdCloseChoice choice) {
  if (!listener) return;
  std::lock_guard lock(core_->mutex);
  const ShowCompletionState state = CompletionOf(choice);
  core_->Schedule(SimNetwork::Secondary, core_->config.secondary.showThread, 0.0,
                  [placementId, listener, state] { listener->OnShowComplete(placementId, state); });
}

// The position is only recorded; loading a banner does not depend on it.
void SimulatedSecondaryNetwork::SetBannerPosition(BannerPosition position) {
  std::lock_guard lock(core_->mutex);
  core_->Record(std::string("secondary.SetBannerPosition(") + BannerPositionName(position) + ")");
}

void SimulatedSecondaryNetwork::LoadBanner(const std::string& placementId, BannerLoadOptions options) {
  std::lock_guard lock(core_->mutex);
  core_->Record("secondary.LoadBanner(" + placementId + ")");
  const SecondarySimConfig& c = core_->config.secondary;
  const std::string bannerError = c.bannerError;
  SimCore* core = core_.get();
  // Follows the same pattern as Load: the error is fixed at the call, initialisation is checked at
  // completion, and callbacks run after the lock is released. Either callback may be empty.
  core_->Schedule(SimNetwork::Secondary, c.bannerThread, c.bannerLatency,
                  [this, core, bannerError, options = std::move(options)] {
                    std::string message;
                    {
                      std::lock_guard inner(core->mutex);
                      if (!initialized_) {
                        message = "The network is not initialised.";
                      } else if (!bannerError.empty()) {
                        message = bannerError;
                      } else {
                        // Nothing here clears this flag, so a later failed banner load leaves it
                        // true.
                        banner_loaded_ = true;
                      }
                    }
                    if (message.empty()) {
                      if (options.loadCallback) options.loadCallback();
                    } else if (options.errorCallback) {
                      options.errorCallback(message);
                    }
                  });
}

bool SimulatedSecondaryNetwork::bannerLoaded() const {
  std::lock_guard lock(core_->mutex);
  return banner_loaded_;
}

}  // namespace platform::ads
