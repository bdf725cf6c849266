#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/System.h"
#include "engine/services/analytics/JsonLinesFile_internal.h"

namespace engine::services {

// A progression event's status as the secondary service knows it; other numbers pass
// through as they are.
enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

struct SecondaryEvent {
  enum class Kind { Design, Progression };
  Kind kind = Kind::Design;
  std::string name;         // design events
  int status = 0;           // progression events
  std::string progression;  // progression events
};

// The secondary analytics service, a system of the world: initialisation (counted; it may
// run more than once), design events by name and progression events (status and
// progression text). Each is appended to "analytics_secondary.jsonl" in the data folder as
// it is sent ({"initialize": n}, {"design": name}, {"progression": text, "status": n}) and
// kept in memory for tests and the runner.
class SecondaryAnalytics final : public System {
 public:
  static constexpr const char* kFileName = "analytics_secondary.jsonl";

  explicit SecondaryAnalytics(World& world);
  static SecondaryAnalytics& Get();

  void Initialize();
  void NewDesignEvent(std::string_view eventName);
  void NewProgressionEvent(int status, std::string_view progression);

  int Initializations() const { return initializations_; }
  const std::vector<SecondaryEvent>& Events() const { return events_; }
  const std::filesystem::path& File() const { return file_.Path(); }

 private:
  int initializations_ = 0;
  std::vector<SecondaryEvent> events_;
  detail::JsonLinesFile file_;
};

}  // namespace engine::services
