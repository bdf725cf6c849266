/*
 * Simulates an ad network: loads, shows, clicks and closes become queued closures that
 * AdvanceTimers runs in a later frame. State such as showing_ and the happenings list changes at
 * the moment of the call, while the game's handlers hear of it only on delivery. Full-screen ads
 * go through LoadFullScreen, Show and Close, with one on screen at a time; banners go through
 * LoadBanner and BannerBecameVisible. The closures hold shared ad states, so an ad outlives the
 * game's handle until its last event has run.
 */
#include "engine/services/admob/AdNetwork.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/device/Device.h"
#include "engine/services/DeliveryQueue_internal.h"
#include "engine/services/admob/AdState_internal.h"

namespace engine::services::admob {

std::string_view ToString(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::AppOpen: return "app-open";
    case AdFormat::Banner: return "banner";
  }
  return "unknown";
}

// DeliveryQueue is only forward-declared in the header, so the constructor and destructor are
// defined here, where the type is complete.
AdNetwork::AdNetwork(World& world) : System(world), deliveries_(std::make_unique<::engine::services::detail::DeliveryQueue>()) {}

AdNetwork::~AdNetwork() {
  // Queued answers hold ads; they go with the network.
  deliveries_->Clear();
  showing_.reset();
}

std::size_t AdNetwork::PendingCount() const { return deliveries_->Size(); }

// The reference points into scripts_ or at defaultScript_, so it must not be kept across a change
// of scripts; the load methods copy it.
const AdScript& AdNetwork::ScriptFor(const std::string& unitId) const {
  auto it = scripts_.find(unitId);
  return it == scripts_.end() ? defaultScript_ : it->second;
}

std::vector<std::string> AdNetwork::ScriptedUnits() const {
  std::vector<std::string> units;
  for (const auto& [unit, script] : scripts_) units.push_back(unit);
  return units;
}

// Searches from the back, since requests are appended in the order they were made.
std::optional<LoadRequest> AdNetwork::LastRequest(AdFormat format) const {
  for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
    if (it->format == format) return *it;
  return std::nullopt;
}

int AdNetwork::RequestCount(AdFormat format) const {
  return static_cast<int>(std::count_if(requests_.begin(), requests_.end(), [format](const LoadRequest& r) { return r.format == format; }));
}

void AdNetwork::Queue(double seconds, std::function<void()> deliver) {
  deliveries_->Schedule(GetWorld().GetTime(), seconds, std::move(deliver));
}

void AdNetwork::AdvanceTimers(const Time& time) {
  // TakeDue moves the due work out of the queue before any of it runs, so a handler may queue more
  // during the loop.
  if (deliveries_->Size() == 0) return;
  // Work queued during this delivery waits for the next frame.
  for (const auto& work : deliveries_->TakeDue(time)) ::engine::services::detail::RunReporting(GetWorld(), "ad network event", work);
}

std::shared_ptr<detail::AdState> AdNetwork::NewState(AdFormat format, const std::string& unitId) {
  auto state = std::make_shared<detail::AdState>();
  state->network = this;
  // Pre-increment makes the first id 1.
  state->id = ++nextId_;
  state->format = format;
  state->unitId = unitId;
  return state;
}

void AdNetwork::Record(AdFormat format, const std::string& unitId) {
  requests_.push_back({format, unitId, GetWorld().GetTime().FrameCount()});
}

namespace {

// Every handler of an ad event; one that throws is logged and the others still run.
template <class... Args>
void RunAll(World& world, const SdkEvent<Args...>& event, const Args&... args) {
  ::engine::services::detail::RaiseReporting(world, "ad event handler", event, args...);
}

}  // namespace

void AdNetwork::LoadFullScreen(AdFormat format, const std::string& unitId,
                               std::function<void(std::shared_ptr<detail::AdState>, std::optional<AdError>)> onComplete) {
  Record(format, unitId);
  // The script is copied at the request, so changing it later does not affect a load already under
  // way. With a latency of 2 and a request at real time 10, the answer comes in the first later
  // frame at 12 or after.
  const AdScript script = ScriptFor(unitId);
  Queue(script.latencySeconds, [this, format, unitId, script, onComplete = std::move(onComplete)] {
    // Without a callback the request still counts in Requests(), but no ad state is made.
    if (!onComplete) return;
    switch (script.outcome) {
      case LoadOutcome::Fill: {
        auto state = NewState(format, unitId);
        state->loaded = true;
        state->loadedAt = GetWorld().GetTime().GetRealtime();
        onComplete(std::move(state), std::nullopt);
        return;
      }
      case LoadOutcome::Fail: onComplete(nullptr, AdError{script.errorMessage}); return;
      case LoadOutcome::Empty: onComplete(nullptr, std::nullopt); return;
    }
  });
}

// The checks run in order, and the first that matches gives the error. An ad refused because
// another is showing keeps shown false and can be tried again. On failure onReward is dropped.
void AdNetwork::Show(const std::shared_ptr<detail::AdState>& ad, std::function<void(const Reward&)> onReward) {
  std::string error;
  if (ad->destroyed) {
    error = "The ad has been destroyed.";
  } else if (ad->shown) {
    error = "The ad has already been shown.";
  } else if (showing_) {
    error = "Another full-screen ad is showing.";
  } else if (const std::string& scripted = ScriptFor(ad->unitId).showError; !scripted.empty()) {
    error = scripted;
    // A scripted failure uses the ad up: showing it again reports that it has already been shown.
    ad->shown = true;
  }
  if (!error.empty()) {
    happenings_.push_back({AdHappening::Kind::FailedToShow, ad->format, ad->unitId, 0.0, error});
    Queue(0.0, [this, ad, error] { RunAll(GetWorld(), ad->failedToShow, AdError{error}); });
    return;
  }
  ad->shown = true;
  ad->onReward = std::move(onReward);
  // Set now, not when the opened event is delivered, so a second Show in the same frame is
  // refused.
  showing_ = ad;
  happenings_.push_back({AdHappening::Kind::Shown, ad->format, ad->unitId, 0.0, {}});
  Queue(0.0, [this, ad] {
    World& world = GetWorld();
    // pausedByAd_ is set only when this ad does the pausing; an application that was already
    // paused is not resumed by the ad's close.
    if (iosPause_ && !pausedByAd_ && !world.IsApplicationPaused() &&
        world.GetSystem<Device>().GetPlatform() == RuntimePlatform::IPhonePlayer) {
      pausedByAd_ = true;
      world.SetApplicationPaused(true);
    }
    RunAll(GetWorld(), ad->opened);
    RunAll(GetWorld(), ad->impression);
  });
  if (autoClose_) {
    // The weak pointer keeps the timer from holding the ad, and the comparison with showing_ keeps
    // it from closing a later ad when this one was closed early. Even at 0 seconds it runs after
    // the opened event, which was queued first.
    std::weak_ptr<detail::AdState> weak = ad;
    Queue(*autoClose_, [this, weak] {
      if (auto shown = weak.lock(); shown && shown == showing_) Close(true);
    });
  }
}

std::optional<ShownAd> AdNetwork::Showing() const {
  if (!showing_) return std::nullopt;
  return ShownAd{showing_->format, showing_->unitId};
}

// Requires an ad on screen, as ad is dereferenced unchecked; each caller tests showing_ first.
// Clearing showing_ before the events go out lets a closed handler show the next ad at once.
void AdNetwork::Close(bool watchedToEnd) {
  std::shared_ptr<detail::AdState> ad = std::move(showing_);
  showing_.reset();
  if (watchedToEnd && ad->format == AdFormat::Rewarded) {
    happenings_.push_back({AdHappening::Kind::Rewarded, ad->format, ad->unitId, reward_.amount, {}});
    // Queued before the closed event with the same zero delay, so the reward arrives first. The
    // reward is copied, and a later SetReward does not alter it.
    Queue(0.0, [ad, reward = reward_] {
      if (ad->onReward) ad->onReward(reward);
    });
  }
  happenings_.push_back({AdHappening::Kind::Closed, ad->format, ad->unitId, 0.0, {}});
  Queue(0.0, [this, ad] {
    // The app resumes once per pause: when it went to the background and came back while
    // the ad showed, that return already resumed it, and a second resume would count as
    // another return to the foreground.
    if (std::exchange(pausedByAd_, false) && GetWorld().IsApplicationPaused()) GetWorld().SetApplicationPaused(false);
    RunAll(GetWorld(), ad->closed);
  });
}

bool AdNetwork::CloseShowingAd() {
  if (!showing_) return false;
  Close(false);
  return true;
}

bool AdNetwork::WatchShowingAdToEnd() {
  if (!showing_) return false;
  Close(true);
  return true;
}

bool AdNetwork::ClickShowingAd() {
  if (!showing_) return false;
  // The captured ad keeps the click deliverable even if the ad closes in the same frame; clicked
  // then arrives before closed.
  Queue(0.0, [this, ad = showing_] { RunAll(GetWorld(), ad->clicked); });
  return true;
}

bool AdNetwork::PayShowingAd(const AdValue& value) {
  if (!showing_) return false;
  Queue(0.0, [this, ad = showing_, value] { RunAll(GetWorld(), ad->paid, value); });
  return true;
}

// ------------------------------------------------------------------ banners

void AdNetwork::LoadBanner(const std::shared_ptr<detail::AdState>& view) {
  Record(AdFormat::Banner, view->unitId);
  const AdScript script = ScriptFor(view->unitId);
  Queue(script.latencySeconds, [this, view, script] {
    // A view destroyed while loading gets neither the loaded nor the failed event.
    if (view->destroyed) return;
    if (script.outcome == LoadOutcome::Fill) {
      view->loaded = true;
      view->loadedAt = GetWorld().GetTime().GetRealtime();
      RunAll(GetWorld(), view->loadedEvent);
      // Read after the loaded handlers have run, so a view that one of them hides gets no
      // impression now.
      if (view->visible) BannerBecameVisible(view);
    } else {
      // Empty lands here as well as Fail, since a banner has no third answer; both carry the
      // script's errorMessage.
      RunAll(GetWorld(), view->loadFailed, AdError{script.errorMessage});
    }
  });
}

void AdNetwork::BannerBecameVisible(const std::shared_ptr<detail::AdState>& view) {
  if (!view->loaded || view->impressionSent || view->destroyed) return;
  // Marked when queued rather than when delivered, so two calls in one frame send a single
  // impression.
  view->impressionSent = true;
  Queue(0.0, [this, view] {
    if (!view->destroyed) RunAll(GetWorld(), view->impression);
  });
}

BannerStatus AdNetwork::Inspect(const BannerView& view) const {
  const detail::AdState* s = view.state_.get();
  // A view without a state reports the defaults: not loaded, not visible, not destroyed.
  if (!s) return {};
  return {s->unitId, s->size, s->position, s->loaded, s->visible, s->destroyed};
}

namespace {

// Visibility is not required: a loaded but hidden banner still accepts these events.
bool Interactive(const std::shared_ptr<detail::AdState>& view) { return view && view->loaded && !view->destroyed; }

}  // namespace

bool AdNetwork::OpenBannerContent(const BannerView& view) {
  if (!Interactive(view.state_)) return false;
  // Captures the state, not the view, which may be gone by delivery. True means the event was
  // queued; destroying the banner before the next frame still cancels it.
  Queue(0.0, [this, v = view.state_] {
    if (!v->destroyed) RunAll(GetWorld(), v->opened);
  });
  return true;
}

bool AdNetwork::CloseBannerContent(const BannerView& view) {
  if (!Interactive(view.state_)) return false;
  Queue(0.0, [this, v = view.state_] {
    if (!v->destroyed) RunAll(GetWorld(), v->closed);
  });
  return true;
}

bool AdNetwork::ClickBanner(const BannerView& view) {
  if (!Interactive(view.state_)) return false;
  Queue(0.0, [this, v = view.state_] {
    if (!v->destroyed) RunAll(GetWorld(), v->clicked);
  });
  return true;
}

bool AdNetwork::PayBanner(const BannerView& view, const AdValue& value) {
  if (!Interactive(view.state_)) return false;
  Queue(0.0, [this, v = view.state_, value] {
    if (!v->destroyed) RunAll(GetWorld(), v->paid, value);
  });
  return true;
}

// Expired entries may remain in banners_; they fail to lock and are not counted.
int AdNetwork::LiveBannerCount() const {
  return static_cast<int>(std::count_if(banners_.begin(), banners_.end(), [](const std::weak_ptr<detail::AdState>& w) {
    auto s = w.lock();
    return s && !s->destroyed;
  }));
}

}  // namespace engine::services::admob
