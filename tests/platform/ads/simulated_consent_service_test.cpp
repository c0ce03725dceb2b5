// The simulated consent service: update, availability, form load, and a form
// that stays on screen until the player answers it.

#include <gtest/gtest.h>

#include "ad_sim_fixture.h"

namespace {

using namespace adtest;
using Strings = std::vector<std::string>;

class Consent : public AdSimFixture {
 protected:
  SimulatedConsentService& consent = sim.consent();
  Strings seen;

  // Returns after the answer has arrived: the step of 0.55 s outlasts the update's latency, so
  // callers can check the status and `seen` at once.
  void Update() {
    ConsentRequestParameters parameters;
    parameters.debugSettings.debugGeography = DebugGeography::EEA;
    parameters.debugSettings.testDeviceHashedIds = {"ABC"};
    consent.Update(parameters, [this](std::optional<FormError> e) { seen.push_back(e ? e->ToString() : "updated"); });
    StepSeconds(0.55);
  }
  // The callback writes to the local `form` by reference, which holds because it is delivered
  // during StepSeconds, before this returns. On a load error the result is null and the message is
  // added to `seen`.
  std::shared_ptr<ConsentForm> LoadForm() {
    std::shared_ptr<ConsentForm> form;
    consent.LoadConsentForm([&](std::shared_ptr<ConsentForm> f, std::optional<FormError> e) {
      form = f;
      if (e) seen.push_back(e->ToString());
    });
    StepSeconds(0.55);
    return form;
  }
};

// Setting the service's status in the configuration is not enough to change what it reports. Until
// Update has been answered the status is Unknown and no form is available.
TEST_F(Consent, UpdateSetsTheConfiguredStatusAndRecordsTheParameters) {
  Configure([](AdSimConfig& c) { c.consent.status = ConsentStatus::Required; });
  EXPECT_EQ(consent.GetConsentStatus(), ConsentStatus::Unknown);
  EXPECT_FALSE(consent.IsConsentFormAvailable());
  Update();
  EXPECT_EQ(seen, (Strings{"updated"}));
  EXPECT_EQ(consent.GetConsentStatus(), ConsentStatus::Required);
  EXPECT_TRUE(consent.IsConsentFormAvailable());
  EXPECT_EQ(sim.Calls(), (Strings{"consent.Update(geography: EEA, test devices: [ABC], under age: false)"}));
}

TEST_F(Consent, UpdateErrorLeavesTheStatusUnknown) {
  Configure([](AdSimConfig& c) { c.consent.updateError = "No connection."; });
  Update();
  EXPECT_EQ(seen, (Strings{"No connection."}));
  EXPECT_EQ(consent.GetConsentStatus(), ConsentStatus::Unknown);
}

TEST_F(Consent, AnsweredFormObtainsConsentAndClosingItLeavesConsentRequired) {
  Configure([](AdSimConfig& c) { c.consent.status = ConsentStatus::Required; });
  Update();
  // Close comes first so that the second pass still starts from Required, and the change to
  // Obtained can be put down to the answer Consent.
  for (ConsentAnswer answer : {ConsentAnswer::Close, ConsentAnswer::Consent}) {
    auto form = LoadForm();
    ASSERT_TRUE(form);
    form->Show([this](std::optional<FormError> e) { seen.push_back(e ? e->ToString() : "dismissed"); });
    // Three seconds of frames with no answer show that the form does not go away by itself.
    StepSeconds(3.0);
    ASSERT_TRUE(sim.OpenConsentForm());
    EXPECT_EQ(sim.OpenConsentForm()->choices, (Strings{"Consent", "Do not consent", "Close"}));
    EXPECT_TRUE(sim.AnswerConsentForm(answer));
    // Lets the dismissal callback run before the next pass, so `seen` holds one "dismissed" for
    // each answer.
    Step();
    EXPECT_FALSE(sim.OpenConsentForm());
    EXPECT_EQ(consent.GetConsentStatus(),
              answer == ConsentAnswer::Close ? ConsentStatus::Required : ConsentStatus::Obtained);
  }
  EXPECT_EQ(seen, (Strings{"updated", "dismissed", "dismissed"}));
}

TEST_F(Consent, LoadAndShowErrorsComeBackThroughTheirCallbacks) {
  Update();
  // Loading still succeeds here, as a show error comes up only in Show. The load error is set
  // later, and Configure keeps the show error beside it.
  Configure([](AdSimConfig& c) { c.consent.showError = "Form could not be shown."; });
  auto form = LoadForm();
  ASSERT_TRUE(form);
  form->Show([this](std::optional<FormError> e) { seen.push_back(e ? e->ToString() : "dismissed"); });
  Step();
  Configure([](AdSimConfig& c) { c.consent.loadError = "Form unavailable."; });
  EXPECT_FALSE(LoadForm());
  EXPECT_EQ(seen, (Strings{"updated", "Form could not be shown.", "Form unavailable."}));
}

}  // namespace
