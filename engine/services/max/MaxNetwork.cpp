// The second ad SDK's stand-in: a deterministic ad network behind the SDK's interface,
// scripted through its driver face.

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <utility>

#include "engine/core/System.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/DeliveryQueue_internal.h"
#include "engine/services/max/MaxSdk.h"
#include "engine/services/max/MaxSdkDriver.h"

namespace engine::services::max {

std::string_view ToString(MaxAdFormat format) { return format == MaxAdFormat::Interstitial ? "interstitial" : "rewarded"; }

std::optional<MaxAdFormat> FormatFromString(std::string_view text) {
  if (text == "interstitial") return MaxAdFormat::Interstitial;
  if (text == "rewarded") return MaxAdFormat::Rewarded;
  return std::nullopt;
}

std::string_view ToString(MaxAdEvent event) {
  switch (event) {
    case MaxAdEvent::Loaded: return "loaded";
    case MaxAdEvent::LoadFailed: return "load failed";
    case MaxAdEvent::DisplayFailed: return "display failed";
    case MaxAdEvent::Displayed: return "displayed";
    case MaxAdEvent::Clicked: return "clicked";
    case MaxAdEvent::ReceivedReward: return "received reward";
    case MaxAdEvent::Hidden: return "hidden";
    case MaxAdEvent::RevenuePaid: return "revenue paid";
  }
  return "unknown";
}

namespace {

constexpr std::string_view kAll = "all";
const MaxErrorInfo kNotInitialized{-1, "The SDK is not initialized"};
const MaxErrorInfo kNotReady{-24, "No ad is ready to show"};
const MaxErrorInfo kAlreadyShowing{-23, "Another ad is already showing"};

// Index of the format's entry in shown_, which has exactly two.
std::size_t Slot(MaxAdFormat format) { return format == MaxAdFormat::Interstitial ? 0 : 1; }

// One object behind both faces: the driver's calls change the scripted state that the game's calls
// read. Load and Show decide the outcome at the call, but what the game hears goes through Raise
// or Deliver and arrives in a later frame, when BeginFrame posts the work that is due.
class MaxNetwork final : public System, public MaxSdk, public MaxSdkDriver {
 public:
  explicit MaxNetwork(World& world) : System(world) {}

  // ---------------------------------------------------------------- the game's face

  void SetSdkKey(const std::string& sdkKey) override { sdkKey_ = sdkKey; }

  void InitializeSdk() override {
    ++initializeCalls_;
    Deliver(0.0, [this] {
      // Set on delivery, not at the call, so a load made right after InitializeSdk in the same
      // frame still fails as not initialized. It comes before the event so that a handler can load
      // at once.
      initialized_ = true;
      RaiseToGame(onSdkInitialized, MaxSdkConfiguration{});
    });
  }

  bool IsInitialized() const override { return initialized_; }

  void LoadInterstitial(const std::string& adUnitId) override { Load(MaxAdFormat::Interstitial, adUnitId); }
  bool IsInterstitialReady(const std::string& adUnitId) const override { return IsReady(MaxAdFormat::Interstitial, adUnitId); }
  void ShowInterstitial(const std::string& adUnitId) override { Show(MaxAdFormat::Interstitial, adUnitId); }
  void LoadRewardedAd(const std::string& adUnitId) override { Load(MaxAdFormat::Rewarded, adUnitId); }
  bool IsRewardedAdReady(const std::string& adUnitId) const override { return IsReady(MaxAdFormat::Rewarded, adUnitId); }
  void ShowRewardedAd(const std::string& adUnitId) override { Show(MaxAdFormat::Rewarded, adUnitId); }

  // ---------------------------------------------------------------- the driver's face

  void SetLoadAnswer(std::string_view selector, LoadAnswer answer) override { standing_[std::string(selector)] = std::move(answer); }

  // Adds one-shot answers behind those already queued for the selector. With times at 0 or below
  // nothing is added, and AnswerFor skips the empty queue left behind.
  void QueueLoadAnswer(std::string_view selector, LoadAnswer answer, int times) override {
    auto& queue = queued_[std::string(selector)];
    for (int i = 0; i < times; ++i) queue.push_back(answer);
  }

  // Negative values become 0, meaning the next frame. Load reads the latency at the call, so loads
  // already under way keep their old delay.
  void SetLoadLatency(double realSeconds) override { latency_ = std::max(0.0, realSeconds); }

  // Holds one failure per selector, so a second call before the next show replaces the first. An
  // empty error still fails the show, only without error information.
  void FailNextShow(std::string_view selector, ErrorOrNone error) override { showFailures_[std::string(selector)] = std::move(error); }

  void SetRevenue(double revenue, std::string networkName) override {
    revenue_ = revenue;
    networkName_ = std::move(networkName);
  }

  // Read when an ad is shown; a change does not touch the one already open. With none, the ad
  // stays until Close is called.
  void SetAutoClose(std::optional<double> realSeconds) override { autoClose_ = realSeconds; }

  // Takes effect at once, raises no event and does not need the SDK to be initialized.
  void SetReady(MaxAdFormat format, const std::string& unitId, bool ready) override { ready_[{format, unitId}] = ready; }

  bool Click(MaxAdFormat format) override {
    Shown& shown = shown_[Slot(format)];
    // An ad counts as showing from the Show call on, so a click is accepted even before Displayed
    // has been delivered.
    if (!shown.active) return false;
    Raise(format, shown.unitId, MaxAdEvent::Clicked);
    return true;
  }

  bool GrantReward() override {
    Shown& shown = shown_[Slot(MaxAdFormat::Rewarded)];
    if (!shown.active) return false;
    // Only the first grant of a show raises the event; later ones still return true because an ad
    // is showing.
    if (!shown.rewarded) {
      shown.rewarded = true;
      Raise(MaxAdFormat::Rewarded, shown.unitId, MaxAdEvent::ReceivedReward);
    }
    return true;
  }

  bool Close(MaxAdFormat format, bool watchedToEnd) override {
    Shown& shown = shown_[Slot(format)];
    if (!shown.active) return false;
    // Queued ahead of Hidden, the order MaxRewardedEvents promises. If the reward was already
    // granted by hand, this adds no second event. Interstitials ignore watchedToEnd.
    if (format == MaxAdFormat::Rewarded && watchedToEnd) GrantReward();
    // The slot is free at once while Hidden arrives later, so a new ad of the format can be shown
    // before the game hears of the closing. The unit id stays in place for the Raise below.
    shown.active = false;
    Raise(format, shown.unitId, MaxAdEvent::Hidden);
    return true;
  }

  bool IsShowing(MaxAdFormat format) const override { return shown_[Slot(format)].active; }

  const std::string& SdkKey() const override { return sdkKey_; }
  int InitializeCalls() const override { return initializeCalls_; }
  const std::vector<LoadRequest>& LoadRequests() const override { return loadRequests_; }
  const std::vector<AdEventRecord>& Events() const override { return events_; }

  // ---------------------------------------------------------------- the frame

  void BeginFrame(const Time& time) override { deliveries_.PostDue(GetWorld(), time); }

 private:
  // The latest ad of one format. After closing, everything but active keeps its old value until
  // the next show replaces the whole record.
  struct Shown {
    bool active = false;
    bool rewarded = false;
    std::string unitId;
    std::uint64_t serial = 0;
  };
  using UnitKey = std::pair<MaxAdFormat, std::string>;

  double Now() const { return GetWorld().GetTime().GetRealtime(); }

  // A handler that throws is logged as an error; the handlers after it still run.
  template <class... Args>
  void RaiseToGame(const SdkEvent<Args...>& event, const Args&... args) {
    ::engine::services::detail::RaiseReporting(GetWorld(), "second ad SDK event", event, args...);
  }

  void Deliver(double delay, std::function<void()> work) { deliveries_.Schedule(GetWorld().GetTime(), delay, std::move(work)); }

  // Called on delivery, so an event carries the revenue and network name set at that moment, not
  // those in force when it was queued.
  MaxAdInfo InfoOf(MaxAdFormat format, const std::string& unitId) const {
    return MaxAdInfo{unitId, format == MaxAdFormat::Interstitial ? "INTER" : "REWARDED", networkName_, revenue_};
  }

  MaxAdEvents& EventsOf(MaxAdFormat format) {
    return format == MaxAdFormat::Interstitial ? interstitial : static_cast<MaxAdEvents&>(rewarded);
  }

  // Queues an event (and its record) for a frame `delay` real seconds from now (the next
  // frame at 0).
  void Raise(MaxAdFormat format, const std::string& unitId, MaxAdEvent event, ErrorOrNone error = std::nullopt,
             double delay = 0.0) {
    // The unit id is copied into the work, since callers may pass a reference into shown_ that a
    // later show overwrites before delivery.
    Deliver(delay, [this, format, unitId, event, error] {
      // The ad becomes ready only when its load is delivered, and before the handlers run, so an
      // onAdLoaded handler can show it straight away.
      if (event == MaxAdEvent::Loaded) ready_[{format, unitId}] = true;
      events_.push_back({format, unitId, event, Now()});
      MaxAdEvents& e = EventsOf(format);
      const MaxAdInfo info = InfoOf(format, unitId);
      switch (event) {
        case MaxAdEvent::Loaded: RaiseToGame(e.onAdLoaded, unitId, info); break;
        case MaxAdEvent::LoadFailed: RaiseToGame(e.onAdLoadFailed, unitId, error); break;
        case MaxAdEvent::DisplayFailed: RaiseToGame(e.onAdDisplayFailed, unitId, error, info); break;
        case MaxAdEvent::Displayed: RaiseToGame(e.onAdDisplayed, unitId, info); break;
        case MaxAdEvent::Clicked: RaiseToGame(e.onAdClicked, unitId, info); break;
        // The reward event is not part of the shared MaxAdEvents, so it is reached through
        // rewarded directly and not through e.
        case MaxAdEvent::ReceivedReward: RaiseToGame(rewarded.onAdReceivedReward, unitId, MaxReward{"reward", 1}, info); break;
        case MaxAdEvent::Hidden: RaiseToGame(e.onAdHidden, unitId, info); break;
        case MaxAdEvent::RevenuePaid: RaiseToGame(e.onAdRevenuePaid, unitId, info); break;
      }
    });
  }

  // The selectors of a unit, most specific first.
  static std::array<std::string, 3> SelectorsOf(MaxAdFormat format, const std::string& unitId) {
    return {unitId, std::string(ToString(format)), std::string(kAll)};
  }

  // Picks the answer for one load and uses up a queued one. Every queue is tried before any
  // standing answer, so a queued "all" beats a standing answer for the exact unit. With two
  // answers queued for "all" and a standing one for "rewarded", the first two rewarded loads take
  // the queue and the third takes the standing answer.
  LoadAnswer AnswerFor(MaxAdFormat format, const std::string& unitId) {
    const auto selectors = SelectorsOf(format, unitId);
    for (const std::string& s : selectors) {
      auto it = queued_.find(s);
      // Used-up queues stay in the map, so finding the selector is not enough.
      if (it != queued_.end() && !it->second.empty()) {
        LoadAnswer answer = std::move(it->second.front());
        it->second.pop_front();
        return answer;
      }
    }
    for (const std::string& s : selectors)
      if (auto it = standing_.find(s); it != standing_.end()) return it->second;
    // Without any script, a load fills.
    return LoadAnswer::Fill();
  }

  void Load(MaxAdFormat format, const std::string& unitId) {
    // Recorded before any check, so loads that fail or are never answered are listed too.
    loadRequests_.push_back({format, unitId, GetWorld().GetTime().GetTime(), Now()});
    if (!initialized_) {
      // This failure ignores the latency, comes in the next frame and uses up no queued answer.
      Raise(format, unitId, MaxAdEvent::LoadFailed, kNotInitialized);
      return;
    }
    const LoadAnswer answer = AnswerFor(format, unitId);
    // The game gets no event at all, though a queued answer has been spent.
    if (answer.kind == LoadAnswer::Kind::NoAnswer) return;
    Raise(format, unitId, answer.kind == LoadAnswer::Kind::Fill ? MaxAdEvent::Loaded : MaxAdEvent::LoadFailed, answer.error,
          latency_);
  }

  // Looks up without inserting; a unit never loaded is simply not ready.
  bool IsReady(MaxAdFormat format, const std::string& unitId) const {
    auto it = ready_.find({format, unitId});
    return it != ready_.end() && it->second;
  }

  // The outer optional says whether a failure was scripted, the inner one whether it carries error
  // information. A failure is erased once taken, and the most specific selector goes first, so one
  // for "all" waits while one for the unit exists.
  std::optional<ErrorOrNone> TakeShowFailure(MaxAdFormat format, const std::string& unitId) {
    for (const std::string& s : SelectorsOf(format, unitId))
      if (auto it = showFailures_.find(s); it != showFailures_.end()) {
        ErrorOrNone error = std::move(it->second);
        showFailures_.erase(it);
        return error;
      }
    return std::nullopt;
  }

  void Show(MaxAdFormat format, const std::string& unitId) {
    Shown& shown = shown_[Slot(format)];
    if (!IsReady(format, unitId)) {
      Raise(format, unitId, MaxAdEvent::DisplayFailed, kNotReady);
      return;
    }
    // Checked per format, so an interstitial and a rewarded ad can be open together. Refusing
    // here, before the ready flag is cleared, leaves the ad ready for another try and the scripted
    // failure unspent.
    if (shown.active) {
      Raise(format, unitId, MaxAdEvent::DisplayFailed, kAlreadyShowing);
      return;
    }
    ready_[{format, unitId}] = false;  // the held ad is used up, shown or not
    if (auto failure = TakeShowFailure(format, unitId)) {
      Raise(format, unitId, MaxAdEvent::DisplayFailed, *failure);
      return;
    }
    // Replacing the whole record also clears rewarded, so the new show can grant its own reward.
    shown = Shown{true, false, unitId, ++showSerial_};
    Raise(format, unitId, MaxAdEvent::Displayed);
    Raise(format, unitId, MaxAdEvent::RevenuePaid);
    if (autoClose_) {
      // The serial ties the timer to this show. Suppose show 1 is due to close after 5 seconds but
      // is closed by hand at 2, and show 2 opens at 3: at 5 the old timer finds serial 2 and
      // leaves it alone. Without the check it would close show 2 early.
      const std::uint64_t serial = shown.serial;
      Deliver(*autoClose_, [this, format, serial] {
        // Counts as watched to the end, so a rewarded ad that closes itself also pays its reward.
        if (shown_[Slot(format)].active && shown_[Slot(format)].serial == serial) Close(format, /*watchedToEnd=*/true);
      });
    }
  }

  std::string sdkKey_;
  bool initialized_ = false;
  int initializeCalls_ = 0;
  double latency_ = 0.0;
  std::optional<double> autoClose_;
  double revenue_ = 0.0015;
  std::string networkName_ = "Quillmere Test Network";
  std::map<std::string, LoadAnswer, std::less<>> standing_;
  std::map<std::string, std::deque<LoadAnswer>, std::less<>> queued_;
  std::map<std::string, ErrorOrNone, std::less<>> showFailures_;
  // One flag per format and unit, not a count: two loads of the same unit delivered before a show
  // still allow only one show.
  std::map<UnitKey, bool> ready_;
  std::array<Shown, 2> shown_;
  std::uint64_t showSerial_ = 0;
  detail::DeliveryQueue deliveries_;
  std::vector<LoadRequest> loadRequests_;
  std::vector<AdEventRecord> events_;
};

}  // namespace

// Both lookups return the same system of the world, so what a test scripts through the driver is
// what the game's SDK answers with.
MaxSdk& MaxSdk::Of(World& world) { return world.GetSystem<MaxNetwork>(); }
MaxSdkDriver& MaxSdkDriver::Of(World& world) { return world.GetSystem<MaxNetwork>(); }

}  // namespace engine::services::max
