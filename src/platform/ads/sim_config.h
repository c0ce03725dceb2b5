#pragma once
// How the simulated ad networks behave. Read from the settings once, when
// the simulation is made; tests may replace it at any time with SetConfig.
//
// Keys (all optional; the default follows each):
//   ads.sim.primary.init_latency            0.5    seconds until initialisation completes
//   ads.sim.primary.<format>.fill           true   format: banner, interstitial, rewarded, app_open
//   ads.sim.primary.<format>.load_error     ""     non-empty: every load fails with this text
//   ads.sim.primary.<format>.ad_with_error  false  a failed load still hands over an ad object
//   ads.sim.primary.<format>.latency        1.0    seconds from load request to callback
//   ads.sim.primary.<format>.show_error     ""     non-empty: showing fails to open with this text
//   ads.sim.primary.no_fill_error           "No fill."
//   ads.sim.primary.paid_micros             1000   value of each impression, in millionths
//   ads.sim.primary.currency                "USD"
//   ads.sim.primary.reward_type / reward_amount   "coins" / 10
//   ads.sim.primary.thread.<kind>           kind: init ("network"), load, events, app_state, consent ("main")
//   ads.sim.secondary.init_latency 0.5, init_error "", load_latency 1.0, load_error "", fill true,
//   ads.sim.secondary.show_error "", banner_latency 1.0, banner_error ""
//   ads.sim.secondary.thread.<kind>         kind: init, load, show, banner ("main")
//   ads.sim.consent.status                  "not_required" (or "required", "obtained", "unknown")
//   ads.sim.consent.form_available          true
//   ads.sim.consent.update_error / load_error / show_error   ""
//   ads.sim.consent.latency                 0.5
//   ads.sim.auto_close_seconds              0      >0: an open full-screen ad closes itself
//   ads.sim.close_delay                     3      seconds before a full-screen ad's close control works
// Latencies, auto_close_seconds and close_delay lie in 0 to 3600, paid_micros in 0 to 1e12,
// reward_amount in 0 to 1e9; a value outside is an error line and the default
// stays. A thread is "main" or "network". Latencies count unscaled game seconds: a
// network keeps loading while the game is paused at a time scale of 0.001.

#include <string>

#include "platform/ads/ad_types.h"
#include "platform/ads/consent_service.h"

namespace platform {
class Settings;
}

namespace platform::ads {

struct FormatBehaviour {
  bool fill = true;
  std::string loadError;
  bool adWithError = false;
  double latency = 1.0;
  std::string showError;
};

struct PrimarySimConfig {
  double initLatency = 0.5;
  FormatBehaviour banner, interstitial, rewarded, appOpen;
  std::string noFillError = "No fill.";
  long long paidMicros = 1000;
  std::string currency = "USD";
  std::string rewardType = "coins";
  double rewardAmount = 10.0;
  // The primary network reports the end of its initialisation off the main
  // thread, as real ones are known to.
  CallbackThread initThread = CallbackThread::Network;
  CallbackThread loadThread = CallbackThread::Main;
  CallbackThread eventThread = CallbackThread::Main;
  CallbackThread appStateThread = CallbackThread::Main;
  CallbackThread consentThread = CallbackThread::Main;
};

struct SecondarySimConfig {
  double initLatency = 0.5;
  std::string initError;
  double loadLatency = 1.0;
  std::string loadError;
  bool fill = true;
  std::string showError;
  double bannerLatency = 1.0;
  std::string bannerError;
  CallbackThread initThread = CallbackThread::Main;
  CallbackThread loadThread = CallbackThread::Main;
  CallbackThread showThread = CallbackThread::Main;
  CallbackThread bannerThread = CallbackThread::Main;
};

struct ConsentSimConfig {
  ConsentStatus status = ConsentStatus::NotRequired;
  bool formAvailable = true;
  std::string updateError;
  std::string loadError;
  std::string showError;
  double latency = 0.5;
};

struct AdSimConfig {
  PrimarySimConfig primary;
  SecondarySimConfig secondary;
  ConsentSimConfig consent;
  double autoCloseSeconds = 0.0;
  double closeDelaySeconds = 3.0;

  static AdSimConfig FromSettings(const Settings& settings);
  // Every callback kind of both networks on one thread.
  void SetAllThreads(CallbackThread thread);
};

}  // namespace platform::ads
