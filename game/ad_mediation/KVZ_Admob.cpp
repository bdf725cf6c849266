/*
 * Loads, shows and reloads interstitial, rewarded, banner and app-open ads through the AdMob SDK.
 * Initialize leads through PostInit to the SDK's completion, which queues the first loads. Each
 * format has a floor counter: a request takes the unit id of the current floor, a failed load
 * moves the counter down and asks again, and when the floors are used up the next request only
 * resets it. A successful load stores the ad and attaches its handlers, which report revenue and
 * raise the component's events. The static isInterstialAdPresent links ad shows with
 * OnApplicationPause, so that a return from an ad does not bring up an app-open ad.
 */
#include "game/ad_mediation/KVZ_Admob.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/tween/Tween.h"
#include "game/ad_mediation/AppLovinMax.h"
#include "game/ad_mediation/KvzAdsManager.h"
#include "game/app_shell/GlobalConstant.h"
#include "game/remote_config_analytics/KVZ_AnalyticalManager.h"

using engine::services::AdValue;
using engine::services::admob::AdError;
using engine::services::admob::AppOpenAd;
using engine::services::admob::BannerView;
using engine::services::admob::InterstitialAd;
using engine::services::admob::RewardedAd;
using Floor = KVZ_Admob::RequestFloorType;

// Set just before an interstitial is shown and when a reward is granted; the next return from
// pause reads and clears it. Being static, it is one flag for the whole program and not one for
// each component.
bool KVZ_Admob::isInterstialAdPresent = false;

// The strings repeat the enumerators letter for letter, "Meduim" included; a lookup by name has to
// use that spelling.
ENGINE_REGISTER_ENUM(KVZ_Admob::RequestFloorType, "KVZ_Admob.RequestFloorType",
                     {{"High", Floor::High}, {"Meduim", Floor::Meduim}, {"Simple", Floor::Simple}, {"Failed", Floor::Failed}});

ENGINE_REGISTER_ENUM(BannerPosition, "BannerPosition",
                     {{"Bottom", BannerPosition::Bottom},
                      {"Top", BannerPosition::Top},
                      {"TopLeft", BannerPosition::TopLeft},
                      {"TopRight", BannerPosition::TopRight},
                      {"BottomLeft", BannerPosition::BottomLeft},
                      {"BottomRight", BannerPosition::BottomRight},
                      {"Center", BannerPosition::Center}});

ENGINE_REGISTER_ENUM(BannerSize, "BannerSize",
                     {{"Banner", BannerSize::Banner},
                      {"SmartBanner", BannerSize::SmartBanner},
                      {"MediumRectangle", BannerSize::MediumRectangle},
                      {"IABBanner", BannerSize::IABBanner},
                      {"Leaderboard", BannerSize::Leaderboard},
                      {"Adaptive", BannerSize::Adaptive}});

ENGINE_REGISTER_COMPONENT(KVZ_Admob, "KVZ_Admob") {
  ENGINE_FIELDS(LowBannerID, bannerIDMed, bannerIDHigh, interstitialID, InterMediumFloorID, InterHighFloorID,
                rewardedIDHigh, rewardedIDMed, rewardedIDLow, appOpenIDHigh, appOpenIDMed, appOpenIDLow,
                OnAdLoadedEvent, OnAdFailedToLoadEvent, OnAdOpeningEvent, OnAdClosedEvent, bannerPosition,
                appOpenAdRequestFloorType, bannerAdRequestFloorType, TopbannerAdRequestFloorType,
                RECbannerAdRequestFloorType, interAdRequestFloorType, rewardedFlooringType, bannerSize,
                rectbannerPosition, RectbannerSize);
  // The string is the name under which a method is registered, so a renamed C++ method keeps
  // working for callers by name only as long as its string stays the same.
  t.Method("Initialize", &KVZ_Admob::Initialize);
  t.Method("PostInit", &KVZ_Admob::PostInit);
  t.Method("RequestAndLoadInterstitialAd", &KVZ_Admob::RequestAndLoadInterstitialAd);
  t.Method("ShowInterstitial", &KVZ_Admob::ShowInterstitial);
  t.Method("DestroyInterstitialAd", &KVZ_Admob::DestroyInterstitialAd);
  t.Method("RequestAndLoadRewardedAd", &KVZ_Admob::RequestAndLoadRewardedAd);
  t.Method("OpenAdInspector", &KVZ_Admob::OpenAdInspector);
  t.Method("BannerSpecs", &KVZ_Admob::BannerSpecs);
  t.Method("RequestBannerAd", &KVZ_Admob::RequestBannerAd);
  t.Method("ShowBanner", &KVZ_Admob::ShowBanner);
  t.Method("HideBanner", &KVZ_Admob::HideBanner);
  t.Method("TopRequestBannerAd", &KVZ_Admob::TopRequestBannerAd);
  t.Method("TopShowBanner", &KVZ_Admob::TopShowBanner);
  t.Method("TopHideBanner", &KVZ_Admob::TopHideBanner);
  t.Method("RequestRecBannerAd", &KVZ_Admob::RequestRecBannerAd);
  t.Method("ShowRecBanner", &KVZ_Admob::ShowRecBanner);
  t.Method("HideRecBanner", &KVZ_Admob::HideRecBanner);
  t.Method("ShowAppOpenAd", &KVZ_Admob::ShowAppOpenAd);
  t.Method("RequestAndLoadAppOpenAd", &KVZ_Admob::RequestAndLoadAppOpenAd);
  t.Method("DestroyAppOpenAd", &KVZ_Admob::DestroyAppOpenAd);
}

namespace {

// The unit id of a floor; a value outside the floors counts as High.
const std::string& FloorId(Floor counter, const std::string& high, const std::string& medium, const std::string& simple) {
  // TakeFloor handles Failed before it calls this, so from there the default branch is reached by
  // High or by a value that is no enumerator.
  switch (counter) {
    case Floor::Meduim: return medium;
    case Floor::Simple: return simple;
    default: return high;
  }
}

// A failed load: one floor down, never below Failed.
void FloorDown(Floor& counter) { counter = static_cast<Floor>(std::min(static_cast<int>(counter) + 1, static_cast<int>(Floor::Failed))); }

// The unit id to request at the counter's floor; after all three floors failed, none: the
// counter goes back to High and this request loads nothing.
std::optional<std::string> TakeFloor(Floor& counter, const std::string& high, const std::string& medium, const std::string& simple) {
  // Three failures in a row from High go High, Meduim, Simple, Failed; the request after the third
  // lands here, returns no id and stops the chain of retries. The next request from elsewhere,
  // such as a show that finds no ad, then starts with the high id.
  if (counter == Floor::Failed) {
    counter = Floor::High;
    return std::nullopt;
  }
  return FloorId(counter, high, medium, simple);
}

// Tested before the static analytics calls in this file, so that nothing is reported while no
// router is alive.
bool RouterAlive() { return KVZ_AnalyticalManager::instance.IsAlive(); }

const char* BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace

engine::services::admob::MobileAds KVZ_Admob::Sdk() const { return engine::services::admob::MobileAds(GetWorld()); }

// ------------------------------------------------------------------ set-up

void KVZ_Admob::Initialize() {
  // The frame rate applies to the whole world and not just to ads.
  GetWorld().GetTime().SetTargetFrameRate(90);
  // Keeping the object across scene loads keeps the loaded ads and their handlers: the callbacks
  // are bound with WhileAlive and would be dropped with the component.
  GetWorld().DontDestroyOnLoad(GetGameObject());
  PostInit();
}

// Starts the SDK without touching the frame rate or the object's lifetime, which Initialize sets
// first.
void KVZ_Admob::PostInit() {
  auto sdk = Sdk();
  sdk.SetIosAppPauseOnFullScreenAd(true);
  // Must come before the SDK's completion starts the banner requests, because the bottom banner's
  // request reads the adPosition derived here.
  BannerSpecs();
  sdk.SetRequestConfiguration({});
  sdk.Initialize(engine::WhileAlive(*this, [this](const engine::services::admob::InitializationStatus& status) {
    HandleInitCompleteAction(status);
  }));
}

void KVZ_Admob::HandleInitCompleteAction(const engine::services::admob::InitializationStatus&) {
  // The interstitial, rewarded and app-open requests test AdsON again themselves, but RequestSlot
  // does not, so this line is what keeps the two banner requests below from running with ads off.
  // The status passed in is not read.
  if (!GlobalConstant::AdsON) return;
  engine::Log::Info("Initialization complete.");
  // Queued so that the loads run from an update and not inside the SDK's completion. The rectangle
  // banner is not among them; its first request comes from RequestRecBannerAd or ShowRecBanner.
  Sdk().ExecuteInUpdate(engine::WhileAlive(*this, [this] {
    RequestAndLoadAppOpenAd();
    RequestAndLoadInterstitialAd();
    RequestBannerAd();
    RequestAndLoadRewardedAd();
    // The first interstitial load is still in flight: two loads share the one counter.
    RequestAndLoadInterstitialAd();
    TopRequestBannerAd();
  }));
}

void KVZ_Admob::PrintStatus(const std::string& message) {
  // Messages sent through here are silent unless isLogger is set; the direct engine::Log::Info
  // calls without such a test appear either way.
  if (GlobalConstant::isLogger) engine::Log::Info(message);
}

// Each load in this class takes its request from here, so a setting added here reaches all the ad
// formats.
engine::services::admob::AdRequest KVZ_Admob::CreateAdRequest() { return {}; }

void KVZ_Admob::OpenAdInspector() {
  PrintStatus("Opening Ad inspector.");
  Sdk().OpenAdInspector(engine::WhileAlive(*this, [this](std::optional<AdError> error) {
    if (error) {
      PrintStatus("Ad inspector failed to open with error: " + error->GetMessage());
    } else {
      PrintStatus("Ad inspector opened successfully.");
    }
  }));
}

// ------------------------------------------------------------------ interstitial

void KVZ_Admob::RequestAndLoadInterstitialAd() {
  if (!GlobalConstant::AdsON) return;
  PrintStatus("Requesting Interstitial ad.");
  // The floor is taken before the old ad is destroyed, so a request that merely resets the counter
  // leaves the held ad alone.
  const auto unitId = TakeFloor(interAdRequestFloorType, InterHighFloorID, InterMediumFloorID, interstitialID);
  if (!unitId) return;
  // The field keeps the destroyed ad, which can no longer be shown, until a new one loads.
  if (interstitialAd) interstitialAd.Destroy();
  auto loaded = engine::WhileAlive(*this, [this](InterstitialAd ad, std::optional<AdError> error) {
    OnInterstitialLoaded(std::move(ad), error);
  });
  Sdk().LoadInterstitialAd(*unitId, CreateAdRequest(), std::move(loaded));
}

// Counts a load as failed when an error came, even together with an ad, or when neither came.
// Success leaves the counter where it is, so the next request starts at the floor that last
// worked: if High fails and Meduim loads, the following request asks for the medium id again.
bool KVZ_Admob::LoadFailed(const std::string& kind, bool hasAd, const std::optional<AdError>& error, RequestFloorType& counter) {
  if (hasAd && !error) return false;
  PrintStatus(error ? kind + " ad failed to load with error: " + error->GetMessage() : kind + " ad failed to load.");
  FloorDown(counter);
  return true;
}

void KVZ_Admob::OnInterstitialLoaded(InterstitialAd ad, const std::optional<AdError>& error) {
  if (LoadFailed("Interstitial", static_cast<bool>(ad), error, interAdRequestFloorType)) {
    // LoadFailed has already lowered the counter, so this asks for the next floor's id. The
    // recursion ends by itself, since at Failed the request resets the counter and loads nothing.
    RequestAndLoadInterstitialAd();
    return;
  }
  PrintStatus("Interstitial ad loaded.");
  interstitialAd = std::move(ad);
  // The handlers belong to this one ad object, so each newly loaded ad needs its own set. The next
  // load is requested before the listeners of OnAdClosedEvent run.
  interstitialAd.OnClosed(engine::WhileAlive(*this, [this] {
    PrintStatus("Interstitial ad closed.");
    RequestAndLoadInterstitialAd();
    OnAdClosedEvent.Invoke();
  }));
  // Captures nothing of the component and therefore needs no WhileAlive: the revenue is still
  // reported if the driver is gone, provided the router is alive.
  interstitialAd.OnPaid([](const AdValue& value) {
    if (RouterAlive()) KVZ_AnalyticalManager::Revenue_ReportAdmob(value, "Interstitial");
  });
}

void KVZ_Admob::ShowInterstitial() {
  if (!GlobalConstant::AdsON) return;
  // Whatever fails during the show attempt (the SDK, the second driver, analytics) is
  // dropped: the request simply returns.
  try {
    if (interstitialAd && interstitialAd.CanShowAd()) {
      // Set before Show, because the full-screen ad can pause the app and the return must already
      // find the flag.
      isInterstialAdPresent = true;
      interstitialAd.Show();
      if (RouterAlive()) {
        KVZ_AnalyticalManager::FB_CustomOtherEvent("Admob_Inter_Shown");
        KVZ_AnalyticalManager::GA_CustomOtherEvent("Admob_Inter_Shown");
      }
    } else {
      // Reached with no ad held and also with one that can no longer be shown, which the request
      // then destroys. If the counter stands at Failed, this call only resets it and the next
      // attempt begins at High.
      RequestAndLoadInterstitialAd();
      // The second driver gets a chance to show its own interstitial in the same call, while the
      // load just requested is still under way.
      if (GlobalConstant::ISMAXON && AppLovinMax::Instance) AppLovinMax::Instance->ShowInterstitial();
      PrintStatus("Interstitial ad is not ready yet.");
      if (RouterAlive()) {
        KVZ_AnalyticalManager::FB_CustomOtherEvent("Admob_Inter_Failed");
        KVZ_AnalyticalManager::GA_CustomOtherEvent("Admob_Inter_Failed");
      }
    }
  } catch (...) {
  }
}

void KVZ_Admob::DestroyInterstitialAd() {
  // The field keeps its handle, so it is the CanShowAd test in ShowInterstitial that sends the
  // next show to the reload path. DestroyAppOpenAd, in contrast, empties its field.
  if (interstitialAd) interstitialAd.Destroy();
}

// ------------------------------------------------------------------ rewarded

void KVZ_Admob::RequestAndLoadRewardedAd() {
  if (!GlobalConstant::AdsON) return;
  PrintStatus("Requesting Rewarded ad.");
  const auto unitId = TakeFloor(rewardedFlooringType, rewardedIDHigh, rewardedIDMed, rewardedIDLow);
  if (!unitId) return;
  // A held ad stays held (shown or not) until a new one replaces it.
  auto loaded = engine::WhileAlive(*this, [this](RewardedAd ad, std::optional<AdError> error) {
    OnRewardedLoaded(std::move(ad), error);
  });
  Sdk().LoadRewardedAd(*unitId, CreateAdRequest(), std::move(loaded));
}

void KVZ_Admob::OnRewardedLoaded(RewardedAd ad, const std::optional<AdError>& error) {
  // Takes the same way down the floors as the interstitial, but with its own counter, so failures
  // of one format do not lower the other.
  if (LoadFailed("Rewarded", static_cast<bool>(ad), error, rewardedFlooringType)) {
    RequestAndLoadRewardedAd();
    return;
  }
  PrintStatus("Rewarded ad loaded.");
  rewardedAd = std::move(ad);
  rewardedAd.OnOpened(engine::WhileAlive(*this, [this] {
    PrintStatus("Rewarded ad opening.");
    OnAdOpeningEvent.Invoke();
  }));
  rewardedAd.OnClosed(engine::WhileAlive(*this, [this] {
    OnRewardedClosed();
  }));
  rewardedAd.OnPaid([](const AdValue& value) {
    if (RouterAlive()) KVZ_AnalyticalManager::Revenue_ReportAdmob(value, "Rewarded");
  });
}

void KVZ_Admob::OnRewardedClosed() {
  // The game's callback runs whether or not the reward was earned. A fault inside it (a
  // scene without the checkpoint it needs) is logged and stays out of the ad's event.
  if (KvzAdsManager* ads = KvzAdsManager::_Instance.Get(); ads && ads->action) {
    // Copied before the call because the callback may store a new action in the ads facade, which
    // would otherwise destroy the function while it is running.
    const std::function<void()> callback = ads->action;
    GetWorld().Guard(*this, "reward callback", callback);
  }
  // Comes after the guarded callback, so a fault inside that callback does not prevent the next
  // load.
  RequestAndLoadRewardedAd();
  PrintStatus("Rewarded ad closed.");
  OnAdClosedEvent.Invoke();
}

// With an ad held, `ac` is not used: OnRewardedClosed runs the action stored in KvzAdsManager, so
// a caller has to have stored its callback there. Only the fallback to the second driver passes
// `ac` on.
void KVZ_Admob::ShowRewardedAdmob(std::function<void()> ac) {
  if (!GlobalConstant::AdsON) return;
  if (rewardedAd) {
    // Only that an ad is held counts; an ad already shown is asked to show again.
    rewardedAd.Show(engine::WhileAlive(*this, [this](const engine::services::admob::Reward& reward) {
      // Makes OnApplicationPause skip the app-open ad on the next return, as ShowInterstitial does
      // for its own ad.
      isInterstialAdPresent = true;
      PrintStatus(fmt::format("Rewarded ad granted a reward: {}", reward.amount));
    }));
    return;
  }
  GetWorld().GetSystem<engine::Device>().ShowToast("Reward is not Loaded yet");
  // This driver runs the callback on its reward event, whereas an AdMob ad runs the stored action
  // at its close, earned or not.
  if (GlobalConstant::ISMAXON && AppLovinMax::Instance) AppLovinMax::Instance->ShowRewardedAd(ac);
  RequestAndLoadRewardedAd();
}

// ------------------------------------------------------------------ banners

std::optional<KVZ_Admob::AdPosition> KVZ_Admob::ToAdPosition(BannerPosition position) {
  // A value outside the enumerators falls through to no position, and BannerSpecs then keeps the
  // one it had.
  switch (position) {
    case BannerPosition::Bottom: return AdPosition::Bottom;
    case BannerPosition::Top: return AdPosition::Top;
    case BannerPosition::TopLeft: return AdPosition::TopLeft;
    case BannerPosition::TopRight: return AdPosition::TopRight;
    case BannerPosition::BottomLeft: return AdPosition::BottomLeft;
    case BannerPosition::BottomRight: return AdPosition::BottomRight;
    case BannerPosition::Center: return AdPosition::Center;
  }
  return std::nullopt;
}

// `current` comes back unchanged for a value outside the enumerators. The screen width matters
// only to SmartBanner and Adaptive; the other sizes are fixed.
KVZ_Admob::AdSize KVZ_Admob::ToAdSize(BannerSize size, AdSize current, int screenWidth) {
  switch (size) {
    case BannerSize::Banner: return AdSize::Banner();
    case BannerSize::SmartBanner: return AdSize::SmartBanner(screenWidth);
    case BannerSize::MediumRectangle: return AdSize::MediumRectangle();
    case BannerSize::IABBanner: return AdSize::IABBanner();
    case BannerSize::Leaderboard: return AdSize::Leaderboard();
    case BannerSize::Adaptive: return AdSize::AnchoredAdaptive(screenWidth);
  }
  return current;
}

void KVZ_Admob::BannerSpecs() {
  // The derived values are a snapshot: changing bannerPosition later has no effect until this
  // method runs again and a new banner is requested, since an existing view is not moved.
  if (auto position = ToAdPosition(bannerPosition)) adPosition = *position;
  const int screenWidth = Sdk().ScreenWidth();
  adSize = ToAdSize(bannerSize, adSize, screenWidth);
  if (auto position = ToAdPosition(rectbannerPosition)) rectAdPosition = *position;
  rectAdSize = ToAdSize(RectbannerSize, rectAdSize, screenWidth);
}

// Returns a reference so that RequestSlot can replace the slot's view in place.
BannerView& KVZ_Admob::ViewOf(Slot slot) {
  switch (slot) {
    case Slot::Top: return TopbannerView;
    case Slot::Rect: return RectbannerView;
    default: return bannerView;
  }
}

// Each slot counts its own failures although all three draw on the same three banner ids, so a
// failing top banner does not lower the bottom one's floor.
KVZ_Admob::RequestFloorType& KVZ_Admob::CounterOf(Slot slot) {
  switch (slot) {
    case Slot::Top: return TopbannerAdRequestFloorType;
    case Slot::Rect: return RECbannerAdRequestFloorType;
    default: return bannerAdRequestFloorType;
  }
}

void KVZ_Admob::RequestSlot(Slot slot) {
  engine::Log::Info("Requesting Banner ad.");
  Floor& counter = CounterOf(slot);
  if (counter == Floor::Failed && slot != Slot::Rect) engine::Log::Info("All banner ad floors failed. Restarting from High.");
  // After a reset the slot keeps its last (failed) view.
  const auto unitId = TakeFloor(counter, bannerIDHigh, bannerIDMed, LowBannerID);
  if (!unitId) return;
  BannerView& view = ViewOf(slot);
  // The old view goes first; replacing only the handle could leave the former banner on screen
  // with nothing left to hide it.
  if (view) view.Destroy();
  const AdPosition position = slot == Slot::Bottom ? adPosition : slot == Slot::Top ? AdPosition::Center : AdPosition::TopLeft;
  view = Sdk().CreateBannerView(*unitId, AdSize::Banner(), position);
  // Attached before LoadAd so that no load result can arrive without a handler.
  AttachBannerHandlers(slot, view);
  view.LoadAd(CreateAdRequest());
  // The bottom and top banners load hidden and stay so until shown.
  if (slot != Slot::Rect) view.Hide();
}

void KVZ_Admob::RequestLater(Slot slot, double seconds) {
  // Only the slot is fixed now. The counter and unit id are read when the delay ends, so a floor
  // change in between counts.
  engine::tween::DelayedCall(*this, seconds, engine::WhileAlive(*this, [this, slot] {
    RequestSlot(slot);
  }));
}

// The handlers capture the slot and not `view`, which refers to a field that the next request
// fills with another view.
void KVZ_Admob::AttachBannerHandlers(Slot slot, BannerView& view) {
  view.OnLoaded(engine::WhileAlive(*this, [this] {
    PrintStatus("Banner ad loaded.");
    OnAdLoadedEvent.Invoke();
  }));
  view.OnLoadFailed(engine::WhileAlive(*this, [this, slot](const AdError& error) {
    PrintStatus("Banner ad failed to load with error: " + error.GetMessage());
    OnAdFailedToLoadEvent.Invoke();
    // Lowered before either retry below, so that the retry asks for the next id.
    FloorDown(CounterOf(slot));
    // The rectangle retries at once and the other slots a second later. For the bottom banner, a
    // failure at High leads to a Meduim request after 1 second; a failure at Simple leads to a
    // request after 1 second that only resets the counter and ends the chain.
    if (slot == Slot::Rect) {
      RequestSlot(slot);
    } else {
      RequestLater(slot, 1.0);
    }
  }));
  view.OnImpression(engine::WhileAlive(*this, [this] {
    PrintStatus("Banner ad recorded an impression.");
  }));
  view.OnClicked(engine::WhileAlive(*this, [this] {
    PrintStatus("Banner ad recorded a click.");
  }));
  view.OnOpened(engine::WhileAlive(*this, [this] {
    PrintStatus("Banner ad opening.");
    OnAdOpeningEvent.Invoke();
  }));
  view.OnClosed(engine::WhileAlive(*this, [this, slot] {
    PrintStatus("Banner ad closed.");
    OnAdClosedEvent.Invoke();
    // A closed banner is replaced by a new view, requested after 0.1 seconds for the rectangle and
    // after 1 second for the others. The counter is not changed, so the same floor is asked again.
    RequestLater(slot, slot == Slot::Rect ? 0.1 : 1.0);
  }));
  view.OnPaid([](const AdValue& value) {
    // The amount is in millionths of the currency unit: 2500 with USD means 0.0025 dollars.
    engine::Log::Info(fmt::format("Banner view paid {0} {1}.", value.valueMicros, value.currencyCode));
    if (RouterAlive()) KVZ_AnalyticalManager::Revenue_ReportAdmob(value, "Banner");
  });
}

void KVZ_Admob::ShowSlot(Slot slot) {
  if (!GlobalConstant::AdsON) return;
  // Tests only that a view exists, not that its ad has loaded; a show during a load therefore
  // lifts the hidden state without starting a second request.
  if (BannerView& view = ViewOf(slot)) {
    view.Show();
  } else {
    RequestSlot(slot);
  }
}

void KVZ_Admob::RequestBannerAd() { RequestSlot(Slot::Bottom); }
void KVZ_Admob::ShowBanner() { ShowSlot(Slot::Bottom); }
void KVZ_Admob::HideBanner() {
  // Hiding keeps the view and its ad, so ShowBanner can bring it back without a new request.
  if (bannerView) bannerView.Hide();
}
void KVZ_Admob::TopRequestBannerAd() { RequestSlot(Slot::Top); }
void KVZ_Admob::TopShowBanner() { ShowSlot(Slot::Top); }
void KVZ_Admob::TopHideBanner() {
  if (TopbannerView) TopbannerView.Hide();
}
void KVZ_Admob::RequestRecBannerAd() { RequestSlot(Slot::Rect); }
void KVZ_Admob::ShowRecBanner() { ShowSlot(Slot::Rect); }
void KVZ_Admob::HideRecBanner() {
  if (RectbannerView) RectbannerView.Hide();
}

// ------------------------------------------------------------------ app-open ads

void KVZ_Admob::OnApplicationPause(bool paused) {
  // The engine reports both directions; only the return to the foreground matters here.
  if (paused) return;
  // The return from a full-screen ad (or one just asked for) shows no app-open ad.
  if (isInterstialAdPresent) {
    // Cleared on use, so one ad suppresses one return: after an interstitial the first return ends
    // here, and the next one, with no ad in between, goes on to ShowAppOpenAd.
    isInterstialAdPresent = false;
    return;
  }
  PrintStatus("InsideAppopen");
  ShowAppOpenAd();
}

bool KVZ_Admob::IsAppOpenAdAvailable() const {
  // The handle is tested first so that an empty one is never asked for its state. The age is
  // measured in real time and must be below the limit; an ad exactly kAppOpenExpirySeconds old
  // counts as expired.
  return appOpenAd && appOpenAd.CanShowAd() &&
         GetWorld().GetTime().GetRealtime() - appOpenAd.LoadedAt() < kAppOpenExpirySeconds;
}

void KVZ_Admob::ShowAppOpenAd() {
  if (!GlobalConstant::AdsON) return;
  // Evaluated once, so the logged answer and the decision below cannot differ.
  const bool available = IsAppOpenAdAvailable();
  if (GlobalConstant::isLogger) {
    engine::Log::Info(BoolText(GlobalConstant::AdsON));
    engine::Log::Info(BoolText(available));
  }
  if (!available) {
    // An expired or used ad is replaced here and nothing is shown this time; the loaded ad waits
    // for a later call.
    RequestAndLoadAppOpenAd();
    return;
  }
  if (KvzAdsManager* ads = KvzAdsManager::_Instance.Get()) ads->HideBanner();
  // Hidden directly as well, so the bottom banner is out of the way even when no ads facade is
  // alive.
  if (bannerView) bannerView.Hide();
  appOpenAd.Show();
}

void KVZ_Admob::RequestAndLoadAppOpenAd() {
  if (GlobalConstant::isLogger) engine::Log::Info(std::string(BoolText(GlobalConstant::AdsON)) + "GlobalConstant.IsAppOpens");
  if (!GlobalConstant::AdsON) return;
  PrintStatus("Requesting App Open ad.");
  const auto unitId = TakeFloor(appOpenAdRequestFloorType, appOpenIDHigh, appOpenIDMed, appOpenIDLow);
  if (!unitId) return;
  // DestroyAppOpenAd also empties the field, so while the new load is in flight
  // IsAppOpenAdAvailable answers false.
  if (appOpenAd) DestroyAppOpenAd();
  auto loaded = engine::WhileAlive(*this, [this](AppOpenAd ad, std::optional<AdError> error) {
    OnAppOpenLoaded(std::move(ad), error);
  });
  Sdk().LoadAppOpenAd(*unitId, CreateAdRequest(), std::move(loaded));
}

void KVZ_Admob::OnAppOpenLoaded(AppOpenAd ad, const std::optional<AdError>& error) {
  // Does not use LoadFailed, because here only an error lowers the floor and retries.
  if (error) {
    PrintStatus("App open ad failed to load with error: " + error->GetMessage());
    FloorDown(appOpenAdRequestFloorType);
    RequestAndLoadAppOpenAd();
    return;
  }
  if (!ad) {
    // Neither an ad nor an error: no retry, the counter stays.
    PrintStatus("App open ad failed to load.");
    return;
  }
  PrintStatus("App Open ad loaded. Please background the app and return.");
  appOpenAd = std::move(ad);
  appOpenAd.OnOpened(engine::WhileAlive(*this, [this] {
    PrintStatus("App open ad opened.");
    OnAdOpeningEvent.Invoke();
  }));
  // Closing starts no new load; the next ShowAppOpenAd that finds no available ad does. The facade
  // is asked to show its banner again, since ShowAppOpenAd had it hidden.
  appOpenAd.OnClosed(engine::WhileAlive(*this, [this] {
    PrintStatus("App open ad closed.");
    if (KvzAdsManager* ads = KvzAdsManager::_Instance.Get()) ads->ShowBanner("appOpenedClosed");
    OnAdClosedEvent.Invoke();
  }));
  appOpenAd.OnImpression(engine::WhileAlive(*this, [this] {
    PrintStatus("App open ad recorded an impression.");
  }));
  appOpenAd.OnClicked(engine::WhileAlive(*this, [this] {
    PrintStatus("App open ad recorded a click.");
  }));
  appOpenAd.OnFailedToShow(engine::WhileAlive(*this, [this](const AdError& showError) {
    PrintStatus("App open ad failed to show with error: " + showError.GetMessage());
  }));
  appOpenAd.OnPaid(engine::WhileAlive(*this, [this](const AdValue& value) {
    const std::string text =
        fmt::format("{0} (currency: {1}, value: {2})", "App open ad received a paid event.", value.currencyCode, value.valueMicros);
    // Reported whatever isLogger says; the setting affects only the status line that follows.
    if (RouterAlive()) KVZ_AnalyticalManager::Revenue_ReportAdmob(value, "AppOpen");
    PrintStatus(text);
  }));
}

void KVZ_Admob::DestroyAppOpenAd() {
  if (!appOpenAd) return;
  appOpenAd.Destroy();
  // Without this the field would still hold the destroyed ad and count as set in later tests.
  appOpenAd = {};
}

// Logs the state and queues an empty action. The app-open ad is shown from OnApplicationPause, so
// showing it here too would ask twice for one return.
void KVZ_Admob::OnAppStateChanged(engine::services::admob::AppState state) {
  engine::Log::Info("App State is " + std::string(engine::services::admob::ToString(state)));
  Sdk().ExecuteInUpdate([] {});
}
