#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/System.h"
#include "engine/services/analytics/JsonLinesFile_internal.h"

namespace engine::services {

// A named parameter of a primary analytics event: a text or a double.
struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, double> value;

  AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
  AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
  // The text, or the double's shortest form that reads back to the same double.
  std::string ValueText() const;
  friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;
};

struct PrimaryEvent {
  std::string name;
  std::vector<AnalyticsParameter> parameters;
};

// The primary analytics service, a system of the world: a collection switch (on until
// switched off; while off nothing is collected), user properties, and events by name with
// an ordered list of parameters. Everything collected is appended to
// "analytics_primary.jsonl" in the data folder as it is sent (one JSON line each:
// {"event": name, "parameters": [{"name": .., "value": ..}, ..]}, {"userProperty": ..,
// "value": ..}, {"collection": bool}) and kept in memory for tests and the runner.
class PrimaryAnalytics final : public System {
 public:
  static constexpr const char* kFileName = "analytics_primary.jsonl";

  explicit PrimaryAnalytics(World& world);
  static PrimaryAnalytics& Get();

  void SetAnalyticsCollectionEnabled(bool enabled);
  void SetUserProperty(std::string_view name, std::string_view value);
  void LogEvent(std::string_view name);
  void LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters);

  // What was collected, in order.
  bool CollectionEnabled() const { return collectionEnabled_; }
  const std::vector<PrimaryEvent>& Events() const { return events_; }
  const std::map<std::string, std::string, std::less<>>& UserProperties() const { return userProperties_; }
  const std::filesystem::path& File() const { return file_.Path(); }

 private:
  bool collectionEnabled_ = true;
  std::vector<PrimaryEvent> events_;
  std::map<std::string, std::string, std::less<>> userProperties_;
  detail::JsonLinesFile file_;
};

}  // namespace engine::services
