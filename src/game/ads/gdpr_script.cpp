#include "game/ads/gdpr_script.h"

#include "game/ads/ad_settings.h"
#include "game/ads/main_thread_relay.h"

namespace game {

namespace ads = platform::ads;
using FormResult = std::optional<ads::FormError>;
using FormPtr = std::shared_ptr<ads::ConsentForm>;

// One run of the consent flow. It is kept alive by the consent service's
// pending callbacks, not by its component, so it runs to its end (a status
// other than required, or the first error) whatever scene is loaded by then.
// It holds no form itself: a form held by a callback that the form's service
// holds would never be let go.
class ConsentLoop : public std::enable_shared_from_this<ConsentLoop> {
 public:
  ConsentLoop(platform::Engine& engine, platform::Ref<GDPRScript> starter)
      : engine_(engine), starter_(std::move(starter)) {}

  void Update(const ads::ConsentRequestParameters& parameters) {
    Consent().Update(parameters,
                     Relay<FormResult>([self = shared_from_this()](FormResult e) { self->OnConsentInfoUpdated(e); }));
  }

  void OnConsentInfoUpdated(FormResult error) {
    if (error) {
      platform::Log::Error(error->ToString());
      return;
    }
    if (Consent().IsConsentFormAvailable()) LoadConsentForm();
  }

  void LoadConsentForm() {
    Consent().LoadConsentForm(Relay<FormPtr, FormResult>(
        [self = shared_from_this()](FormPtr form, FormResult e) { self->OnLoadConsentForm(form, e); }));
  }

  void OnLoadConsentForm(FormPtr form, FormResult error) {
    if (error) {
      platform::Log::Error(error->ToString());
      return;
    }
    if (GDPRScript* script = starter_.TryGet()) script->_consentForm = form;
    // A service that answers with neither form nor error has nothing to show.
    if (!form) return;
    if (Consent().GetConsentStatus() != ads::ConsentStatus::Required) return;
    form->Show(Relay<FormResult>([self = shared_from_this()](FormResult e) { self->OnShowForm(e); }));
  }

  void OnShowForm(FormResult error) {
    if (error) {
      platform::Log::Error(error->ToString());
      return;
    }
    // The new form replaces the stored one and shows only while consent is still required.
    LoadConsentForm();
  }

 private:
  template <class... Args, class F>
  std::function<void(Args...)> Relay(F handler) {
    return MainThreadRelay(engine_, life_).Wrap<Args...>(std::move(handler));
  }
  ads::ConsentService& Consent() const { return engine_.Service<ads::ConsentService>(); }

  platform::Engine& engine_;
  platform::Ref<GDPRScript> starter_;
  // The loop lives while a callback holds it, so its work is never dropped.
  std::shared_ptr<platform::Liveness> life_ = std::make_shared<platform::Liveness>();
};

void GDPRScript::Awake() {
  if (!inst) inst = this;
}

void GDPRScript::Start() {
  ads::ConsentRequestParameters parameters;
  parameters.debugSettings.debugGeography = ads::DebugGeography::EEA;
  parameters.debugSettings.testDeviceHashedIds = {CurrentAdIdentifiers().consentTestDeviceId};
  parameters.tagForUnderAgeOfConsent = false;
  Loop().Update(parameters);
}

ConsentLoop& GDPRScript::Loop() {
  if (!loop_) loop_ = std::make_shared<ConsentLoop>(engine(), platform::Ref<GDPRScript>(this));
  return *loop_;
}

void GDPRScript::OnConsentInfoUpdated(FormResult error) { Loop().OnConsentInfoUpdated(error); }
void GDPRScript::LoadConsentForm() { Loop().LoadConsentForm(); }
void GDPRScript::OnLoadConsentForm(FormPtr form, FormResult error) { Loop().OnLoadConsentForm(form, error); }
void GDPRScript::OnShowForm(FormResult error) { Loop().OnShowForm(error); }

void GDPRScript::Describe(platform::Fields<GDPRScript>& f) { f.call("LoadConsentForm", &GDPRScript::LoadConsentForm); }

FARM_REGISTER_TYPE(GDPRScript);

}  // namespace game
