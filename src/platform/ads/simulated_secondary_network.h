#pragma once
// The secondary ad network, simulated: placements load after a latency
// (or fail as the settings say), a shown placement stays on screen until
// the player closes it, and the banner only ever loads, never shows.

#include <memory>
#include <set>
#include <string>

#include "platform/ads/secondary_ad_network.h"
#include "platform/ads/sim_core.h"

namespace platform::ads {

class SimulatedSecondaryNetwork final : public SecondaryAdNetwork,
                                        public std::enable_shared_from_this<SimulatedSecondaryNetwork> {
 public:
  explicit SimulatedSecondaryNetwork(std::shared_ptr<SimCore> core);

  void Initialize(const std::string& gameId, bool testMode, std::shared_ptr<InitializationListener> listener) override;
  bool IsInitialized() const override;
  void Load(const std::string& placementId, std::shared_ptr<LoadListener> listener) override;
  void Show(const std::string& placementId, std::shared_ptr<ShowListener> listener) override;
  void SetBannerPosition(BannerPosition position) override;
  void LoadBanner(const std::string& placementId, BannerLoadOptions options) override;

  // ---- the record ------------------------------------------------------------
  bool IsLoaded(const std::string& placementId) const;
  bool bannerLoaded() const;

 private:
  void FailShowLocked(const std::string& placementId, const std::shared_ptr<ShowListener>& listener, ShowError error,
                      std::string message);
  void CloseShown(const std::string& placementId, const std::shared_ptr<ShowListener>& listener, AdCloseChoice choice);

  std::shared_ptr<SimCore> core_;
  // Locked by core_->mutex.
  bool initialized_ = false;
  std::set<std::string> loaded_;
  bool banner_loaded_ = false;
};

}  // namespace platform::ads
