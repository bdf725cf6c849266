#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/services/admob/MobileAds.h"

// Where the bottom banner goes; converted by name into the SDK's positions (which number
// top first).
enum class BannerPosition { Bottom = 0, Top = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

// Banner sizes a scene can name.
enum class BannerSize { Banner = 0, SmartBanner = 1, MediumRectangle = 2, IABBanner = 3, Leaderboard = 4, Adaptive = 5 };

// The first ad SDK's driver: banners, interstitial, rewarded and app-open ads, each
// loaded over three ad floors. Every format keeps a floor counter: a load failure moves it
// one floor down (High, Meduim, Simple) and requests again; after the third failure it
// stands at Failed, and the next request only puts it back at High and loads nothing. A
// successful load leaves the counter where it is.
//
// The facade (KvzAdsManager) fills the twelve unit ids and calls Initialize once per run;
// from then on the object survives scene loads. All calls, completions and ad events run
// on the main thread; completions and events of the SDK arrive in a later frame and are
// dropped once this component is gone.
class KVZ_Admob : public engine::Component {
 public:
  using AdPosition = engine::services::admob::AdPosition;
  using AdSize = engine::services::admob::AdSize;

  enum class RequestFloorType { High = 0, Meduim = 1, Simple = 2, Failed = 3 };

  // Banner unit ids of the floors Simple, Meduim and High, shared by the three slots.
  std::string LowBannerID;
  std::string bannerIDMed;
  std::string bannerIDHigh;
  // Interstitial unit ids of the floors Simple, Meduim and High.
  std::string interstitialID;
  std::string InterMediumFloorID;
  std::string InterHighFloorID;
  std::string rewardedIDHigh;
  std::string rewardedIDMed;
  std::string rewardedIDLow;
  std::string appOpenIDHigh;
  std::string appOpenIDMed;
  std::string appOpenIDLow;

  // Set whenever a full-screen ad was requested or shown; the next return to the
  // foreground clears it instead of showing an app-open ad.
  static bool isInterstialAdPresent;

  // The bottom banner's position, worked out by BannerSpecs.
  AdPosition adPosition = AdPosition::Top;
  engine::services::admob::AppOpenAd appOpenAd;
  engine::services::admob::BannerView bannerView;
  engine::services::admob::BannerView TopbannerView;
  engine::services::admob::BannerView RectbannerView;
  engine::services::admob::InterstitialAd interstitialAd;
  engine::services::admob::RewardedAd rewardedAd;

  // A banner of any slot loaded / failed to load.
  engine::Event<> OnAdLoadedEvent;
  engine::Event<> OnAdFailedToLoadEvent;
  // The full-screen content of a banner, the rewarded ad or the app-open ad opened.
  engine::Event<> OnAdOpeningEvent;
  // The full-screen content of a banner, the interstitial, the rewarded or the app-open ad
  // closed.
  engine::Event<> OnAdClosedEvent;

  BannerPosition bannerPosition = BannerPosition::Bottom;
  RequestFloorType appOpenAdRequestFloorType = RequestFloorType::High;
  RequestFloorType bannerAdRequestFloorType = RequestFloorType::High;
  RequestFloorType TopbannerAdRequestFloorType = RequestFloorType::High;
  RequestFloorType RECbannerAdRequestFloorType = RequestFloorType::High;
  RequestFloorType interAdRequestFloorType = RequestFloorType::High;
  RequestFloorType rewardedFlooringType = RequestFloorType::High;

  // Scene settings that BannerSpecs converts into SDK values; every slot still requests
  // the standard size, the top and rectangle slots their fixed positions.
  BannerSize bannerSize = BannerSize::Banner;
  BannerPosition rectbannerPosition = BannerPosition::TopLeft;
  BannerSize RectbannerSize = BannerSize::MediumRectangle;
  AdSize adSize;
  AdPosition rectAdPosition = AdPosition::TopLeft;
  AdSize rectAdSize = AdSize::MediumRectangle();

  // An app-open ad older than this (real time since it loaded) counts as unavailable: it
  // is not shown, and the next return to the foreground requests a fresh one.
  static constexpr double kAppOpenExpirySeconds = 4.0 * 3600.0;

  // Set-up: the 90 fps target, survival across scene loads, then PostInit.
  void Initialize();
  void PostInit();
  void HandleInitCompleteAction(const engine::services::admob::InitializationStatus& status);

  void RequestAndLoadInterstitialAd();
  void ShowInterstitial();
  void DestroyInterstitialAd();
  void RequestAndLoadRewardedAd();
  // Shows the held rewarded ad; the game's callback then runs from the close, through the
  // facade's pending `action`. `ac` is used only for the fallback to the second SDK.
  void ShowRewardedAdmob(std::function<void()> ac);

  // Logs `message` while the configuration store's logger switch is on.
  void PrintStatus(const std::string& message);
  engine::services::admob::AdRequest CreateAdRequest();
  void OpenAdInspector();

  // Banners: bottom, top (at the centre of the screen) and rectangle (top-left).
  void BannerSpecs();
  void RequestBannerAd();
  void ShowBanner();
  void HideBanner();
  void TopRequestBannerAd();
  void TopShowBanner();
  void TopHideBanner();
  void RequestRecBannerAd();
  void ShowRecBanner();
  void HideRecBanner();

  // App-open ads: shown when the app returns to the foreground.
  void OnApplicationPause(bool paused) override;
  void ShowAppOpenAd();
  void RequestAndLoadAppOpenAd();
  void DestroyAppOpenAd();
  // An app-open ad is held, the SDK says it can be shown, and it is not older than
  // kAppOpenExpirySeconds.
  bool IsAppOpenAdAvailable() const;
  void OnAppStateChanged(engine::services::admob::AppState state);

  // The SDK position of a banner position by name; nullopt outside the enum's values.
  static std::optional<AdPosition> ToAdPosition(BannerPosition position);
  // The SDK size of a banner size; `current` for a value outside the enum's values.
  static AdSize ToAdSize(BannerSize size, AdSize current, int screenWidth);

 private:
  enum class Slot { Bottom, Top, Rect };

  engine::services::admob::MobileAds Sdk() const;
  engine::services::admob::BannerView& ViewOf(Slot slot);
  RequestFloorType& CounterOf(Slot slot);
  void RequestSlot(Slot slot);
  void ShowSlot(Slot slot);
  void AttachBannerHandlers(Slot slot, engine::services::admob::BannerView& view);
  // Requests the slot again after `seconds` of real time, unless this component is gone.
  void RequestLater(Slot slot, double seconds);

  // A failed interstitial or rewarded load (an error, or neither ad nor error): its status
  // line and one floor down. Returns whether the load failed.
  bool LoadFailed(const std::string& kind, bool hasAd, const std::optional<engine::services::admob::AdError>& error,
                  RequestFloorType& counter);
  void OnInterstitialLoaded(engine::services::admob::InterstitialAd ad, const std::optional<engine::services::admob::AdError>& error);
  void OnRewardedLoaded(engine::services::admob::RewardedAd ad, const std::optional<engine::services::admob::AdError>& error);
  void OnRewardedClosed();
  void OnAppOpenLoaded(engine::services::admob::AppOpenAd ad, const std::optional<engine::services::admob::AdError>& error);
};
