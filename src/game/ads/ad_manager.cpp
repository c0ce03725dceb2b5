/*
 * Runs two ad networks behind one component that outlives scene loads: start-up, banner slots, and
 * the loading and showing of full-screen ads. Start begins the primary network at once and
 * schedules the secondary; the primary's completion callback hands a job to the main thread, which
 * creates the banners and requests the first ads. Network reports reach their handlers through
 * MainThreadRelay, so the ad pointers, slots and flag they share with the show calls need no lock.
 * A delivered full-screen ad is held until a later load or delivery of its kind releases it.
 */
#include "game/ads/ad_manager.h"

#include <charconv>

#include "game/ads/ad_settings.h"
#include "game/ads/main_thread_relay.h"
#include "game/shared/saved_keys.h"
#include "platform/core/portable.h"
#include "platform/store/key_value_store.h"

namespace game {

namespace ads = platform::ads;
using platform::Log;

namespace {

constexpr float kSecondaryStartDelay = 3.0f;  // InIt after the first frame
constexpr float kSecondaryLoadDelay = 3.0f;   // LoadAds after the secondary initialised
constexpr float kBannerRetryDelay = 3.0f;     // LoadBanner again after a banner error
constexpr const char* kShowCompleteRule = "-----------------------------";

// Empty when there is no error value. A load that delivers neither an ad nor an error therefore
// logs its failure line with nothing after the colon.
std::string ErrorText(const std::optional<ads::AdError>& error) { return error ? error->ToString() : std::string(); }

std::string ResponseText(const ads::FullScreenAd& ad) {
  const std::optional<ads::ResponseInfo> info = ad.GetResponseInfo();
  return info ? info->ToString() : std::string();
}

// The shortest text that reads back as the same number ("10", "2.5").
std::string NumberText(double value) {
  // The shortest form of a double needs at most 24 characters, as in -2.2250738585072014e-308, so
  // 32 bytes leave room. The string's length comes from the returned end pointer, not from a
  // terminator.
  char buffer[32];
  auto result = platform::portable::ToChars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Gives an ad's resources back to the network and lets go of it. Dropping an
// ad without Destroy leaks what the network holds for it; that includes an
// ad that came with a load error, which is never kept.
template <class Ad>
void Release(std::shared_ptr<Ad>& ad) {
  // Load paths call this without checking first, so a null or already released ad must be a no-op.
  // Destroy has to come before reset, because this pointer may be the last one to the ad.
  if (!ad) return;
  ad->Destroy();
  ad.reset();
}

// A slot is null until RequestBanner has run, which waits for the primary network to report back.
// A show call before that is dropped and not remembered: the banner is later created hidden and
// needs another call.
void Show(const ADManager::BannerSlot& slot) {
  if (slot) slot->Show();
}

void Hide(const ADManager::BannerSlot& slot) {
  if (slot) slot->Hide();
}

}  // namespace

// The secondary network's listeners. They carry each callback over to the
// main thread, where the service handles it (see MainThreadRelay).
class ADManager::SecondaryListener final : public ads::InitializationListener,
                                           public ads::LoadListener,
                                           public ads::ShowListener {
 public:
  // The owner is a plain pointer, so the listener does not own the service and may outlive it.
  explicit SecondaryListener(ADManager& owner) : owner_(&owner), relay_(owner) {}

  void OnInitializationComplete() override {
    relay_.Run([o = owner_] { o->OnInitializationComplete(); });
  }
  // The message arrives by reference and the handler may run a frame later, so the lambda takes
  // copies; a captured reference could dangle by then. The owner pointer is copied as well, so the
  // lambda does not go through the listener.
  void OnInitializationFailed(ads::InitializationError error, const std::string& message) override {
    relay_.Run([o = owner_, error, message] { o->OnInitializationFailed(error, message); });
  }
  void OnPlacementLoaded(const std::string& placementId) override {
    relay_.Run([o = owner_, placementId] { o->OnPlacementLoaded(placementId); });
  }
  void OnPlacementFailedToLoad(const std::string& placementId, ads::LoadError error,
                               const std::string& message) override {
    relay_.Run([o = owner_, placementId, error, message] { o->OnPlacementFailedToLoad(placementId, error, message); });
  }
  void OnShowFailure(const std::string& placementId, ads::ShowError error, const std::string& message) override {
    relay_.Run([o = owner_, placementId, error, message] { o->OnShowFailure(placementId, error, message); });
  }
  void OnShowStart(const std::string& placementId) override {
    relay_.Run([o = owner_, placementId] { o->OnShowStart(placementId); });
  }
  void OnShowClick(const std::string& placementId) override {
    relay_.Run([o = owner_, placementId] { o->OnShowClick(placementId); });
  }
  void OnShowComplete(const std::string& placementId, ads::ShowCompletionState state) override {
    relay_.Run([o = owner_, placementId, state] { o->OnShowComplete(placementId, state); });
  }

 private:
  ADManager* owner_;  // used only on the main thread, while it lives
  MainThreadRelay relay_;
};

// Fills the fields from the run's settings once, at construction. A later change to the settings
// does not reach them.
ADManager::ADManager() {
  const AdIdentifiers ids = CurrentAdIdentifiers();
  gameID = ids.gameID;
  bannerPlacement = ids.bannerPlacement;
  interstitialPlacement = ids.interstitialPlacement;
  rewardedVideoPlacement = ids.rewardedVideoPlacement;
  const std::span<const AdUnitSetting> units = AdUnitSettings();
  // Both lists follow the table in ad_settings.cpp, so index i means the same unit in each:
  // units[0].member is bannerSmartID and receives ids.units[0]. ReadAdIdentifiers adds one entry
  // per table row, which keeps the index in range.
  for (size_t i = 0; i < units.size(); ++i) this->*units[i].member = ids.units[i];
  TestADS = ids.testMode;
  request_keyword_ = ids.requestKeyword;
}

ADManager::~ADManager() = default;

// ---- registration and start-up ----------------------------------------------------------

ADManager& ADManager::Instance() {
  // A caller that asks before the service's own Awake has run gets it registered here. When Awake
  // then runs, it finds _instance already pointing at itself, so it neither registers again nor
  // destroys itself.
  if (!_instance) {
    platform::Engine& engine = platform::Engine::Current();
    ADManager* found = engine.FindObjectOfType<ADManager>();
    if (!found) throw platform::SceneDataError("no ADManager in the loaded scenes");
    _instance = found;
    engine.KeepAcrossSceneLoads(found->sceneObject());
  }
  return *_instance.TryGet();
}

void ADManager::Awake() {
  // The first component to arrive becomes the service. Both the keeping here and the destroying
  // below act on the whole scene object, so they affect whatever else sits on it.
  if (!_instance) {
    _instance = this;
    engine().KeepAcrossSceneLoads(sceneObject());
    return;
  }
  // A copy in a scene loaded later removes itself; the registered service
  // keeps its banners, ads and scheduled calls.
  if (_instance.TryGet() != this) platform::Destroy(sceneObject());
}

void ADManager::Start() {
  // A removed copy may still see its first frame before the end-of-frame
  // destroy; it must not start any network work.
  if (_instance.TryGet() != this) return;
  ads::PrimaryAdNetwork& primary = Primary();
  primary.SetPauseAppWhileFullScreenAdShown(true);
  // The configuration goes in before Initialize, so the child-directed tag is set before the
  // start-up job requests its first ads.
  ads::RequestConfiguration configuration;
  configuration.tagForChildDirectedTreatment = ads::TagForChildDirectedTreatment::True;
  primary.SetRequestConfiguration(configuration);
  // The network pointer and the life token are taken now, on the main thread, because the callback
  // may run on the network's thread, where calling Primary() or life_token() on a destroyed
  // component would fail.
  primary.Initialize([handOver = StartUpHandOver{this, life_token(), &primary}](
                         const ads::InitializationStatus& status) { HandleInitCompleteAction(handOver, status); });
  // Invoke goes by name, so the text must match the one given to f.call in Describe. The
  // secondary's loads go out about 6 s after this point at the earliest: 3 s until InIt, then 3 s
  // after the network reports that it is initialised.
  Invoke("InIt", kSecondaryStartDelay);
  const MainThreadRelay relay(*this);
  // OnDestroy needs the returned number to take the handler off again. The relay moves the state
  // change to the main thread before OnAppStateChanged reads appOpenAd.
  app_state_handler_ =
      primary.AddAppStateHandler(relay.Wrap<ads::AppState>([this](ads::AppState state) { OnAppStateChanged(state); }));
}

void ADManager::OnDestroy() {
  // Zero means that Start added no handler, as for a copy that Awake removed; there is then
  // nothing to take off. Clearing the number afterwards makes a repeated call do nothing.
  if (app_state_handler_ == 0) return;
  Primary().RemoveAppStateHandler(app_state_handler_);
  app_state_handler_ = 0;
}

// Being static, this reaches the service only through handOver.service, which must not be followed
// on this thread because the component may already be gone.
void ADManager::HandleInitCompleteAction(const StartUpHandOver& handOver, const ads::InitializationStatus& /*status*/) {
  // The status is not inspected: whatever it says, the slots are made and
  // the loads requested, on the main thread at the next frame.
  handOver.executor->RunOnMainThread([handOver] {
    // The check belongs inside the job, since the service may be destroyed between the network's
    // callback and the next frame. The token is shared and can still be read then, while
    // handOver.service would dangle.
    if (handOver.life->alive) handOver.service->RunStartUpJob();
  });
}

// The banners are created first. The three loads after them only send requests; their ads arrive
// later through the matching handlers, in whatever order the network delivers them.
void ADManager::RunStartUpJob() {
  RequestBanner();
  LoadInterstitialAd();
  LoadRewardedAd();
  LoadAppOpenAd();
}

// The listener passed here receives the result: success schedules LoadAds, failure ends the
// secondary's start-up.
void ADManager::InIt() { Secondary().Initialize(gameID, TestADS, Listener()); }

void ADManager::OnInitializationComplete() { Invoke("LoadAds", kSecondaryLoadDelay); }

void ADManager::OnInitializationFailed(ads::InitializationError /*error*/, const std::string& /*message*/) {
  // Silent, without a retry: the secondary placements stay unrequested this run.
}

// LoadInterstitial and LoadRewarded are the secondary network's loads. The similarly named
// LoadInterstitialAd and LoadRewardedAd belong to the primary.
void ADManager::LoadAds() {
  LoadBanner();
  LoadInterstitial();
  LoadRewarded();
}

void ADManager::OnAppStateChanged(ads::AppState state) {
  Log::Info(std::string("App State changed to : ") + ads::AppStateName(state));
  // The pointer test only asks whether an ad is held; ShowAppOpenAd then asks whether it can be
  // shown.
  if (state == ads::AppState::Foreground && appOpenAd) ShowAppOpenAd();
}

// ---- banner slots -------------------------------------------------------------------------

void ADManager::RequestBanner() {
  // Member pointers let one loop fill all nine slots: field says where the view goes, unit which
  // id to read. The table can be static because it refers to no particular instance, and the ids
  // are read when the loop runs, so values changed since construction are used.
  struct Slot {
    BannerSlot ADManager::*field;
    const std::string ADManager::*unit;
    ads::AdSize size;
    ads::AdPosition position;
  };
  // Creation order.
  static const Slot kSlots[] = {
      {&ADManager::bannerSmartTop, &ADManager::bannerSmartID, ads::kStandardBanner, ads::AdPosition::Top},
      {&ADManager::bannerBottomLeftSmall, &ADManager::bannerBottomLeftSmallAU, ads::kStandardBanner,
       ads::AdPosition::BottomLeft},
      {&ADManager::bannerBottomRightSmall, &ADManager::bannerBottomRightSmallAU, ads::kStandardBanner,
       ads::AdPosition::BottomRight},
      {&ADManager::bannerTopLeftSmall, &ADManager::bannerTopLeftSmallAU, ads::kStandardBanner,
       ads::AdPosition::TopLeft},
      {&ADManager::bannerTopRightSmall, &ADManager::bannerTopRightSmallAU, ads::kStandardBanner,
       ads::AdPosition::TopRight},
      {&ADManager::bannerBottomLeftLarge, &ADManager::bannerBottomLeftLargeAU, ads::kMediumRectangle,
       ads::AdPosition::BottomLeft},
      {&ADManager::bannerBottomRightLarge, &ADManager::bannerBottomRightLargeAU, ads::kMediumRectangle,
       ads::AdPosition::BottomRight},
      {&ADManager::bannerTopLeftLarge, &ADManager::bannerTopLeftLargeAU, ads::kMediumRectangle,
       ads::AdPosition::TopLeft},
      {&ADManager::bannerTopRightLarge, &ADManager::bannerTopRightLargeAU, ads::kMediumRectangle,
       ads::AdPosition::TopRight},
  };
  ads::PrimaryAdNetwork& primary = Primary();
  for (const Slot& slot : kSlots) {
    BannerSlot& view = this->*slot.field;
    view = primary.CreateBannerView(this->*slot.unit, slot.size, slot.position);
    // The load starts before the view is hidden, so a slot is already filling while it waits for
    // its show call.
    view->LoadAd(ads::AdRequest{});
    // A new view may show itself before it is asked to.
    view->Hide();
  }
}

// The slots are independent. Showing one does not hide another, even where a small and a large
// banner share a corner such as BottomLeft; the caller has to hide the first.
void ADManager::ShowSmartTopBanner() { Show(bannerSmartTop); }
void ADManager::HideSmartTopBanner() { Hide(bannerSmartTop); }
void ADManager::ShowBannerBottomLeftSmall() { Show(bannerBottomLeftSmall); }
void ADManager::HideBannerBottomLeftSmall() { Hide(bannerBottomLeftSmall); }
void ADManager::ShowBannerBottomRightSmall() { Show(bannerBottomRightSmall); }
void ADManager::HideBannerBottomRightSmall() { Hide(bannerBottomRightSmall); }
void ADManager::ShowBannerTopLeftSmall() { Show(bannerTopLeftSmall); }
void ADManager::HideBannerTopLeftSmall() { Hide(bannerTopLeftSmall); }
void ADManager::ShowBannerTopRightSmall() { Show(bannerTopRightSmall); }
void ADManager::HideBannerTopRightSmall() { Hide(bannerTopRightSmall); }
void ADManager::ShowBannerBottomLeftLarge() { Show(bannerBottomLeftLarge); }
void ADManager::HideBannerBottomLeftLarge() { Hide(bannerBottomLeftLarge); }
void ADManager::ShowBannerBottomRightLarge() { Show(bannerBottomRightLarge); }
void ADManager::HideBannerBottomRightLarge() { Hide(bannerBottomRightLarge); }
void ADManager::ShowBannerTopLeftLarge() { Show(bannerTopLeftLarge); }
void ADManager::HideBannerTopLeftLarge() { Hide(bannerTopLeftLarge); }
void ADManager::ShowBannerTopRightLarge() { Show(bannerTopRightLarge); }
void ADManager::HideBannerTopRightLarge() { Hide(bannerTopRightLarge); }

// The slots are listed by hand, so a new one has to be added here as well as to the table in
// RequestBanner. The secondary network's banner is not touched.
void ADManager::HideAllBanner() {
  Hide(bannerSmartTop);
  Hide(bannerTopLeftLarge);
  Hide(bannerTopRightLarge);
  Hide(bannerBottomRightLarge);
  Hide(bannerBottomLeftLarge);
  Hide(bannerTopLeftSmall);
  Hide(bannerTopRightSmall);
  Hide(bannerBottomRightSmall);
  Hide(bannerBottomLeftSmall);
}

// Runs from LoadAds and again after each banner error. The options are built afresh each time
// because they are moved into the call.
void ADManager::LoadBanner() {
  const MainThreadRelay relay(*this);
  ads::BannerLoadOptions options;
  options.loadCallback = relay.Wrap<>([this] { OnBannerLoaded(); });
  options.errorCallback =
      relay.Wrap<const std::string&>([this](const std::string& message) { OnBannerError(message); });
  Secondary().SetBannerPosition(ads::BannerPosition::TopCenter);
  Secondary().LoadBanner(bannerPlacement, std::move(options));
}

void ADManager::OnBannerLoaded() {
  // Loaded and kept; nothing in the game displays the secondary banner.
}

void ADManager::OnBannerError(const std::string& message) {
  Log::Info("Banner Error: " + message);
  // There is no upper limit: while the network keeps failing, a new attempt follows 3 s after each
  // error.
  Invoke("LoadBanner", kBannerRetryDelay);
}

// ---- primary full-screen ads ------------------------------------------------------------------

ads::AdRequest ADManager::KeywordRequest() const {
  // Shared by the primary's interstitial and rewarded loads. The banner and app-open loads send an
  // empty request instead.
  ads::AdRequest request;
  request.keywords.insert(request_keyword_);
  return request;
}

void ADManager::LoadInterstitialAd() {
  // The old ad is given back before the new one is requested, so nothing is held until delivery. A
  // show call in that gap requests another: load A is out, ShowPlazaInterstitial starts load B, A
  // arrives and is held, then B arrives and replaces it.
  Release(interstitialAd);
  Log::Info("Loading the interstitial ad.");
  const MainThreadRelay relay(*this);
  Primary().LoadInterstitialAd(interstitialID, KeywordRequest(),
                               relay.Wrap<std::shared_ptr<ads::InterstitialAd>, std::optional<ads::AdError>>(
                                   [this](std::shared_ptr<ads::InterstitialAd> ad, std::optional<ads::AdError> error) {
                                     OnInterstitialLoaded(std::move(ad), std::move(error));
                                   }));
}

void ADManager::OnInterstitialLoaded(std::shared_ptr<ads::InterstitialAd> ad, std::optional<ads::AdError> error) {
  // Either sign counts as failure. The held interstitialAd is left alone, so one failed load does
  // not cost an ad that another load has delivered. No retry is scheduled; the next load request
  // is the next attempt.
  if (error || !ad) {
    Log::Error("interstitial ad failed to load an ad with error : " + ErrorText(error));
    Release(ad);
    return;
  }
  Log::Info("Interstitial ad loaded with response : " + ResponseText(*ad));
  // Two loads may be in flight; the later delivery replaces the earlier ad,
  // which is given back rather than dropped.
  Release(interstitialAd);
  interstitialAd = std::move(ad);
}

void ADManager::ShowPlazaInterstitial() {
  // A non-zero saved value returns before the load below as well, so this call neither shows nor
  // requests an ad.
  if (platform::store::GetInt(keys::kRemoveAD) != 0) return;
  if (interstitialAd && interstitialAd->CanShowAd()) {
    // The shown ad stays in interstitialAd. If it cannot be shown again, the next call falls
    // through to the load, which gives it back and asks for a new one.
    interstitialAd->Show();
    return;
  }
  // This call shows nothing. The requested ad is only held on arrival and needs another call to
  // appear.
  LoadInterstitialAd();
}

void ADManager::LoadRewardedAd() {
  // As with the interstitial, nothing is held from here until delivery, so
  // isRewardedVideoAvailable rests on the secondary's flag alone in the meantime.
  Release(rewardedAd);
  Log::Info("Loading the rewarded ad.");
  const MainThreadRelay relay(*this);
  Primary().LoadRewardedAd(rewardedVideoID, KeywordRequest(),
                           relay.Wrap<std::shared_ptr<ads::RewardedAd>, std::optional<ads::AdError>>(
                               [this](std::shared_ptr<ads::RewardedAd> ad, std::optional<ads::AdError> error) {
                                 OnRewardedLoaded(std::move(ad), std::move(error));
                               }));
}

void ADManager::OnRewardedLoaded(std::shared_ptr<ads::RewardedAd> ad, std::optional<ads::AdError> error) {
  if (error || !ad) {
    Log::Error("Rewarded ad failed to load an ad with error : " + ErrorText(error));
    Release(ad);
    return;
  }
  Log::Info("Rewarded ad loaded with response : " + ResponseText(*ad));
  // Covers two loads in flight: the ad delivered first is destroyed before the pointer is
  // overwritten.
  Release(rewardedAd);
  rewardedAd = std::move(ad);
}

void ADManager::ShowPlazaRewardedVideo() {
  if (rewardedAd && rewardedAd->CanShowAd()) {
    const MainThreadRelay relay(*this);
    // Watching to the end earns nothing in the game; the reward is only logged.
    rewardedAd->Show(relay.Wrap<const ads::Reward&>([](const ads::Reward& reward) {
      // NumberText keeps a whole amount short: 10.0 is logged as 10, where std::to_string would
      // give 10.000000.
      Log::Info("Rewarded ad rewarded the user. Type: " + reward.type + ", amount: " + NumberText(reward.amount) + ".");
    }));
    return;
  }
  LoadRewardedAd();
}

bool ADManager::isRewardedVideoAvailable() const {
  // The answer covers both networks. True does not tell the caller whether ShowPlazaRewardedVideo
  // or ShowOrbitRewardedVideo has the video.
  if (rewardedAd && rewardedAd->CanShowAd()) return true;
  return isRewardedLoaded;
}

void ADManager::LoadAppOpenAd() {
  Release(appOpenAd);
  Log::Info("Loading the app open ad.");
  const MainThreadRelay relay(*this);
  Primary().LoadAppOpenAd(openAdID, ads::AdRequest{}, ads::ScreenOrientation::LandscapeLeft,
                          relay.Wrap<std::shared_ptr<ads::AppOpenAd>, std::optional<ads::AdError>>(
                              [this](std::shared_ptr<ads::AppOpenAd> ad, std::optional<ads::AdError> error) {
                                OnAppOpenLoaded(std::move(ad), std::move(error));
                              }));
}

void ADManager::OnAppOpenLoaded(std::shared_ptr<ads::AppOpenAd> ad, std::optional<ads::AdError> error) {
  if (error || !ad) {
    Log::Error("app open ad failed to load an ad with error : " + ErrorText(error));
    Release(ad);
    return;
  }
  Log::Info("App open ad loaded with response : " + ResponseText(*ad));
  Release(appOpenAd);
  appOpenAd = std::move(ad);
  // Handlers belong to one ad object, so they are added again for each ad that is kept. The
  // argument is *appOpenAd because the move above has emptied ad.
  RegisterAppOpenEventHandlers(*appOpenAd);
}

void ADManager::RegisterAppOpenEventHandlers(ads::AppOpenAd& ad) {
  // They only write to the log.
  const MainThreadRelay relay(*this);
  // None of these lambdas captures the ad or the service, so the handlers cannot keep the ad alive
  // through a reference cycle.
  ads::FullScreenAdEvents events;
  events.paid = relay.Wrap<const ads::AdValue&>([](const ads::AdValue& value) {
    Log::Info("App open ad paid " + std::to_string(value.value) + " " + value.currencyCode + ".");
  });
  events.impressionRecorded = relay.Wrap<>([] { Log::Info("App open ad recorded an impression."); });
  events.clicked = relay.Wrap<>([] { Log::Info("App open ad was clicked."); });
  events.fullScreenContentOpened = relay.Wrap<>([] { Log::Info("App open ad full screen content opened."); });
  events.fullScreenContentClosed = relay.Wrap<>([] { Log::Info("App open ad full screen content closed."); });
  events.fullScreenContentFailed =
      relay.Wrap<const std::optional<ads::AdError>&>([](const std::optional<ads::AdError>& error) {
        Log::Error("App open ad failed to open full screen content with error : " + ErrorText(error));
      });
  ad.AddEventHandlers(std::move(events));
}

void ADManager::ShowAppOpenAd() {
  // Unlike the primary's interstitial and rewarded shows, a missing or unready ad starts no load
  // here.
  if (!appOpenAd || !appOpenAd->CanShowAd()) return;
  Log::Info("Showing app open ad.");
  appOpenAd->Show();
}

// ---- secondary network ------------------------------------------------------------------------------

std::shared_ptr<ADManager::SecondaryListener> ADManager::Listener() {
  // Made on first use and then reused, so initialisation, loads and shows report through one
  // object. Shared ownership lets the network hold it independently of this service.
  if (!listener_) listener_ = std::make_shared<SecondaryListener>(*this);
  return listener_;
}

void ADManager::LoadInterstitial() { Secondary().Load(interstitialPlacement, Listener()); }
void ADManager::LoadRewarded() { Secondary().Load(rewardedVideoPlacement, Listener()); }

void ADManager::ShowOrbitInterstitial() {
  // Not asked whether the placement is ready: an unready one ends in OnShowFailure.
  Secondary().Show(interstitialPlacement, Listener());
  // Each secondary turn requests a fresh primary interstitial for the next primary turn.
  LoadInterstitialAd();
}

void ADManager::ShowOrbitRewardedVideo() { Secondary().Show(rewardedVideoPlacement, Listener()); }

void ADManager::OnOrbitAdsDidError(const std::string& /*message*/) {
  Secondary().Load(interstitialPlacement, nullptr);
  Secondary().Load(rewardedVideoPlacement, nullptr);
}

void ADManager::OnPlacementLoaded(const std::string& placementId) {
  // Interstitial loads are reported here too and change nothing, since only the rewarded placement
  // has a flag.
  if (placementId == rewardedVideoPlacement) isRewardedLoaded = true;
}

void ADManager::OnPlacementFailedToLoad(const std::string& placementId, ads::LoadError /*error*/,
                                        const std::string& /*message*/) {
  // The test keeps a failed interstitial load from clearing the rewarded flag.
  if (placementId == rewardedVideoPlacement) isRewardedLoaded = false;
  Secondary().Load(placementId, nullptr);
}

void ADManager::OnShowFailure(const std::string& placementId, ads::ShowError /*error*/,
                              const std::string& /*message*/) {
  // The id comes from the report, so one handler serves both placements. With the listener
  // attached, the outcome of this load comes back to OnPlacementLoaded or OnPlacementFailedToLoad.
  Secondary().Load(placementId, Listener());
}

void ADManager::OnShowStart(const std::string& /*placementId*/) {}
void ADManager::OnShowClick(const std::string& /*placementId*/) {}

void ADManager::OnShowComplete(const std::string& placementId, ads::ShowCompletionState state) {
  Log::Info(placementId + kShowCompleteRule);
  // A rewarded video watched to its end skips this block, and so does an interstitial in whatever
  // state. Nothing is granted to the player here.
  if (placementId == rewardedVideoPlacement && state != ads::ShowCompletionState::Completed) {
    if (state == ads::ShowCompletionState::Unknown) {
      LoadRewarded();
      Log::Warning("The ad did not finish due to an error.");
    } else if (state == ads::ShowCompletionState::Skipped) {
      LoadRewarded();
    }
  }
  Secondary().Load(placementId, nullptr);
}

// ---- services and scene fields ------------------------------------------------------------------------

ads::PrimaryAdNetwork& ADManager::Primary() const { return engine().Service<ads::PrimaryAdNetwork>(); }
// Like Primary, this asks the engine on each call and keeps no pointer.
ads::SecondaryAdNetwork& ADManager::Secondary() const { return engine().Service<ads::SecondaryAdNetwork>(); }

void ADManager::Describe(platform::Fields<ADManager>& f) {
  // The constructor's values are defaults for these scene fields. The request keyword is not among
  // them and comes from the settings only.
  f.field("gameID", &ADManager::gameID)
      .field("bannerPlacement", &ADManager::bannerPlacement)
      .field("interstitialPlacement", &ADManager::interstitialPlacement)
      .field("rewardedVideoPlacement", &ADManager::rewardedVideoPlacement);
  // A new row in the shared table becomes a scene field without a change here; the constructor
  // picks it up the same way.
  for (const AdUnitSetting& unit : AdUnitSettings()) f.field(unit.field, unit.member);
  f.field("isRewardedLoaded", &ADManager::isRewardedLoaded).field("TestADS", &ADManager::TestADS);
  // Offered to buttons and scene bindings; InIt, LoadAds and LoadBanner are
  // also the service's own scheduled calls.
  f.call("ShowSmartTopBanner", &ADManager::ShowSmartTopBanner)
      .call("HideSmartTopBanner", &ADManager::HideSmartTopBanner)
      .call("ShowBannerBottomLeftSmall", &ADManager::ShowBannerBottomLeftSmall)
      .call("HideBannerBottomLeftSmall", &ADManager::HideBannerBottomLeftSmall)
      .call("ShowBannerBottomRightSmall", &ADManager::ShowBannerBottomRightSmall)
      .call("HideBannerBottomRightSmall", &ADManager::HideBannerBottomRightSmall)
      .call("ShowBannerTopLeftSmall", &ADManager::ShowBannerTopLeftSmall)
      .call("HideBannerTopLeftSmall", &ADManager::HideBannerTopLeftSmall)
      .call("ShowBannerTopRightSmall", &ADManager::ShowBannerTopRightSmall)
      .call("HideBannerTopRightSmall", &ADManager::HideBannerTopRightSmall)
      .call("ShowBannerBottomLeftLarge", &ADManager::ShowBannerBottomLeftLarge)
      .call("HideBannerBottomLeftLarge", &ADManager::HideBannerBottomLeftLarge)
      .call("ShowBannerBottomRightLarge", &ADManager::ShowBannerBottomRightLarge)
      .call("HideBannerBottomRightLarge", &ADManager::HideBannerBottomRightLarge)
      .call("ShowBannerTopLeftLarge", &ADManager::ShowBannerTopLeftLarge)
      .call("HideBannerTopLeftLarge", &ADManager::HideBannerTopLeftLarge)
      .call("ShowBannerTopRightLarge", &ADManager::ShowBannerTopRightLarge)
      .call("HideBannerTopRightLarge", &ADManager::HideBannerTopRightLarge)
      .call("HideAllBanner", &ADManager::HideAllBanner)
      .call("LoadBanner", &ADManager::LoadBanner)
      .call("LoadInterstitialAd", &ADManager::LoadInterstitialAd)
      .call("ShowPlazaInterstitial", &ADManager::ShowPlazaInterstitial)
      .call("LoadRewardedAd", &ADManager::LoadRewardedAd)
      .call("ShowPlazaRewardedVideo", &ADManager::ShowPlazaRewardedVideo)
      .call("LoadAppOpenAd", &ADManager::LoadAppOpenAd)
      .call("ShowAppOpenAd", &ADManager::ShowAppOpenAd)
      .call("ShowOrbitInterstitial", &ADManager::ShowOrbitInterstitial)
      .call("ShowOrbitRewardedVideo", &ADManager::ShowOrbitRewardedVideo)
      .call("OnOrbitAdsDidError", &ADManager::OnOrbitAdsDidError)
      .call("InIt", &ADManager::InIt)
      .call("LoadAds", &ADManager::LoadAds);
}

FARM_REGISTER_TYPE(ADManager);

}  // namespace game
