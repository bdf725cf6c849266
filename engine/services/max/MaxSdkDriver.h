#pragma once

// The outside world of the second ad SDK, for tests and the runner (game code never sees
// this face): how the network answers loads and shows, what the user does with a shown
// ad, and what the game asked of the SDK.
//
//   auto& network = engine::services::max::MaxSdkDriver::Of(world);
//   network.QueueLoadAnswer("interstitial", LoadAnswer::Fail("No Fill"), 3);
//   network.SetLoadLatency(0.5);
//   ...
//   network.Close(MaxAdFormat::Rewarded, /*watchedToEnd=*/true);
//
// Without a script every load fills, answered in the next frame; a shown ad stays until
// it is closed. Everything the network answers is delivered as the game's SDK events
// through the main-thread queue, in a later frame than the call that caused it, and in
// the order it was caused.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/max/MaxSdk.h"

namespace engine {
class World;
}

namespace engine::services::max {

enum class MaxAdFormat { Interstitial, Rewarded };
// "interstitial", "rewarded".
std::string_view ToString(MaxAdFormat format);
std::optional<MaxAdFormat> FormatFromString(std::string_view text);

// How the network answers one load.
struct LoadAnswer {
  enum class Kind { Fill, Fail, NoAnswer };
  Kind kind = Kind::Fill;
  // For Fail: the error information handed to the game (none: a failure without it).
  ErrorOrNone error;

  static LoadAnswer Fill() { return {}; }
  static LoadAnswer Fail(std::string message = "No Fill", int code = 204) { return {Kind::Fail, MaxErrorInfo{code, std::move(message)}}; }
  static LoadAnswer FailWithoutInfo() { return {Kind::Fail, std::nullopt}; }
  static LoadAnswer NoAnswer() { return {Kind::NoAnswer, std::nullopt}; }
};

struct LoadRequest {
  MaxAdFormat format;
  std::string unitId;
  double gameTime;  // of the world, when the game asked
  double realTime;
};

enum class MaxAdEvent { Loaded, LoadFailed, DisplayFailed, Displayed, Clicked, ReceivedReward, Hidden, RevenuePaid };
// "loaded", "load failed", "display failed", "displayed", "clicked", "received reward",
// "hidden", "revenue paid".
std::string_view ToString(MaxAdEvent event);

// An event as it was delivered to the game.
struct AdEventRecord {
  MaxAdFormat format;
  std::string unitId;
  MaxAdEvent event;
  double realTime;
};

class MaxSdkDriver {
 public:
  // The network of `world`: the same object the game reaches through MaxSdk::Of.
  static MaxSdkDriver& Of(World& world);

  virtual ~MaxSdkDriver() = default;

  // Scripts name what they apply to with a selector: a unit id, "interstitial",
  // "rewarded" or "all". For each load the most specific script answers: a queued answer
  // of the unit, of its format, of all; then the standing answer of the unit, of its
  // format, of all; else a fill.
  virtual void SetLoadAnswer(std::string_view selector, LoadAnswer answer) = 0;
  // `times` one-shot answers, used in order before the standing ones.
  virtual void QueueLoadAnswer(std::string_view selector, LoadAnswer answer, int times = 1) = 0;
  // Seconds of real time between a load and its answer; 0 (the default) answers in the
  // next frame. Negative values count as 0.
  virtual void SetLoadLatency(double realSeconds) = 0;
  // The next show of a unit the selector covers fails to display with this error.
  virtual void FailNextShow(std::string_view selector, ErrorOrNone error) = 0;
  // The network name and revenue (in dollars) of every shown ad's revenue record.
  virtual void SetRevenue(double revenue, std::string networkName) = 0;
  // A shown ad closes by itself this many real seconds after the show, watched to
  // its end (a rewarded one grants its reward first); none (the default): it stays until
  // Close.
  virtual void SetAutoClose(std::optional<double> realSeconds) = 0;
  // Makes a unit hold a ready ad at once, with no loaded event (true), or drops its held
  // ad, as when it expires (false).
  virtual void SetReady(MaxAdFormat format, const std::string& unitId, bool ready) = 0;

  // The user on the ad of a format that is showing; each returns false (and does nothing)
  // when none is showing.
  virtual bool Click(MaxAdFormat format) = 0;
  // The shown rewarded ad was watched to its end: its reward event (once per show).
  virtual bool GrantReward() = 0;
  // Closes the shown ad: hidden; a rewarded ad watched to its end grants its reward first
  // unless it already has.
  virtual bool Close(MaxAdFormat format, bool watchedToEnd) = 0;
  virtual bool IsShowing(MaxAdFormat format) const = 0;

  // What the game asked.
  virtual const std::string& SdkKey() const = 0;
  virtual int InitializeCalls() const = 0;
  virtual const std::vector<LoadRequest>& LoadRequests() const = 0;
  // Every event delivered to the game, in order.
  virtual const std::vector<AdEventRecord>& Events() const = 0;
};

}  // namespace engine::services::max
