/*
 * Checks that two analytics services record what they are sent, both in memory and in a JSON-lines
 * file in the world's data directory. Each test fetches a service from a world, sends events and
 * compares the service's own lists with the lines parsed back from its file. No step is needed in
 * between, because a line is written during the call that sends it. Switches and initialisations
 * take up lines too, so line indexes and event indexes differ.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/device/Files.h"
#include "engine/services/analytics/PrimaryAnalytics.h"
#include "engine/services/analytics/SecondaryAnalytics.h"
#include "support/TestWorld.h"

namespace {

using engine::services::AnalyticsParameter;
using engine::services::PrimaryAnalytics;
using engine::services::SecondaryAnalytics;
using testing_support::TestWorld;

// The lines of a JSON-lines file as JSON values.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  // A malformed or half-written line makes parse throw and fails the test, while a file that can't
  // be opened gives an empty list.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST(Analytics, PrimaryEventsAreWrittenThroughAsTheyAreSentAndKeptInMemory) {
  TestWorld w;
  auto& primary = w->GetSystem<PrimaryAnalytics>();
  EXPECT_FALSE(engine::files::Exists(primary.File())) << "nothing sent, no file";
  primary.SetUserProperty("sign_up_method", "Google");
  primary.LogEvent("level_start");
  primary.LogEvent("ad_impression", {{"ad_platform", "Admob"}, {"value", 0.0012339999666437507}});
  // Read while the service is alive: every line is already in the file.
  const auto lines = ReadLines(w.data.Path() / PrimaryAnalytics::kFileName);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"userProperty": "sign_up_method", "value": "Google"})"));
  EXPECT_EQ(lines[1], nlohmann::json::parse(R"({"event": "level_start", "parameters": []})"));
  EXPECT_EQ(lines[2]["parameters"][0], nlohmann::json::parse(R"({"name": "ad_platform", "value": "Admob"})"));
  // All 17 significant digits have to survive, in the file as a number and in memory as text, so
  // no rounding is allowed on either path.
  EXPECT_EQ(lines[2]["parameters"][1]["value"].get<double>(), 0.0012339999666437507);
  ASSERT_EQ(primary.Events().size(), 2u);
  EXPECT_EQ(primary.Events()[1].parameters[1].ValueText(), "0.0012339999666437507");
  EXPECT_EQ(primary.UserProperties().at("sign_up_method"), "Google");
}

TEST(Analytics, PrimaryCollectionSwitchedOffCollectsNothing) {
  TestWorld w;
  auto& primary = w->GetSystem<PrimaryAnalytics>();
  EXPECT_TRUE(primary.CollectionEnabled());
  primary.SetAnalyticsCollectionEnabled(false);
  primary.LogEvent("dropped");
  primary.SetUserProperty("p", "v");
  primary.SetAnalyticsCollectionEnabled(true);
  primary.LogEvent("kept");
  ASSERT_EQ(primary.Events().size(), 1u);
  EXPECT_EQ(primary.Events()[0].name, "kept");
  EXPECT_TRUE(primary.UserProperties().empty());
  // Switching off and on writes a line each, even though the event and the property sent in
  // between leave no trace.
  EXPECT_EQ(ReadLines(primary.File()).size(), 3u) << "the two switches and the kept event";
}

TEST(Analytics, SecondaryDesignAndProgressionEventsAreWrittenThrough) {
  TestWorld w;
  auto& secondary = w->GetSystem<SecondaryAnalytics>();
  secondary.Initialize();
  // A repeated call is not ignored: each one is counted and writes its own line, which puts the
  // design event at index 2 of the file.
  secondary.Initialize();
  secondary.NewDesignEvent("GD_Other_Internet_Available");
  secondary.NewProgressionEvent(5, "2");
  EXPECT_EQ(secondary.Initializations(), 2);
  ASSERT_EQ(secondary.Events().size(), 2u);
  EXPECT_EQ(secondary.Events()[1].status, 5) << "unknown statuses pass as they are";
  const auto lines = ReadLines(w.data.Path() / SecondaryAnalytics::kFileName);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], nlohmann::json::parse(R"({"design": "GD_Other_Internet_Available"})"));
  EXPECT_EQ(lines[3], nlohmann::json::parse(R"({"progression": "2", "status": 5})"));
}

TEST(Analytics, ALaterRunAppendsToTheSameFile) {
  TestWorld first;
  const auto data = first.data.Path();
  first->GetSystem<PrimaryAnalytics>().LogEvent("one");
  // Ends the first run by destroying only its world. The data directory's owner, first, stays in
  // scope while the second world opens the same path.
  first.world.reset();
  engine::WorldOptions options;
  options.dataDir = data;
  engine::World second(options);
  second.GetSystem<PrimaryAnalytics>().LogEvent("two");
  const auto lines = ReadLines(data / PrimaryAnalytics::kFileName);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["event"], "two");
}

}  // namespace
