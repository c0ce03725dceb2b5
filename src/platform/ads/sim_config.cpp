/*
 * Builds one AdSimConfig value from the flat "ads.sim." settings. Each group has its own reader,
 * which starts from a default-constructed struct and passes that struct's current member as the
 * fallback. The defaults therefore live in one place, the member initialisers in the header.
 * FromSettings joins the groups and adds the two screen timings; SetAllThreads then changes such a
 * value in place. No state is kept between calls and no lock is taken here.
 */
#include "platform/ads/sim_config.h"

#include <algorithm>

#include "platform/settings/settings.h"

namespace platform::ads {

namespace {

// What the simulation accepts; a value outside is an error line naming the
// key, and the default stays.
constexpr double kMaxLatency = 3600.0;           // seconds
constexpr double kMaxPaidMicros = 1e12;          // far above any impression, well inside long long
constexpr double kMaxRewardAmount = 1e9;

// The one range check for durations, so the two screen timings obey the same bounds as the network
// latencies. With a fallback of 0.5, a setting of 4000 is refused and 0.5 is returned.
double Latency(const Settings& s, const std::string& key, double fallback) {
  return s.GetNumberIn(key, fallback, 0.0, kMaxLatency);
}

// The fallback is handed over as text and translated back, so a missing key returns it unchanged.
// Only the exact text "network" selects the network thread; other text means the main thread, even
// where the fallback is Network.
CallbackThread ReadThread(const Settings& s, const std::string& key, CallbackThread fallback) {
  const std::string value = s.GetString(key, fallback == CallbackThread::Main ? "main" : "network");
  return value == "network" ? CallbackThread::Network : CallbackThread::Main;
}

// The prefix comes without a closing dot, for instance "ads.sim.primary.banner", because each key
// here adds its own.
FormatBehaviour ReadFormat(const Settings& s, const std::string& prefix) {
  FormatBehaviour f;
  f.fill = s.GetBool(prefix + ".fill", f.fill);
  f.loadError = s.GetString(prefix + ".load_error", f.loadError);
  f.adWithError = s.GetBool(prefix + ".ad_with_error", f.adWithError);
  f.latency = Latency(s, prefix + ".latency", f.latency);
  f.showError = s.GetString(prefix + ".show_error", f.showError);
  return f;
}

// Matching is exact, and text that is none of the four names keeps the fallback.
ConsentStatus ReadStatus(const std::string& text, ConsentStatus fallback) {
  if (text == "unknown") return ConsentStatus::Unknown;
  if (text == "not_required") return ConsentStatus::NotRequired;
  if (text == "required") return ConsentStatus::Required;
  if (text == "obtained") return ConsentStatus::Obtained;
  return fallback;
}

PrimarySimConfig ReadPrimary(const Settings& s) {
  PrimarySimConfig p;
  const std::string k = "ads.sim.primary.";
  p.initLatency = Latency(s, k + "init_latency", p.initLatency);
  p.banner = ReadFormat(s, k + "banner");
  p.interstitial = ReadFormat(s, k + "interstitial");
  p.rewarded = ReadFormat(s, k + "rewarded");
  p.appOpen = ReadFormat(s, k + "app_open");
  p.noFillError = s.GetString(k + "no_fill_error", p.noFillError);
  // The number passes through a double without loss, since 1e12 is far below 2^53. A fraction is
  // cut off: 1000.9 becomes 1000.
  p.paidMicros = static_cast<long long>(
      s.GetNumberIn(k + "paid_micros", static_cast<double>(p.paidMicros), 0.0, kMaxPaidMicros));
  p.currency = s.GetString(k + "currency", p.currency);
  p.rewardType = s.GetString(k + "reward_type", p.rewardType);
  p.rewardAmount = s.GetNumberIn(k + "reward_amount", p.rewardAmount, 0.0, kMaxRewardAmount);
  p.initThread = ReadThread(s, k + "thread.init", p.initThread);
  p.loadThread = ReadThread(s, k + "thread.load", p.loadThread);
  p.eventThread = ReadThread(s, k + "thread.events", p.eventThread);
  p.appStateThread = ReadThread(s, k + "thread.app_state", p.appStateThread);
  p.consentThread = ReadThread(s, k + "thread.consent", p.consentThread);
  return p;
}

SecondarySimConfig ReadSecondary(const Settings& s) {
  SecondarySimConfig c;
  const std::string k = "ads.sim.secondary.";
  c.initLatency = Latency(s, k + "init_latency", c.initLatency);
  c.initError = s.GetString(k + "init_error", c.initError);
  c.loadLatency = Latency(s, k + "load_latency", c.loadLatency);
  c.loadError = s.GetString(k + "load_error", c.loadError);
  c.fill = s.GetBool(k + "fill", c.fill);
  c.showError = s.GetString(k + "show_error", c.showError);
  c.bannerLatency = Latency(s, k + "banner_latency", c.bannerLatency);
  c.bannerError = s.GetString(k + "banner_error", c.bannerError);
  c.initThread = ReadThread(s, k + "thread.init", c.initThread);
  c.loadThread = ReadThread(s, k + "thread.load", c.loadThread);
  c.showThread = ReadThread(s, k + "thread.show", c.showThread);
  c.bannerThread = ReadThread(s, k + "thread.banner", c.bannerThread);
  return c;
}

// No callback thread is read here. The consent service delivers through the primary network, so
// its thread is the "thread.consent" key of ReadPrimary.
ConsentSimConfig ReadConsent(const Settings& s) {
  ConsentSimConfig c;
  const std::string k = "ads.sim.consent.";
  c.status = ReadStatus(s.GetString(k + "status", ""), c.status);
  c.formAvailable = s.GetBool(k + "form_available", c.formAvailable);
  c.updateError = s.GetString(k + "update_error", c.updateError);
  c.loadError = s.GetString(k + "load_error", c.loadError);
  c.showError = s.GetString(k + "show_error", c.showError);
  c.latency = Latency(s, k + "latency", c.latency);
  return c;
}

}  // namespace

AdSimConfig AdSimConfig::FromSettings(const Settings& settings) {
  AdSimConfig c;
  c.primary = ReadPrimary(settings);
  c.secondary = ReadSecondary(settings);
  c.consent = ReadConsent(settings);
  c.autoCloseSeconds = Latency(settings, "ads.sim.auto_close_seconds", c.autoCloseSeconds);
  c.closeDelaySeconds = Latency(settings, "ads.sim.close_delay", c.closeDelaySeconds);
  return c;
}

// The consent service is covered through primary.consentThread. A new thread member must be added
// here by hand, or tests that switch all threads would miss it.
void AdSimConfig::SetAllThreads(CallbackThread thread) {
  primary.initThread = primary.loadThread = primary.eventThread = thread;
  primary.appStateThread = primary.consentThread = thread;
  secondary.initThread = secondary.loadThread = secondary.showThread = secondary.bannerThread = thread;
}

}  // namespace platform::ads
