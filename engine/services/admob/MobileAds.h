#pragma once

// The first ad SDK as the game's ad driver sees it: initialisation, options, the
// main-thread dispatcher, interstitial, rewarded and app-open ads loaded by unit id, and
// banner views.
//
//   MobileAds sdk(GetWorld());
//   sdk.Initialize([](const InitializationStatus&) { ... });
//   sdk.LoadInterstitialAd(unitId, AdRequest{}, [](InterstitialAd ad, std::optional<AdError> error) { ... });
//
// Timing. Nothing answers inside the call that asked: completions and events are
// delivered by the ad network in phase 3 of a later frame (after routines, with the other
// timers), on the main thread. A load answers after its unit's latency in real time
// (0: the next frame); events of a show, a close or a reward arrive in the next frame, in
// the order they happened. ExecuteInUpdate queues its step on the world's main-thread
// queue (the start of the next frame).
//
// Handles. InterstitialAd, RewardedAd, AppOpenAd and BannerView are small values that
// share one ad of the network; copies refer to the same ad. An empty handle holds no ad.
// A handle is valid while its world lives. Handlers added to an ad live as long as the
// ad; they must not assume that the object that added them still exists (capture a live
// reference, not `this`).
//
// The ad network behind this interface (fill, failure, latency, closing a shown ad) is
// scripted through AdNetwork.h, which game code does not include.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/AdRevenue.h"

namespace engine {
class World;
}

namespace engine::services::admob {

class AdNetwork;
namespace detail {
struct AdState;
}

// An error of a load, a show or the inspector; `message` is the network's text.
struct AdError {
  std::string message;
  const std::string& GetMessage() const { return message; }
};

// An ad request in the network's default form; the game adds nothing to it.
struct AdRequest {};
// The request configuration in its default form (no settings of its own).
struct RequestConfiguration {};
// What the initialisation reports; the game does not examine it.
struct InitializationStatus {
  bool ready = true;
};

// What a rewarded ad grants when it has been watched to its end.
struct Reward {
  std::string type = "reward";
  double amount = 1.0;
};

// Where a banner view sits. The numbering is the network's own (top first).
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
std::string_view ToString(AdPosition position);

// A banner size in density-independent pixels.
struct AdSize {
  int width = 320;
  int height = 50;

  static AdSize Banner() { return {320, 50}; }
  // Full screen width, 50 high.
  static AdSize SmartBanner(int screenWidth);
  static AdSize MediumRectangle() { return {300, 250}; }
  static AdSize IABBanner() { return {468, 60}; }
  static AdSize Leaderboard() { return {728, 90}; }
  // The anchored adaptive size for a width: the width, and a height of a sixth of it,
  // kept between 50 and 90.
  static AdSize AnchoredAdaptive(int width);
  friend bool operator==(const AdSize&, const AdSize&) = default;
};

// The app's state as the network reports it.
enum class AppState { Background, Foreground };
std::string_view ToString(AppState state);

// A full-screen ad (interstitial, rewarded or app-open) shared by its handles.
class FullScreenAd {
 public:
  FullScreenAd() = default;

  // Holds an ad (possibly destroyed or already shown).
  explicit operator bool() const { return state_ != nullptr; }
  // Loaded, not shown yet and not destroyed. Empty handles answer false.
  bool CanShowAd() const;
  // The ad can no longer be shown (events of a show already under way still arrive).
  // Nothing on an empty handle.
  void Destroy();
  bool IsDestroyed() const;
  // The unit id it was loaded for (empty for an empty handle).
  const std::string& AdUnitId() const;
  // Real time (World::GetTime().GetRealtime()) at which it loaded; 0 for an empty handle.
  double LoadedAt() const;

  // Event handlers, each run on the main thread in a later frame (see the file comment).
  void OnOpened(std::function<void()> handler);
  void OnClosed(std::function<void()> handler);
  void OnImpression(std::function<void()> handler);
  void OnClicked(std::function<void()> handler);
  void OnFailedToShow(std::function<void(const AdError&)> handler);
  void OnPaid(std::function<void(const AdValue&)> handler);

  // Whether both refer to the same ad.
  friend bool operator==(const FullScreenAd& a, const FullScreenAd& b) { return a.state_ == b.state_; }

 protected:
  friend class AdNetwork;
  explicit FullScreenAd(std::shared_ptr<detail::AdState> state) : state_(std::move(state)) {}
  void ShowWith(std::function<void(const Reward&)> onReward);

  std::shared_ptr<detail::AdState> state_;
};

class InterstitialAd : public FullScreenAd {
 public:
  InterstitialAd() = default;
  // Shows it when it can be shown; otherwise the failed-to-show event follows.
  void Show() { ShowWith({}); }

 private:
  friend class MobileAds;
  explicit InterstitialAd(std::shared_ptr<detail::AdState> state) : FullScreenAd(std::move(state)) {}
};

class RewardedAd : public FullScreenAd {
 public:
  RewardedAd() = default;
  // Shows it; `onReward` runs when the user has watched it to its end, before the close.
  void Show(std::function<void(const Reward&)> onReward) { ShowWith(std::move(onReward)); }

 private:
  friend class MobileAds;
  explicit RewardedAd(std::shared_ptr<detail::AdState> state) : FullScreenAd(std::move(state)) {}
};

class AppOpenAd : public FullScreenAd {
 public:
  AppOpenAd() = default;
  void Show() { ShowWith({}); }

 private:
  friend class MobileAds;
  explicit AppOpenAd(std::shared_ptr<detail::AdState> state) : FullScreenAd(std::move(state)) {}
};

// A banner view: made from a unit id, a size and a position; shown when it is made.
class BannerView {
 public:
  BannerView() = default;

  explicit operator bool() const { return state_ != nullptr; }
  // Asks the network for an ad: the loaded or load-failed event follows.
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  // Removes the view; pending events of it are dropped.
  void Destroy();
  const std::string& AdUnitId() const;

  void OnLoaded(std::function<void()> handler);
  void OnLoadFailed(std::function<void(const AdError&)> handler);
  void OnImpression(std::function<void()> handler);
  void OnClicked(std::function<void()> handler);
  void OnOpened(std::function<void()> handler);
  void OnClosed(std::function<void()> handler);
  void OnPaid(std::function<void(const AdValue&)> handler);

  friend bool operator==(const BannerView& a, const BannerView& b) { return a.state_ == b.state_; }

 private:
  friend class AdNetwork;
  friend class MobileAds;
  explicit BannerView(std::shared_ptr<detail::AdState> state) : state_(std::move(state)) {}
  std::shared_ptr<detail::AdState> state_;
};

// The SDK of a world.
class MobileAds {
 public:
  explicit MobileAds(World& world);

  // While a full-screen ad shows, an iOS app counts as paused (its components get
  // OnApplicationPause(true), and false when the ad closes). Off by default.
  void SetIosAppPauseOnFullScreenAd(bool pause);
  // Asks for every ad event on the main thread (they always are here; the choice is
  // recorded).
  void SetRaiseAdEventsOnMainThread(bool raise);
  void SetRequestConfiguration(const RequestConfiguration& configuration);
  void Initialize(std::function<void(const InitializationStatus&)> onComplete);
  // Runs `step` on the main thread at the start of the next frame.
  void ExecuteInUpdate(std::function<void()> step);
  // Opens the network's ad inspector; `onComplete` gets an error or none.
  void OpenAdInspector(std::function<void(std::optional<AdError>)> onComplete);

  // Each completion gets the ad, or an error, or (when the network answers with neither)
  // an empty handle and no error.
  void LoadInterstitialAd(const std::string& unitId, const AdRequest& request,
                          std::function<void(InterstitialAd, std::optional<AdError>)> onComplete);
  void LoadRewardedAd(const std::string& unitId, const AdRequest& request,
                      std::function<void(RewardedAd, std::optional<AdError>)> onComplete);
  void LoadAppOpenAd(const std::string& unitId, const AdRequest& request,
                     std::function<void(AppOpenAd, std::optional<AdError>)> onComplete);
  BannerView CreateBannerView(const std::string& unitId, AdSize size, AdPosition position);
  // The device's screen width for full-width sizes.
  int ScreenWidth() const;

 private:
  AdNetwork& network_;
};

}  // namespace engine::services::admob
