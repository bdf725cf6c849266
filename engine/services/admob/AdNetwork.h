#pragma once

// The first ad SDK's network: the driver face that tests and the runner use to script what
// the outside world answers and to see what the game asked for. Game code uses
// MobileAds.h only.
//
// What a load answers is scripted per unit id, or for all units (the default script):
// fill, fail with a message, or neither an ad nor an error, after a latency in seconds of
// real time. Out of the box every unit fills in the next frame and a shown full-screen ad
// stays on screen until CloseShowingAd or WatchShowingAdToEnd (or, with SetAutoClose,
// until it has been watched for that long, its reward granted first).
//
// Everything the network answers is delivered in phase 3 of a frame (AdvanceTimers), never
// in the frame that queued it: earliest due first, and in the order it was queued when due
// at the same moment. A handler that throws is logged as an error and the rest of the
// delivery goes on.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "engine/core/World.h"
#include "engine/services/admob/MobileAds.h"

namespace engine::services::detail {
class DeliveryQueue;
}

namespace engine::services::admob {

enum class AdFormat { Interstitial, Rewarded, AppOpen, Banner };
std::string_view ToString(AdFormat format);

enum class LoadOutcome {
  Fill,   // the ad (or the banner's loaded event)
  Fail,   // a load error with the script's message
  Empty,  // neither an ad nor an error; a banner reports it as a load failure
};

struct AdScript {
  LoadOutcome outcome = LoadOutcome::Fill;
  std::string errorMessage = "No fill.";
  double latencySeconds = 0.0;
  // When not empty, every show of a full-screen ad of the unit fails with this message.
  std::string showError;
};

struct LoadRequest {
  AdFormat format;
  std::string unitId;
  long frame;  // the frame count at the request (between frames: the last frame)
};

// A full-screen ad on screen.
struct ShownAd {
  AdFormat format;
  std::string unitId;
};

// What the player saw of the full-screen ads, in order (for transcripts).
struct AdHappening {
  enum class Kind { Shown, Closed, Rewarded, FailedToShow };
  Kind kind;
  AdFormat format;
  std::string unitId;
  double amount = 0.0;  // Rewarded
  std::string message;  // FailedToShow
};

// What a banner view is doing.
struct BannerStatus {
  std::string unitId;
  AdSize size;
  AdPosition position = AdPosition::Top;
  bool loaded = false;
  bool visible = false;
  bool destroyed = false;
  // Loaded, visible and not destroyed: the player sees it.
  bool OnScreen() const { return loaded && visible && !destroyed; }
};

class AdNetwork final : public System {
 public:
  explicit AdNetwork(World& world);
  ~AdNetwork() override;

  static AdNetwork& Of(World& world) { return world.GetSystem<AdNetwork>(); }

  // Scripts. A unit's own script wins over the default one.
  void SetDefaultScript(AdScript script) { defaultScript_ = std::move(script); }
  const AdScript& DefaultScript() const { return defaultScript_; }
  void SetScript(const std::string& unitId, AdScript script) { scripts_[unitId] = std::move(script); }
  void ClearScript(const std::string& unitId) { scripts_.erase(unitId); }
  // Every unit's own script goes; the default one stays.
  void ClearScripts() { scripts_.clear(); }
  const AdScript& ScriptFor(const std::string& unitId) const;
  // The units that have a script of their own.
  std::vector<std::string> ScriptedUnits() const;
  // A shown full-screen ad closes itself after `seconds` of real time on screen, a
  // rewarded one granting its reward first; nullopt (the default) keeps it until closed.
  void SetAutoClose(std::optional<double> seconds) { autoClose_ = seconds; }
  std::optional<double> AutoClose() const { return autoClose_; }
  void SetReward(Reward reward) { reward_ = std::move(reward); }
  // The inspector's answer: an error message, or nullopt for success.
  void SetInspectorError(std::optional<std::string> message) { inspectorError_ = std::move(message); }
  void SetScreenWidth(int width) { screenWidth_ = width; }
  int ScreenWidth() const { return screenWidth_; }

  // What the game asked for.
  const std::vector<LoadRequest>& Requests() const { return requests_; }
  std::optional<LoadRequest> LastRequest(AdFormat format) const;
  int RequestCount(AdFormat format) const;
  int InitializeCount() const { return initializeCount_; }
  bool Initialized() const { return initialized_; }
  bool IosPauseOption() const { return iosPause_; }
  bool MainThreadEventsOption() const { return mainThreadEvents_; }
  int RequestConfigurationCount() const { return requestConfigurations_; }
  int InspectorOpenCount() const { return inspectorOpens_; }

  // The full-screen ad on screen, if any.
  std::optional<ShownAd> Showing() const;
  // Closes the ad on screen before its end (no reward). False when none shows.
  bool CloseShowingAd();
  // The ad on screen is watched to its end: a rewarded ad grants its reward, then closes;
  // other formats close. False when none shows.
  bool WatchShowingAdToEnd();
  // The ad on screen is clicked (its clicked event). False when none shows.
  bool ClickShowingAd();
  // A paid event of the ad on screen. False when none shows.
  bool PayShowingAd(const AdValue& value);
  const std::vector<AdHappening>& Happenings() const { return happenings_; }

  // Banner views, through the handles the game holds.
  BannerStatus Inspect(const BannerView& view) const;
  // The user opens / leaves the banner's full-screen content. False unless the view is
  // loaded and not destroyed.
  bool OpenBannerContent(const BannerView& view);
  bool CloseBannerContent(const BannerView& view);
  bool ClickBanner(const BannerView& view);
  bool PayBanner(const BannerView& view, const AdValue& value);
  // Views made and not destroyed (loaded or not).
  int LiveBannerCount() const;

  // Answers and events queued and not yet delivered.
  std::size_t PendingCount() const;

  void AdvanceTimers(const Time& time) override;

 private:
  friend class MobileAds;
  friend class FullScreenAd;
  friend class BannerView;

  // Delivers `deliver` in phase 3 of the frame `seconds` of real time from now (the next
  // frame at 0).
  void Queue(double seconds, std::function<void()> deliver);
  std::shared_ptr<detail::AdState> NewState(AdFormat format, const std::string& unitId);
  void Record(AdFormat format, const std::string& unitId);
  void LoadFullScreen(AdFormat format, const std::string& unitId,
                      std::function<void(std::shared_ptr<detail::AdState>, std::optional<AdError>)> onComplete);
  void Show(const std::shared_ptr<detail::AdState>& ad, std::function<void(const Reward&)> onReward);
  void Close(bool rewarded);
  void LoadBanner(const std::shared_ptr<detail::AdState>& view);
  void BannerBecameVisible(const std::shared_ptr<detail::AdState>& view);

  AdScript defaultScript_;
  std::map<std::string, AdScript, std::less<>> scripts_;
  std::optional<double> autoClose_;
  Reward reward_;
  std::optional<std::string> inspectorError_;
  int screenWidth_ = 360;

  std::vector<LoadRequest> requests_;
  int initializeCount_ = 0;
  bool initialized_ = false;
  bool iosPause_ = false;
  bool mainThreadEvents_ = false;
  int requestConfigurations_ = 0;
  int inspectorOpens_ = 0;

  std::unique_ptr<::engine::services::detail::DeliveryQueue> deliveries_;
  std::shared_ptr<detail::AdState> showing_;
  bool pausedByAd_ = false;
  std::vector<AdHappening> happenings_;
  std::vector<std::weak_ptr<detail::AdState>> banners_;
  std::uint64_t nextId_ = 0;
};

}  // namespace engine::services::admob
