#include "game/ads/gdpr_script.h"

#include "game/ads/ad_settings.h"
#include "game/ads/main_thread_relay.h"

namespace game {

namespace ads = platform::ads;
using FormResult = std::optional<ads::FormError>;

void GDPRScript::Awake() {
  if (!inst) inst = this;
}

void GDPRScript::Start() {
  ads::ConsentRequestParameters parameters;
  parameters.debugSettings.debugGeography = ads::DebugGeography::EEA;
  parameters.debugSettings.testDeviceHashedIds = {CurrentAdIdentifiers().consentTestDeviceId};
  parameters.tagForUnderAgeOfConsent = false;
  const MainThreadRelay relay(*this);
  Consent().Update(parameters, relay.Wrap<FormResult>([this](FormResult error) { OnConsentInfoUpdated(error); }));
}

void GDPRScript::OnConsentInfoUpdated(FormResult error) {
  if (error) {
    platform::Log::Error(error->ToString());
    return;
  }
  if (Consent().IsConsentFormAvailable()) LoadConsentForm();
}

void GDPRScript::LoadConsentForm() {
  const MainThreadRelay relay(*this);
  Consent().LoadConsentForm(relay.Wrap<std::shared_ptr<ads::ConsentForm>, FormResult>(
      [this](std::shared_ptr<ads::ConsentForm> form, FormResult error) { OnLoadConsentForm(form, error); }));
}

void GDPRScript::OnLoadConsentForm(std::shared_ptr<ads::ConsentForm> form, FormResult error) {
  if (error) {
    platform::Log::Error(error->ToString());
    return;
  }
  _consentForm = std::move(form);
  // A service that answers with neither form nor error has nothing to show.
  if (!_consentForm) return;
  if (Consent().GetConsentStatus() != ads::ConsentStatus::Required) return;
  const MainThreadRelay relay(*this);
  _consentForm->Show(relay.Wrap<FormResult>([this](FormResult showError) { OnShowForm(showError); }));
}

void GDPRScript::OnShowForm(FormResult error) {
  if (error) {
    platform::Log::Error(error->ToString());
    return;
  }
  // The new form replaces the stored one and shows only while consent is still required.
  LoadConsentForm();
}

ads::ConsentService& GDPRScript::Consent() const { return engine().Service<ads::ConsentService>(); }

void GDPRScript::Describe(platform::Fields<GDPRScript>& f) { f.call("LoadConsentForm", &GDPRScript::LoadConsentForm); }

FARM_REGISTER_TYPE(GDPRScript);

}  // namespace game
