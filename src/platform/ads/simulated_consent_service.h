#pragma once
// The primary network's consent service, simulated: the status and whether a
// form exists come from the settings; a shown form stays on screen until the
// player answers it through the ad screen.

#include <functional>
#include <memory>
#include <optional>

#include "platform/ads/ad_screen.h"
#include "platform/ads/consent_service.h"
#include "platform/ads/sim_core.h"

namespace platform::ads {

class SimulatedConsentService final : public ConsentService,
                                      public std::enable_shared_from_this<SimulatedConsentService> {
 public:
  explicit SimulatedConsentService(std::shared_ptr<SimCore> core);

  void Update(const ConsentRequestParameters& parameters,
              std::function<void(std::optional<FormError>)> onUpdated) override;
  bool IsConsentFormAvailable() const override;
  void LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> onLoaded) override;
  ConsentStatus GetConsentStatus() const override;

  // ---- the record and the player's side -------------------------------------------
  std::optional<ConsentFormOnScreen> OpenForm() const;
  bool Answer(ConsentAnswer answer);
  std::optional<ConsentRequestParameters> lastParameters() const;

  // Called by the forms this service hands out.
  void ShowForm(std::function<void(std::optional<FormError>)> onDismissed);

 private:
  std::shared_ptr<SimCore> core_;
  // Locked by core_->mutex.
  ConsentStatus status_ = ConsentStatus::Unknown;
  bool updated_ = false;
  std::optional<ConsentRequestParameters> last_parameters_;
  std::function<void(std::optional<FormError>)> open_form_;  // set while a form is on screen
  bool form_open_ = false;
};

}  // namespace platform::ads
