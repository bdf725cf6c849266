/*
 * Turns the game's calls on ad handles and on the SDK into changes of a shared AdState or requests
 * to the world's AdNetwork. Copies of a handle point at one AdState, so a flag set or a handler
 * added through one copy holds for them all. Loads, shows and initialisation pass through the
 * network, which answers later; the flags and handler lists are changed here directly. MobileAds
 * keeps nothing but a reference to the network, so options and counters live there. Calls on an
 * empty handle do nothing or return a neutral value.
 */
#include "engine/services/admob/MobileAds.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/services/admob/AdNetwork.h"
#include "engine/services/admob/AdState_internal.h"

namespace engine::services::admob {

namespace {
// Gives AdUnitId a string that outlives the call, since it returns a reference even for an empty
// handle.
const std::string kNoUnit;
}

std::string_view ToString(AdPosition position) {
  switch (position) {
    case AdPosition::Top: return "Top";
    case AdPosition::Bottom: return "Bottom";
    case AdPosition::TopLeft: return "TopLeft";
    case AdPosition::TopRight: return "TopRight";
    case AdPosition::BottomLeft: return "BottomLeft";
    case AdPosition::BottomRight: return "BottomRight";
    case AdPosition::Center: return "Center";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "Unknown";
}

std::string_view ToString(AppState state) { return state == AppState::Background ? "Background" : "Foreground"; }

AdSize AdSize::SmartBanner(int screenWidth) { return {screenWidth, 50}; }

// The division is in whole numbers before the clamp: 240 gives 40, raised to 50; 400 gives 66; 728
// gives 121, lowered to 90.
AdSize AdSize::AnchoredAdaptive(int width) { return {width, std::clamp(width / 6, 50, 90)}; }

// ------------------------------------------------------------------ full-screen ads

bool FullScreenAd::CanShowAd() const { return state_ && state_->loaded && !state_->shown && !state_->destroyed; }

// Only marks the shared state, so each copy stops being showable while the handle stays non-empty
// and still answers AdUnitId and LoadedAt.
void FullScreenAd::Destroy() {
  if (state_) state_->destroyed = true;
}

// False for an empty handle too, so false alone does not mean that there is an ad to show.
bool FullScreenAd::IsDestroyed() const { return state_ && state_->destroyed; }

// The reference points into the shared state; copy the string if it must outlast the last owner of
// the ad.
const std::string& FullScreenAd::AdUnitId() const { return state_ ? state_->unitId : kNoUnit; }

double FullScreenAd::LoadedAt() const { return state_ ? state_->loadedAt : 0.0; }

// As with the other handler methods, a handler given to an empty handle is dropped without notice,
// so add handlers after a successful load.
void FullScreenAd::OnOpened(std::function<void()> handler) {
  if (state_) state_->opened.Listen(std::move(handler));
}
void FullScreenAd::OnClosed(std::function<void()> handler) {
  if (state_) state_->closed.Listen(std::move(handler));
}
void FullScreenAd::OnImpression(std::function<void()> handler) {
  if (state_) state_->impression.Listen(std::move(handler));
}
void FullScreenAd::OnClicked(std::function<void()> handler) {
  if (state_) state_->clicked.Listen(std::move(handler));
}
void FullScreenAd::OnFailedToShow(std::function<void(const AdError&)> handler) {
  if (state_) state_->failedToShow.Listen(std::move(handler));
}
void FullScreenAd::OnPaid(std::function<void(const AdValue&)> handler) {
  if (state_) state_->paid.Listen(std::move(handler));
}

// Does not check CanShowAd: a spent or destroyed ad still goes to the network, which is what lets
// a failed-to-show event follow. An empty handle has no network to reach, so neither an event nor
// a reward comes of it.
void FullScreenAd::ShowWith(std::function<void(const Reward&)> onReward) {
  if (state_) state_->network->Show(state_, std::move(onReward));
}

// ------------------------------------------------------------------ banner views

void BannerView::LoadAd(const AdRequest&) {
  // On a destroyed view nothing is asked, so neither the loaded nor the load-failed event follows.
  // The request's content is not used.
  if (state_ && !state_->destroyed) state_->network->LoadBanner(state_);
}

void BannerView::Show() {
  if (!state_ || state_->destroyed) return;
  // Set before the network is told, so that BannerBecameVisible finds the view already visible.
  state_->visible = true;
  state_->network->BannerBecameVisible(state_);
}

// Only the flag changes and the network is not called; Show can bring the view back.
void BannerView::Hide() {
  if (state_) state_->visible = false;
}

void BannerView::Destroy() {
  if (!state_) return;
  state_->destroyed = true;
  // Cleared along with the destroyed mark; since Show refuses a destroyed view, it stays false
  // from here on.
  state_->visible = false;
}

const std::string& BannerView::AdUnitId() const { return state_ ? state_->unitId : kNoUnit; }

void BannerView::OnLoaded(std::function<void()> handler) {
  if (state_) state_->loadedEvent.Listen(std::move(handler));
}
void BannerView::OnLoadFailed(std::function<void(const AdError&)> handler) {
  if (state_) state_->loadFailed.Listen(std::move(handler));
}
void BannerView::OnImpression(std::function<void()> handler) {
  if (state_) state_->impression.Listen(std::move(handler));
}
void BannerView::OnClicked(std::function<void()> handler) {
  if (state_) state_->clicked.Listen(std::move(handler));
}
void BannerView::OnOpened(std::function<void()> handler) {
  if (state_) state_->opened.Listen(std::move(handler));
}
void BannerView::OnClosed(std::function<void()> handler) {
  if (state_) state_->closed.Listen(std::move(handler));
}
void BannerView::OnPaid(std::function<void(const AdValue&)> handler) {
  if (state_) state_->paid.Listen(std::move(handler));
}

// ------------------------------------------------------------------ the SDK

MobileAds::MobileAds(World& world) : network_(AdNetwork::Of(world)) {}

void MobileAds::SetIosAppPauseOnFullScreenAd(bool pause) { network_.iosPause_ = pause; }

void MobileAds::SetRaiseAdEventsOnMainThread(bool raise) { network_.mainThreadEvents_ = raise; }

void MobileAds::SetRequestConfiguration(const RequestConfiguration&) { ++network_.requestConfigurations_; }

// The count rises at once, but the network counts as initialised only when the queued step runs.
void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  ++network_.initializeCount_;
  // The step captures the network and not `this`, because a MobileAds object may be a short-lived
  // local that is gone before the step runs.
  AdNetwork& network = network_;
  network_.Queue(0.0, [&network, onComplete = std::move(onComplete)] {
    // Set before the completion, so code run from it already finds the network initialised.
    network.initialized_ = true;
    if (onComplete) onComplete(InitializationStatus{});
  });
}

void MobileAds::ExecuteInUpdate(std::function<void()> step) { network_.GetWorld().Post(std::move(step)); }

void MobileAds::OpenAdInspector(std::function<void(std::optional<AdError>)> onComplete) {
  ++network_.inspectorOpens_;
  std::optional<AdError> answer;
  // The answer is fixed at the time of the call; changing inspectorError_ before the completion
  // runs does not alter it.
  if (network_.inspectorError_) answer = AdError{*network_.inspectorError_};
  network_.Queue(0.0, [onComplete = std::move(onComplete), answer] {
    if (onComplete) onComplete(answer);
  });
}

// The three load methods differ only in format and handle type. Each wraps the game's completion
// in one that turns the network's shared state into a typed handle; a null state becomes an empty
// handle, so test the handle as well as the error.
void MobileAds::LoadInterstitialAd(const std::string& unitId, const AdRequest&,
                                   std::function<void(InterstitialAd, std::optional<AdError>)> onComplete) {
  network_.LoadFullScreen(AdFormat::Interstitial, unitId,
                          [onComplete = std::move(onComplete)](std::shared_ptr<detail::AdState> s, std::optional<AdError> e) {
                            if (onComplete) onComplete(InterstitialAd(std::move(s)), std::move(e));
                          });
}

void MobileAds::LoadRewardedAd(const std::string& unitId, const AdRequest&,
                               std::function<void(RewardedAd, std::optional<AdError>)> onComplete) {
  network_.LoadFullScreen(AdFormat::Rewarded, unitId,
                          [onComplete = std::move(onComplete)](std::shared_ptr<detail::AdState> s, std::optional<AdError> e) {
                            if (onComplete) onComplete(RewardedAd(std::move(s)), std::move(e));
                          });
}

void MobileAds::LoadAppOpenAd(const std::string& unitId, const AdRequest&,
                              std::function<void(AppOpenAd, std::optional<AdError>)> onComplete) {
  network_.LoadFullScreen(AdFormat::AppOpen, unitId,
                          [onComplete = std::move(onComplete)](std::shared_ptr<detail::AdState> s, std::optional<AdError> e) {
                            if (onComplete) onComplete(AppOpenAd(std::move(s)), std::move(e));
                          });
}

// The new view starts visible but without an ad; LoadAd has to be called for one.
BannerView MobileAds::CreateBannerView(const std::string& unitId, AdSize size, AdPosition position) {
  auto state = network_.NewState(AdFormat::Banner, unitId);
  state->size = size;
  state->position = position;
  // The network's list holds weak pointers, so it does not keep a view alive. Entries whose views
  // are gone are removed here, which stops the list growing as banners are made and dropped.
  std::erase_if(network_.banners_, [](const std::weak_ptr<detail::AdState>& w) { return w.expired(); });
  network_.banners_.push_back(state);
  // The move comes last: done before push_back, it would leave a null pointer to put in the list.
  return BannerView(std::move(state));
}

int MobileAds::ScreenWidth() const { return network_.ScreenWidth(); }

}  // namespace engine::services::admob
