/*
 * Records what the game sends to two analytics services. Each accepted call updates the service's
 * memory and appends one JSON record to its own file. The result of the append is not examined, so
 * the lists in memory stay complete even when the file cannot be written. Only the primary service
 * has a collection switch, tested before anything is stored.
 */
#include <fmt/format.h>

#include "engine/core/World.h"
#include "engine/services/analytics/PrimaryAnalytics.h"
#include "engine/services/analytics/SecondaryAnalytics.h"

namespace engine::services {

std::string AnalyticsParameter::ValueText() const {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return fmt::format("{}", std::get<double>(value));
}

PrimaryAnalytics::PrimaryAnalytics(World& world) : System(world), file_(world.DataDir() / kFileName) {}

PrimaryAnalytics& PrimaryAnalytics::Get() { return World::Current().GetSystem<PrimaryAnalytics>(); }

void PrimaryAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
  collectionEnabled_ = enabled;
  // Written whatever the switch says, so the file shows where a gap in the records begins and
  // ends.
  file_.Append({{"collection", enabled}});
}

void PrimaryAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
  if (!collectionEnabled_) return;
  // A repeated name replaces the value in memory, while the file keeps a line for each assignment.
  userProperties_[std::string(name)] = std::string(value);
  file_.Append({{"userProperty", name}, {"value", value}});
}

void PrimaryAnalytics::LogEvent(std::string_view name) { LogEvent(name, {}); }

void PrimaryAnalytics::LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) {
  if (!collectionEnabled_) return;
  // The JSON list has to be built before `parameters` is moved into events_, which leaves the
  // vector without its contents.
  nlohmann::json list = nlohmann::json::array();
  for (const auto& p : parameters) {
    // Keeps a double as a JSON number and a text as a JSON string, so 3.0 and "3" stay distinct in
    // the file.
    nlohmann::json value = std::holds_alternative<double>(p.value) ? nlohmann::json(std::get<double>(p.value))
                                                                   : nlohmann::json(std::get<std::string>(p.value));
    list.push_back({{"name", p.name}, {"value", std::move(value)}});
  }
  events_.push_back({std::string(name), std::move(parameters)});
  file_.Append({{"event", name}, {"parameters", std::move(list)}});
}

SecondaryAnalytics::SecondaryAnalytics(World& world) : System(world), file_(world.DataDir() / kFileName) {}

SecondaryAnalytics& SecondaryAnalytics::Get() { return World::Current().GetSystem<SecondaryAnalytics>(); }

void SecondaryAnalytics::Initialize() {
  ++initializations_;
  // Writes the count after the increment, so the first call records 1.
  file_.Append({{"initialize", initializations_}});
}

void SecondaryAnalytics::NewDesignEvent(std::string_view eventName) {
  SecondaryEvent e;
  e.name = std::string(eventName);
  events_.push_back(e);
  file_.Append({{"design", eventName}});
}

void SecondaryAnalytics::NewProgressionEvent(int status, std::string_view progression) {
  SecondaryEvent e;
  e.kind = SecondaryEvent::Kind::Progression;
  e.status = status;
  e.progression = std::string(progression);
  events_.push_back(e);
  file_.Append({{"progression", progression}, {"status", status}});
}

}  // namespace engine::services
