/*
 * Plays out a consent flow without a real provider: each request is recorded, its outcome is
 * settled from the configuration, and the reply is queued on the shared core for the primary
 * network's consent thread. An update must have succeeded before a form can be loaded; a loaded
 * form puts itself on screen through ShowForm, and Answer takes it down and queues the dismissal.
 * All state sits under the core's one mutex, which callbacks into the game run without, so they
 * may call straight back in.
 */
#include "platform/ads/simulated_consent_service.h"

#include "platform/core/shown_text.h"

namespace platform::ads {

namespace {

const char* GeographyName(DebugGeography geography) {
  switch (geography) {
    case DebugGeography::Disabled:
      return "disabled";
    case DebugGeography::EEA:
      return "EEA";
    case DebugGeography::NotEEA:
      return "not EEA";
  }
  return "?";
}

class SimConsentForm final : public ConsentForm {
 public:
  // The form shares ownership of the service, so Show still has a live service however long the
  // game keeps the form.
  explicit SimConsentForm(std::shared_ptr<SimulatedConsentService> service) : service_(std::move(service)) {}
  void Show(std::function<void(std::optional<FormError>)> onDismissed) override {
    service_->ShowForm(std::move(onDismissed));
  }

 private:
  std::shared_ptr<SimulatedConsentService> service_;
};

// Empty text means no failure. The code tells the failing step apart: 1 update, 2 load, 3 no form
// available, 4 show, 5 form already open.
std::optional<FormError> ErrorOf(const std::string& text, int code) {
  if (text.empty()) return std::nullopt;
  return FormError{code, text};
}

}  // namespace

SimulatedConsentService::SimulatedConsentService(std::shared_ptr<SimCore> core) : core_(std::move(core)) {}

void SimulatedConsentService::Update(const ConsentRequestParameters& parameters,
                                     std::function<void(std::optional<FormError>)> onUpdated) {
  std::lock_guard lock(core_->mutex);
  std::string devices;
  // The comma goes before each id except the first: "a" then "b" gives "a", then "a,b".
  for (const std::string& id : parameters.debugSettings.testDeviceHashedIds)
    devices += (devices.empty() ? "" : ",") + id;
  core_->Record(std::string("consent.Update(geography: ") + GeographyName(parameters.debugSettings.debugGeography) +
                ", test devices: [" + devices +
                "], under age: " + (parameters.tagForUnderAgeOfConsent ? "true" : "false") + ")");
  last_parameters_ = parameters;
  const ConsentSimConfig& c = core_->config.consent;
  // Error and status are copied now, so a configuration replaced during the latency does not alter
  // a request already under way.
  const std::optional<FormError> error = ErrorOf(c.updateError, 1);
  const ConsentStatus status = c.status;
  SimCore* core = core_.get();
  core_->Schedule(SimNetwork::Primary, core_->config.primary.consentThread, c.latency,
                  [this, core, error, status, onUpdated = std::move(onUpdated)] {
                    // A failed update leaves the earlier status and availability as they were.
                    if (!error) {
                      // This lock ends with the block, before onUpdated runs; the mutex is not
                      // recursive, so a callback asking for the status would otherwise deadlock.
                      std::lock_guard inner(core->mutex);
                      updated_ = true;
                      status_ = status;
                    }
                    if (onUpdated) onUpdated(error);
                  });
}

bool SimulatedConsentService::IsConsentFormAvailable() const {
  std::lock_guard lock(core_->mutex);
  return updated_ && core_->config.consent.formAvailable;
}

ConsentStatus SimulatedConsentService::GetConsentStatus() const {
  std::lock_guard lock(core_->mutex);
  return status_;
}

void SimulatedConsentService::LoadConsentForm(
    std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> onLoaded) {
  std::lock_guard lock(core_->mutex);
  core_->Record("consent.LoadConsentForm");
  const ConsentSimConfig& c = core_->config.consent;
  std::optional<FormError> error = ErrorOf(c.loadError, 2);
  // Availability is judged at the call, not at delivery: loading before the update's callback has
  // run yields error 3 even if the update finishes first. A configured load error takes
  // precedence.
  if (!error && !(updated_ && c.formAvailable)) error = FormError{3, "No consent form is available."};
  // The queued callback holds no ownership; if the service is gone by then, onLoaded is never
  // called.
  std::weak_ptr<SimulatedConsentService> self = weak_from_this();
  core_->Schedule(SimNetwork::Primary, core_->config.primary.consentThread, c.latency,
                  [self, error, onLoaded = std::move(onLoaded)] {
                    auto service = self.lock();
                    if (!service || !onLoaded) return;
                    if (error) {
                      onLoaded(nullptr, error);
                    } else {
                      onLoaded(std::make_shared<SimConsentForm>(service), std::nullopt);
                    }
                  });
}

void SimulatedConsentService::ShowForm(std::function<void(std::optional<FormError>)> onDismissed) {
  std::lock_guard lock(core_->mutex);
  core_->Record("consent.ConsentForm.Show");
  std::optional<FormError> error = ErrorOf(core_->config.consent.showError, 4);
  if (!error && form_open_) error = FormError{5, "A consent form is already on screen."};
  if (error) {
    // Even with zero delay the failure arrives no earlier than the next frame, never from inside
    // Show.
    core_->Schedule(SimNetwork::Primary, core_->config.primary.consentThread, 0.0,
                    [error, onDismissed = std::move(onDismissed)] {
                      if (onDismissed) onDismissed(error);
                    });
    return;
  }
  form_open_ = true;
  // Kept until Answer. It may be empty, which is why form_open_ separately tells whether a form is
  // showing.
  open_form_ = std::move(onDismissed);
}

std::optional<ConsentFormOnScreen> SimulatedConsentService::OpenForm() const {
  std::lock_guard lock(core_->mutex);
  if (!form_open_) return std::nullopt;
  return ConsentFormOnScreen{{N_("Consent"), N_("Do not consent"), N_("Close")}};
}

bool SimulatedConsentService::Answer(ConsentAnswer answer) {
  std::lock_guard lock(core_->mutex);
  if (!form_open_) return false;
  // Flag and status change at once, while the dismissal callback waits for a later frame, so a
  // second answer in between returns false.
  form_open_ = false;
  // Either answer is a choice the player made; closing makes none.
  if (answer != ConsentAnswer::Close) status_ = ConsentStatus::Obtained;
  core_->Schedule(SimNetwork::Primary, core_->config.primary.consentThread, 0.0, [onDismissed = std::move(open_form_)] {
    if (onDismissed) onDismissed(std::nullopt);
  });
  // A moved-from std::function has an unspecified value, so it is cleared explicitly.
  open_form_ = nullptr;
  return true;
}

std::optional<ConsentRequestParameters> SimulatedConsentService::lastParameters() const {
  std::lock_guard lock(core_->mutex);
  return last_parameters_;
}

}  // namespace platform::ads
