// The consent flow: update, form load, and the form shown while consent is required.

#include "game/ads/gdpr_script.h"

#include <gtest/gtest.h>

#include "ad_world.h"

namespace {

using namespace adtest;
using game::GDPRScript;

// Drives the consent component against the simulated consent service and judges it by three
// things: the order of the recorded calls, the log lines, and whether a form is open. A test sets
// up the simulation, spawns the component, steps the clock and may then answer the open form.
// Settings must be in place before the component is spawned, because its flow starts by itself.
// Recorded calls pile up until they are cleared, so a test clears them before an action it wants
// to see alone. The derived fixture runs the same flow with its scene unloaded part way.
class ConsentFlow : public AdWorld {
 protected:
  // Changes the status alone. Configure edits a copy of the current settings, so an error or a
  // missing form set up before this call stays in force.
  GDPRScript& Begin(ads::ConsentStatus status) {
    Configure([status](ads::AdSimConfig& c) { c.consent.status = status; });
    GDPRScript& script = Spawn<GDPRScript>("GDPR");
    StepSeconds(1.2);  // the update, then one form load
    return script;
  }
  Strings ConsentCalls() const { return CallsStartingWith("consent."); }
};

// Compared as a whole string, so a change to the geography, the test device list or the age flag
// fails the tests that expect this call.
const std::string kUpdate =
    "consent.Update(geography: EEA, test devices: [5F3A9C1E7B2D4068A1C3E5F7092B4D6E], under age: false)";

TEST_F(ConsentFlow, RequiredConsentLoadsAndShowsTheForm) {
  GDPRScript& script = Begin(ads::ConsentStatus::Required);
  EXPECT_EQ(ConsentCalls(), (Strings{kUpdate, "consent.LoadConsentForm", "consent.ConsentForm.Show"}));
  EXPECT_TRUE(sim.OpenConsentForm());
  EXPECT_TRUE(script._consentForm);
  // The log must be empty at every level: a flow that succeeds writes nothing.
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ConsentFlow, ConsentNotRequiredOrObtainedLoadsTheFormButNeverShowsIt) {
  for (ads::ConsentStatus status : {ads::ConsentStatus::NotRequired, ads::ConsentStatus::Obtained}) {
    // The component of the first pass is still in the scene during the second. Clearing removes
    // its recorded calls, and the exact list expected below then also shows that its finished flow
    // makes no further ones.
    sim.ClearCalls();
    GDPRScript& script = Begin(status);
    EXPECT_EQ(ConsentCalls(), (Strings{kUpdate, "consent.LoadConsentForm"}));
    EXPECT_TRUE(script._consentForm);
    EXPECT_FALSE(sim.OpenConsentForm());
  }
}

TEST_F(ConsentFlow, NoFormAvailableEndsTheFlowAfterTheUpdate) {
  Configure([](ads::AdSimConfig& c) { c.consent.formAvailable = false; });
  Begin(ads::ConsentStatus::Required);
  // Even with consent required, the flow does not ask for a form once the update has reported that
  // none is available.
  EXPECT_EQ(ConsentCalls(), (Strings{kUpdate}));
}

TEST_F(ConsentFlow, UpdateErrorIsLoggedAndNoFormIsLoaded) {
  Configure([](ads::AdSimConfig& c) { c.consent.updateError = "No internet connection."; });
  Begin(ads::ConsentStatus::Required);
  EXPECT_EQ(LogLines(), (Strings{"E No internet connection."}));
  EXPECT_EQ(ConsentCalls(), (Strings{kUpdate}));
}

TEST_F(ConsentFlow, LoadAndShowErrorsAreLoggedAndEndTheFlow) {
  Configure([](ads::AdSimConfig& c) { c.consent.showError = "Form could not be shown."; });
  Begin(ads::ConsentStatus::Required);
  // Time for a retry to show itself. A form that fails to show is not loaded again, unlike one the
  // user closes.
  StepSeconds(2.0);
  EXPECT_EQ(LogLines(), (Strings{"E Form could not be shown."}));
  EXPECT_EQ(ConsentCalls(), (Strings{kUpdate, "consent.LoadConsentForm", "consent.ConsentForm.Show"}));

  sim.ClearCalls();
  log.Clear();
  Configure([](ads::AdSimConfig& c) {
    // The show error has to go, so that the load error is the one fault left for the second run.
    c.consent.showError.clear();
    c.consent.loadError = "Form unavailable.";
  });
  Begin(ads::ConsentStatus::Required);
  EXPECT_EQ(LogLines(), (Strings{"E Form unavailable."}));
}

TEST_F(ConsentFlow, ClosedFormIsLoadedAgainAtOnceAndShownAgainOnlyWhileConsentIsRequired) {
  Begin(ads::ConsentStatus::Required);
  sim.ClearCalls();
  sim.AnswerConsentForm(ads::ConsentAnswer::Close);
  // Closing leaves consent required, so within this second the form is both loaded and shown once
  // more.
  StepSeconds(1.0);
  EXPECT_EQ(ConsentCalls(), (Strings{"consent.LoadConsentForm", "consent.ConsentForm.Show"}));
  EXPECT_TRUE(sim.OpenConsentForm());

  sim.ClearCalls();
  // Refusing is an answer too: consent is no longer required, so the reload still happens but its
  // form stays hidden.
  sim.AnswerConsentForm(ads::ConsentAnswer::DoNotConsent);
  StepSeconds(1.0);
  EXPECT_EQ(ConsentCalls(), (Strings{"consent.LoadConsentForm"}));
  EXPECT_FALSE(sim.OpenConsentForm());
  // A loop that was still running would load again in this time; the count staying at one shows
  // that it has ended.
  StepSeconds(5.0);
  EXPECT_EQ(ConsentCalls().size(), 1u);
}

TEST_F(ConsentFlow, InstKeepsTheFirstComponentAndEachRunsItsOwnFlow) {
  GDPRScript& first = Spawn<GDPRScript>("GDPR 1");
  GDPRScript& second = Spawn<GDPRScript>("GDPR 2");
  StepSeconds(1.2);
  EXPECT_EQ(GDPRScript::inst.TryGet(), &first);
  EXPECT_EQ(CallsStartingWith("consent.Update").size(), 2u);
  EXPECT_TRUE(second._consentForm);
}

TEST_F(ConsentFlow, CallbacksOnTheNetworkThreadAreHandledOnTheMainThread) {
  Configure([](ads::AdSimConfig& c) { c.primary.consentThread = ads::CallbackThread::Network; });
  Begin(ads::ConsentStatus::Required);
  // Answers from the network thread are handled on the main thread a frame later, so the flow may
  // need a few frames more than the wait in Begin.
  StepSeconds(0.1);
  EXPECT_EQ(ConsentCalls(), (Strings{kUpdate, "consent.LoadConsentForm", "consent.ConsentForm.Show"}));
  EXPECT_TRUE(sim.CallsOffMainThread().empty());
}

// The splash screen that carries the component goes 3.8 s after the start,
// whatever the consent service is doing: the flow carries on without it.
class ConsentFlowAfterItsScene : public ConsentFlow {
 protected:
  void SetUp() override { engine.SetBuildList({"Splash", "MainMenu"}); }
  void LeaveTheScene() {
    platform::LoadScene("MainMenu");
    Step();
    // Proves that the component really went with its scene; otherwise the tests below would pass
    // without testing anything.
    ASSERT_FALSE(GDPRScript::inst);
  }
};

TEST_F(ConsentFlowAfterItsScene, AFormThatArrivesAfterTheSceneWentIsStillShown) {
  Configure([](ads::AdSimConfig& c) {
    c.consent.status = ads::ConsentStatus::Required;
    c.consent.latency = 3.0;  // a slow connection: the form comes at 6 s
  });
  Spawn<GDPRScript>("GDPR");
  // With a latency of 3 s the update is answered at 3.0 s, so the scene goes at 3.8 s while the
  // form load is under way. The check at about 6.3 s falls just after the form arrives.
  StepSeconds(3.8);
  LeaveTheScene();
  StepSeconds(2.5);
  EXPECT_TRUE(sim.OpenConsentForm());
  EXPECT_EQ(ConsentCalls(), (Strings{kUpdate, "consent.LoadConsentForm", "consent.ConsentForm.Show"}));
  EXPECT_TRUE(Errors().empty());
}

// The same when the consent service answers on a thread of its own: the
// loop's steps still come to the main thread, with nobody left in the scene.
TEST_F(ConsentFlowAfterItsScene, AFormArrivingOnTheNetworksThreadAfterTheSceneWentIsStillShown) {
  Configure([](ads::AdSimConfig& c) {
    c.consent.status = ads::ConsentStatus::Required;
    c.consent.latency = 3.0;
    c.primary.consentThread = ads::CallbackThread::Network;
  });
  Spawn<GDPRScript>("GDPR");
  StepSeconds(3.8);
  LeaveTheScene();
  StepSeconds(2.5);
  EXPECT_TRUE(sim.OpenConsentForm());
  EXPECT_TRUE(sim.CallsOffMainThread().empty());
  sim.AnswerConsentForm(ads::ConsentAnswer::Consent);
  // Longer than the 3 s latency, so the reload that follows the answer has finished and its form
  // has been held back.
  StepSeconds(4.0);
  EXPECT_EQ(ConsentCalls(),
            (Strings{kUpdate, "consent.LoadConsentForm", "consent.ConsentForm.Show", "consent.LoadConsentForm"}));
}

TEST_F(ConsentFlowAfterItsScene, AFormClosedAfterTheSceneWentIsLoadedAgainUntilConsentIsGiven) {
  Begin(ads::ConsentStatus::Required);
  ASSERT_TRUE(sim.OpenConsentForm());
  LeaveTheScene();
  sim.ClearCalls();
  sim.AnswerConsentForm(ads::ConsentAnswer::Close);  // consent still required: shown again
  StepSeconds(1.0);
  EXPECT_EQ(ConsentCalls(), (Strings{"consent.LoadConsentForm", "consent.ConsentForm.Show"}));
  ASSERT_TRUE(sim.OpenConsentForm());
  sim.ClearCalls();
  sim.AnswerConsentForm(ads::ConsentAnswer::Consent);  // the loop ends at the next load
  StepSeconds(5.0);
  EXPECT_EQ(ConsentCalls(), (Strings{"consent.LoadConsentForm"}));
  EXPECT_FALSE(sim.OpenConsentForm());
}

TEST_F(ConsentFlowAfterItsScene, ErrorsAfterTheSceneWentAreStillLoggedAndEndTheFlow) {
  Begin(ads::ConsentStatus::Required);
  LeaveTheScene();
  // Set after the first form is already open, so the first load succeeds and the reload started by
  // closing the form is the one that fails.
  Configure([](ads::AdSimConfig& c) { c.consent.loadError = "Form unavailable."; });
  sim.AnswerConsentForm(ads::ConsentAnswer::Close);
  StepSeconds(2.0);
  EXPECT_EQ(LogLines(), (Strings{"E Form unavailable."}));
  EXPECT_FALSE(sim.OpenConsentForm());
}

}  // namespace
