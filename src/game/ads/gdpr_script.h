#pragma once
// The player's consent, asked through the primary network's consent service
// on the component's first frame. The form is shown only while consent is
// required, and loaded again each time the player closes it. The game reads
// no consent result and the ad service does not wait for this flow.
//
// The flow outlives the component's scene: it runs in the consent service's
// callbacks (ConsentLoop), so a form that arrives, or is closed, after the
// splash screen has gone still leads to the next step, up to the flow's end.

#include <memory>
#include <optional>

#include "platform/ads/consent_service.h"
#include "platform/engine.h"

namespace game {

class ConsentLoop;

class GDPRScript : public platform::Component {
 public:
  // The first component of this class that was made; nothing else reads it.
  static inline platform::Ref<GDPRScript> inst;
  // The last form the flow this component started was handed (while the component lives).
  std::shared_ptr<platform::ads::ConsentForm> _consentForm;

  void OnConsentInfoUpdated(std::optional<platform::ads::FormError> error);
  void LoadConsentForm();
  void OnLoadConsentForm(std::shared_ptr<platform::ads::ConsentForm> form,
                         std::optional<platform::ads::FormError> error);
  void OnShowForm(std::optional<platform::ads::FormError> error);

  void Awake() override;
  void Start() override;
  static void Describe(platform::Fields<GDPRScript>& f);

 private:
  ConsentLoop& Loop();
  std::shared_ptr<ConsentLoop> loop_;
};

}  // namespace game
