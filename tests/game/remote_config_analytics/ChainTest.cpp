/*
 * Runs the remote configuration chain from InternetAvailable until it is Applied or Stopped and
 * checks what it stored, logged and sent. The chain checks the dependencies, sets up analytics and
 * sends the network event, fetches a document, copies its keys into GlobalConstant and
 * Preferences, and ends in the ads facade's Init. A test sets the platform, the document or a
 * failure before RunChain, because the chain reads them on its way. Results sit in static fields,
 * so tables build a new Services per case and tests without one reset the statics themselves. A
 * stop before the key table must leave the built-in values in place.
 */
#include <cmath>
#include <functional>
#include <limits>

#include "ServicesFixture.h"
#include "engine/core/Scene.h"
#include "engine/device/Preferences.h"
#include "engine/services/core/ServiceCore.h"
#include "support/LoopbackServer.h"

namespace {

using namespace std::chrono_literals;
using engine::RuntimePlatform;
using services_test::Services;
using ChainState = FirebaseRemoteConfig::ChainState;
using ChainTest = services_test::ServicesTest;

// Each text key and the store field (or link) it fills.
struct TextKey {
  const char* key;
  // A function and not a value, because the field is read after the chain has run and in one test
  // again after a reset.
  std::function<std::string()> stored;
};
// The two links must stay last, since the embedded document's test leaves out the final two
// entries by count. They live in Preferences, where "(none)" tells a link that was never stored
// from one stored empty.
const TextKey kTextKeys[] = {
    {"BannerMid", [] { return GlobalConstant::KVZ_Admob_Banner_MID; }},
    {"InterMid", [] { return GlobalConstant::KVZ_Admob_Inter_IdMid; }},
    {"RewardedMId", [] { return GlobalConstant::KVZ_Admob_Rewarded_Id_Mid; }},
    {"AppOpenMid", [] { return GlobalConstant::KVZ_Admob_AppOpen_Id_Mid; }},
    {"BannerHigh", [] { return GlobalConstant::KVZ_Admob_Banner_HIGH; }},
    {"InterHigh", [] { return GlobalConstant::KVZ_Admob_Inter_IdHigh; }},
    {"RewardedHigh", [] { return GlobalConstant::KVZ_Admob_Rewarded_Id_High; }},
    {"AppOpenHigh", [] { return GlobalConstant::KVZ_Admob_AppOpen_IdHigh; }},
    {"BannerSimple", [] { return GlobalConstant::KVZ_Admob_Banner_Simple; }},
    {"InterSimple", [] { return GlobalConstant::KVZ_Admob_Inter_IdLow; }},
    {"RewardedSimple", [] { return GlobalConstant::KVZ_Admob_Rewarded_Id_Simple; }},
    {"AppOpenLow", [] { return GlobalConstant::KVZ_Admob_AppOpen_Id_Low; }},
    {"InterstitialMax", [] { return GlobalConstant::InterstitialAdUnitId; }},
    {"RewardedAdMax", [] { return GlobalConstant::RewardedAdUnitId; }},
    {"RateUsLink", [] { return engine::Preferences::Get().GetString("RateUsLink", "(none)"); }},
    {"PrivacyPoliciesLInk", [] { return engine::Preferences::Get().GetString("PrivacyPoliciesLInk", "(none)"); }},
};

// A document in which every text key of both platforms holds its own name, and the two
// switches the opposite of their built-in values.
nlohmann::json NamedDocument() {
  nlohmann::json d = nlohmann::json::object();
  for (const char* suffix : {"", "IOS"}) {
    // Each value is its own key name, so a mixed-up target or platform shows in the failure: on
    // iOS the field for BannerMid must hold "BannerMidIOS".
    for (const TextKey& k : kTextKeys) d[std::string(k.key) + suffix] = std::string(k.key) + suffix;
    d[std::string("ISMAXON") + suffix] = "true";
    d[std::string("isAdsOn") + suffix] = "off";
  }
  // The priority exists under its iOS name alone, and 1 must come out as Max.
  d["adPriorityIOS"] = 1;
  return d;
}

// The progress lines the key table logs in a full run, counting down from 19 to 1. When the table
// stops early, the last one logged tells how far it got.
std::vector<std::string> Markers() {
  std::vector<std::string> m;
  for (int i = 19; i >= 1; --i) m.push_back(std::to_string(i));
  return m;
}

TEST(Chain, TheKeyTableFillsEachTargetOnEveryPlatformThatReadsIt) {
  // The Windows editor reads the same key names as Android; iOS reads the ones ending in IOS.
  const std::pair<RuntimePlatform, const char*> platforms[] = {
      {RuntimePlatform::Android, ""}, {RuntimePlatform::WindowsEditor, ""}, {RuntimePlatform::IPhonePlayer, "IOS"}};
  for (const auto& [platform, suffix] : platforms) {
    SCOPED_TRACE(static_cast<int>(platform));
    Services f;
    f.SetPlatform(platform);
    f.driver.SetSource(f.w.data.Write("named.json", NamedDocument().dump()).string());
    ASSERT_TRUE(f.RunChain());
    EXPECT_TRUE(f.Applied());
    for (const TextKey& k : kTextKeys) EXPECT_EQ(k.stored(), std::string(k.key) + suffix) << k.key;
    EXPECT_TRUE(GlobalConstant::ISMAXON);
    EXPECT_FALSE(GlobalConstant::AdsON);
    // The first character of an empty suffix is the terminating zero, so the condition holds for
    // iOS alone.
    EXPECT_EQ(GlobalConstant::adPriority, *suffix ? KvzAdsManager::AdPriority::Max : KvzAdsManager::AdPriority::Admob)
        << "only iOS reads a priority";
  }
}

TEST_F(ChainTest, TheEmbeddedDocumentLeavesTheStoreAtItsBuiltInValues) {
  ASSERT_TRUE(RunChain());
  ASSERT_TRUE(Applied());
  // Every key but the two links, as the chain stored it, against the built-in values.
  const std::size_t storeKeys = std::size(kTextKeys) - 2;
  std::vector<std::string> fetched;
  // Copied now, because ResetToDefaults below overwrites the very fields these functions read.
  // Afterwards the same functions return the built-in values to compare with.
  for (std::size_t i = 0; i < storeKeys; ++i) fetched.push_back(kTextKeys[i].stored());
  const bool adsOn = GlobalConstant::AdsON;
  const bool maxOn = GlobalConstant::ISMAXON;
  GlobalConstant::ResetToDefaults();
  for (std::size_t i = 0; i < storeKeys; ++i) EXPECT_EQ(fetched[i], kTextKeys[i].stored()) << kTextKeys[i].key;
  EXPECT_EQ(adsOn, GlobalConstant::AdsON);
  EXPECT_EQ(maxOn, GlobalConstant::ISMAXON);
  EXPECT_EQ(GlobalConstant::PrivacyPoliciesLInk(), GlobalConstant::DefaultPrivacyPoliciesLink());
  EXPECT_EQ(engine::Preferences::Get().GetString("RateUsLink", "(none)"), "") << "the empty link is stored";
}

TEST_F(ChainTest, AMissingKeyReplacesItsBuiltInValueWithAnEmptyOne) {
  // Null in these changes takes the key out of the document. The chain still ends as Applied,
  // because a missing text reads as empty and a missing boolean as false; neither counts as a
  // failed read.
  UseDocument({{"isAdsOn", nullptr}, {"InterHigh", nullptr}, {"PrivacyPoliciesLInk", nullptr}});
  ASSERT_TRUE(RunChain());
  EXPECT_TRUE(Applied());
  EXPECT_FALSE(GlobalConstant::AdsON) << "a configuration without isAdsOn turns the ads off for the run";
  EXPECT_EQ(GlobalConstant::KVZ_Admob_Inter_IdHigh, "");
  EXPECT_EQ(GlobalConstant::PrivacyPoliciesLInk(), "") << "a stored empty link counts as stored";
}

TEST(Chain, AFailingTypedReadStopsTheTableWhereItIs) {
  struct Case {
    const char* name;
    RuntimePlatform platform;
    nlohmann::json changes;
    const char* lastMarker;  // the last marker logged, or nullptr
  };
  // The boolean keys are stored as they are read, so a bad isAdsOn comes after ISMAXON is set and
  // before InterHigh is touched. The iOS priority is read after the texts, so there InterHigh
  // already holds "later". A bad boolean stops Android after marker 19, but iOS before its first
  // marker. The stray "ISMAXON": "x" shows that iOS ignores the Android name.
  const Case cases[] = {
      {"boolean on Android", RuntimePlatform::Android, {{"ISMAXON", "true"}, {"isAdsOn", "maybe"}, {"InterHigh", "later"}}, "19"},
      {"boolean on iOS", RuntimePlatform::IPhonePlayer, {{"ISMAXONIOS", "yes"}, {"isAdsOnIOS", "nope"}, {"InterHighIOS", "later"}, {"ISMAXON", "x"}}, nullptr},
      {"no priority on iOS", RuntimePlatform::IPhonePlayer, {{"ISMAXONIOS", "1"}, {"adPriorityIOS", nullptr}, {"InterHighIOS", "later"}}, "2"},
      {"empty priority on iOS", RuntimePlatform::IPhonePlayer, {{"ISMAXONIOS", "1"}, {"adPriorityIOS", ""}, {"InterHighIOS", "later"}}, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Services f;
    f.SetPlatform(c.platform);
    f.UseDocument(c.changes);
    services_test::StampedLog log;
    ASSERT_TRUE(f.RunChain());
    EXPECT_EQ(FirebaseRemoteConfig::chainState, ChainState::Stopped) << "ad mediation is not started";
    // Holds in all four cases, since each document gives this key a valid true in one spelling or
    // another.
    EXPECT_TRUE(GlobalConstant::ISMAXON) << "the key before the failing one is stored";
    const auto lines = log.Texts();
    // "1" is the final marker, so its absence means the table did not run to its end.
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "1"), lines.end()) << "no later marker";
    EXPECT_EQ(std::find(lines.begin(), lines.end(), GlobalConstant::KVZ_Admob_Rewarded_Id_Simple), lines.end()) << "no id lines";
    if (c.lastMarker) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.lastMarker), lines.end());
    }
    // The expectations are chosen by the case's name: a new case that fails on a boolean has to
    // start with "boolean".
    if (std::string(c.name).starts_with("boolean")) {
      EXPECT_TRUE(GlobalConstant::AdsON) << "the failing key keeps its value";
      EXPECT_EQ(GlobalConstant::KVZ_Admob_Inter_IdHigh, "ca-app-pub-3940256099942544/1033173712") << "later keys keep theirs";
    } else {
      EXPECT_EQ(GlobalConstant::KVZ_Admob_Inter_IdHigh, "later") << "the whole table was read first";
      EXPECT_EQ(GlobalConstant::adPriority, KvzAdsManager::AdPriority::Admob);
    }
  }
}

TEST(Chain, TheIosPriorityIsTruncatedToA32BitInteger) {
  // Fractions are dropped towards zero, so 1.9 gives 1 and -0.5 gives 0. Finite values out of
  // range stop at the nearest limit: 1e10 gives 2147483647. Texts are parsed as numbers, with
  // blanks around them allowed. NaN gives 0, while the text "Infinity" gives the lowest value and
  // not the highest.
  const std::pair<nlohmann::json, int> cases[] = {
      {1, 1},           {1.9, 1},         {0.5, 0},           {-0.5, 0},          {2, 2},         {"Infinity", std::numeric_limits<std::int32_t>::min()},
      {1e10, 2147483647}, {-1e10, -2147483648LL}, {"3000000000", 2147483647}, {"NaN", 0}, {" 1 ", 1},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value.dump());
    Services f;
    f.SetPlatform(RuntimePlatform::IPhonePlayer);
    f.UseDocument({{"adPriorityIOS", value}});
    ASSERT_TRUE(f.RunChain());
    EXPECT_TRUE(f.Applied());
    // Compared as a number, because the chain stores even the extremes of the 32-bit range in the
    // enum as they are.
    EXPECT_EQ(static_cast<int>(GlobalConstant::adPriority), expected);
  }
}

TEST(Chain, EveryLineOfAFullRunAndWhichStayWithLoggingOff) {
  // The expected log is built from groups in the order of the chain's stages. The head and the
  // fetch lines appear with logging off too; the router's lines, the platform line, the markers
  // and the ids do not.
  const std::vector<std::string> head{"Enabling data collection.", "Set user properties."};
  const std::vector<std::string> router{"FB_GD_Other_Internet_Available", "GA_GD_Other_Internet_Available"};
  const std::vector<std::string> fetch{"Fetching data...", "Fetch completed successfully!",
                                       "Remote data loaded and ready (last fetch time 2026-11-01 09:30:00)."};
  for (const bool logger : {true, false}) {
    SCOPED_TRACE(logger);
    Services f;
    GlobalConstant::isLogger = logger;
    engine::LogCapture log;
    ASSERT_TRUE(f.RunChain());
    EXPECT_TRUE(f.Applied());
    std::vector<std::string> expected = head;
    if (logger) expected.insert(expected.end(), router.begin(), router.end());
    expected.insert(expected.end(), fetch.begin(), fetch.end());
    if (logger) {
      expected.push_back("Android platform is supported.");
      for (const auto& m : Markers()) expected.push_back(m);
      // Twelve ids in groups of three: interstitial, app open, banner and rewarded. The built-in
      // ids are the same within a group, so this test cannot see the order inside one; the next
      // test does.
      expected.insert(expected.end(), {"ca-app-pub-3940256099942544/1033173712", "ca-app-pub-3940256099942544/1033173712",
                                       "ca-app-pub-3940256099942544/1033173712", "ca-app-pub-3940256099942544/9257395921",
                                       "ca-app-pub-3940256099942544/9257395921", "ca-app-pub-3940256099942544/9257395921",
                                       "ca-app-pub-3940256099942544/9214589741", "ca-app-pub-3940256099942544/9214589741",
                                       "ca-app-pub-3940256099942544/9214589741", "ca-app-pub-3940256099942544/5224354917",
                                       "ca-app-pub-3940256099942544/5224354917", "ca-app-pub-3940256099942544/5224354917"});
    }
    // The chain ends in the ads facade's Init, whose own lines follow.
    expected.push_back("Application.version " + std::string(engine::Device::AppVersion()));
    const auto& lines = log.Lines();
    // Only the beginning of the log is compared. This check must stop the test first, or the range
    // below could run past the end of a shorter log.
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(expected.size())), expected);
  }
}

TEST(Chain, TheIdLinesComeBeforeAdMediationOnAndroidAndAfterItOnIos) {
  nlohmann::json ids;
  // Gives every key a value naming it, the same for both platforms, so that a logged id tells
  // which field it came from.
  for (const TextKey& k : kTextKeys) ids[k.key] = ids[std::string(k.key) + "IOS"] = std::string("id-") + k.key;
  // The groups do not run the same way: interstitial and rewarded go from high to simple, app open
  // and banner from low or simple to high.
  const char* order[] = {"InterHigh", "InterMid", "InterSimple", "AppOpenLow", "AppOpenMid", "AppOpenHigh",
                         "BannerSimple", "BannerMid", "BannerHigh", "RewardedHigh", "RewardedMId", "RewardedSimple"};
  for (const auto platform : {RuntimePlatform::Android, RuntimePlatform::IPhonePlayer}) {
    SCOPED_TRACE(static_cast<int>(platform));
    Services f;
    f.SetPlatform(platform);
    f.UseDocument(ids);
    services_test::StampedLog log;
    ASSERT_TRUE(f.RunChain());
    std::vector<std::string> idLines;
    for (const auto& line : log.Lines()) {
      if (!line.text.starts_with("id-")) continue;
      idLines.push_back(line.text.substr(3));
      // A stamped line carries the chain's state at the moment it was logged. On iOS the state is
      // already Applied when the ids appear; on Android it is not yet.
      EXPECT_EQ(line.state == ChainState::Applied, platform == RuntimePlatform::IPhonePlayer) << line.text;
    }
    EXPECT_EQ(idLines, std::vector<std::string>(std::begin(order), std::end(order)));
  }
}

TEST(Chain, EachStopEndsTheChainWithItsLinesAndKeepsTheBuiltInValues) {
  using engine::services::FetchOutcome;
  struct Case {
    const char* name;
    // Called after the document is in place and before the chain starts.
    std::function<void(Services&)> arrange;
    std::vector<std::string> lines;  // the chain's lines after the start-up ones
    bool fetched;                    // the chain got as far as the fetch
  };
  // The clock stands at 09:30:00, so a throttle of 3600 s ends at 10:30:00. A fetch left pending
  // is logged as canceled. The desktop case is the one whose fetch succeeds: the chain stops after
  // it, with nothing stored.
  const Case cases[] = {
      {"dependencies missing",
       [](Services& f) {
         engine::services::ServiceCoreDriver(*f.w).SetDependencyStatus(engine::services::DependencyStatus::UnavailableMissing);
       },
       {"Could not resolve all Firebase dependencies: UnavailableMissing"}, false},
      {"dependency check without a status", [](Services& f) { engine::services::ServiceCoreDriver(*f.w).FailDependencyCheck("x"); }, {},
       false},
      {"fetch error", [](Services& f) { f.driver.FailNextFetch(FetchOutcome::Error); },
       {"Fetching data...", "Fetch encountered an error.", "Fetch failed for unknown reason"}, true},
      {"fetch throttled", [](Services& f) { f.driver.FailNextFetch(FetchOutcome::Throttled, 3600s); },
       {"Fetching data...", "Fetch encountered an error.", "Fetch throttled until 2026-11-01 10:30:00"}, true},
      {"fetch invalid", [](Services& f) { f.driver.FailNextFetch(FetchOutcome::Invalid); },
       {"Fetching data...", "Fetch encountered an error."}, true},
      {"fetch pending", [](Services& f) { f.driver.FailNextFetch(FetchOutcome::Pending); },
       {"Fetching data...", "Fetch canceled.", "Latest Fetch call still pending."}, true},
      {"missing file", [](Services& f) { f.driver.SetSource((f.w.data.Path() / "nothing.json").string()); },
       {"Fetching data...", "Fetch encountered an error.", "Fetch failed for unknown reason"}, true},
      {"desktop platform", [](Services& f) { f.SetPlatform(RuntimePlatform::Desktop); },
       {"Fetching data...", "Fetch completed successfully!", "Remote data loaded and ready (last fetch time 2026-11-01 09:30:00)."},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Services f;
    // Both values differ from the built-in ones, so storing either after a stop would be noticed.
    f.UseDocument({{"isAdsOn", false}, {"InterHigh", "remote"}});
    // Must come after UseDocument, because the missing-file case replaces the source that call
    // set.
    c.arrange(f);
    engine::LogCapture log;
    ASSERT_TRUE(f.RunChain());
    EXPECT_EQ(FirebaseRemoteConfig::chainState, ChainState::Stopped);
    EXPECT_TRUE(GlobalConstant::AdsON) << "the built-in values stay";
    EXPECT_EQ(GlobalConstant::KVZ_Admob_Inter_IdHigh, "ca-app-pub-3940256099942544/1033173712");
    // The chain's info and error lines after the start-up ones (the services' own
    // warnings and errors name "Remote config").
    std::vector<std::string> chain;
    for (const auto& e : log.Entries()) {
      if (e.level == engine::LogLevel::Warning || e.text.starts_with("Remote config")) continue;
      // "GD_Other_" matches the router's lines for both services, the one starting with FB_ and
      // the one starting with GA_.
      if (e.text == "Enabling data collection." || e.text == "Set user properties." || e.text.find("GD_Other_") != std::string::npos)
        continue;
      chain.push_back(e.text);
    }
    EXPECT_EQ(chain, c.lines);
    EXPECT_EQ(f.PrimaryNames().empty(), !c.fetched) << "a stop at the dependency check sends no start-up event";
  }
}

TEST_F(ChainTest, StartUpEventsGoToBothServicesOncePerRun) {
  ASSERT_TRUE(RunChain());
  EXPECT_EQ(Secondary().Initializations(), 2) << "started by the chain, then again by the ads facade's Init";
  EXPECT_TRUE(Primary().CollectionEnabled());
  EXPECT_EQ(Primary().UserProperties().at("sign_up_method"), "Google");
  // The primary service gets level_start ahead of the network event; the design events hold the
  // network event alone.
  EXPECT_EQ(PrimaryNames(), (std::vector<std::string>{"level_start", "GD_Other_Internet_Available"}));
  EXPECT_EQ(DesignNames(), std::vector<std::string>{"GD_Other_Internet_Available"});
  EXPECT_TRUE(FirebaseRemoteConfig::firebaseInitialized);
  EXPECT_EQ(remoteConfig.dependencyStatus, engine::services::DependencyStatus::Available);
}

TEST_F(ChainTest, TheNetworkEventReportsReachabilityWhenTheChainGetsThere) {
  // Started by hand instead of through RunChain, so that the network can be lost while the
  // dependency check is still open. The event must report the state at the time it is sent, not at
  // the start.
  remoteConfig.InternetAvailable();
  // Lost again before the dependency check answered.
  w->GetSystem<engine::Device>().SetReachability(engine::NetworkReachability::NotReachable);
  ASSERT_TRUE(w->StepUntil([] { return Done(); }, 5.0));
  EXPECT_EQ(DesignNames(), std::vector<std::string>{"GD_Other_Internet_NotAvailable"});
  EXPECT_TRUE(Applied()) << "a local document needs no network";
}

TEST_F(ChainTest, ARouterThatIsGoneStillSendsAndNoRouterAtAllSkipsOnlyTheEvent) {
  // The event is still sent after the router's object is gone. Only clearing the statics, further
  // down, makes the chain find no router.
  w->Destroy(router.GetGameObject());
  w.Step();
  ASSERT_TRUE(RunChain());
  EXPECT_EQ(DesignNames(), std::vector<std::string>{"GD_Other_Internet_Available"});

  services_test::ResetStatics();  // as if no router had ever registered
  engine::LogCapture log;
  ASSERT_TRUE(RunChain());
  // The names add up over both runs, so a count of 1 is the first run's event alone.
  EXPECT_EQ(DesignNames().size(), 1u) << "no second network event";
  EXPECT_TRUE(Applied()) << "the chain goes on";
  int routerWarnings = 0;
  for (const auto& line : log.Lines(engine::LogLevel::Warning)) routerWarnings += line.starts_with("No analytics router") ? 1 : 0;
  EXPECT_EQ(routerWarnings, 1);
}

TEST_F(ChainTest, WithoutAnAdsFacadeAdMediationIsNotStarted) {
  remoteConfig.adsManager = nullptr;
  engine::LogCapture log;
  ASSERT_TRUE(RunChain());
  // Applied is kept for a chain that could hand over to an ads facade. Without one the chain ends
  // as Stopped and logs a single error.
  EXPECT_EQ(FirebaseRemoteConfig::chainState, ChainState::Stopped);
  EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
}

// The real boot scene: the chain started in it runs to its end after the menu replaced it.
TEST(ChainInScenes, TheChainRunsOnAfterTheBootSceneIsGone) {
  // No Services is built here, so the test guards the static state itself. Declared before the
  // world, the guard is destroyed after it.
  services_test::StaticsReset reset;
  testing_support::TestWorld w;
  auto& scenes = w->Scenes();
  ASSERT_TRUE(scenes.LoadSceneNow(0));
  // The ads facade keeps itself across loads.
  w->DontDestroyOnLoad(*w->Find("AdsManager"));
  auto* remoteConfig = w->Find("RemoteConfig")->GetComponent<FirebaseRemoteConfig>();
  ASSERT_TRUE(remoteConfig && remoteConfig->adsManager);
  services_test::StampedLog log;
  remoteConfig->InternetAvailable();
  // The load is requested right after the chain starts and carried out by the next step, so the
  // chain gets one frame at most in the boot scene.
  scenes.LoadScene(1);
  w.Step();
  EXPECT_EQ(scenes.ActiveSceneIndex(), 1);
  // Reads the static state and not the component, which belonged to the scene that has been
  // replaced.
  ASSERT_TRUE(w->StepUntil([] { return FirebaseRemoteConfig::chainState == ChainState::Applied; }, 5.0));
  EXPECT_TRUE(log.Contains("Fetch completed successfully!"));
  EXPECT_TRUE(KVZ_AnalyticalManager::instance) << "the menu's own router";
}

// End to end over http, from a server the test starts on 127.0.0.1.
TEST(Chain, FetchesOverHttpFromALoopbackServer) {
  // Declared before the server, so it outlives the handler that holds a reference to it.
  std::atomic<bool> release{false};
  testing_support::LoopbackServer server([&](httplib::Server& s) {
    s.Get("/ok", [](const httplib::Request&, httplib::Response& r) {
      // Mixes a JSON boolean with the text "1"; both must read as true.
      r.set_content(R"({"ISMAXON": true, "isAdsOn": "1", "InterHigh": "over-http"})", "application/json");
    });
    s.Get("/busy", [](const httplib::Request&, httplib::Response& r) {
      r.status = 429;
      // 600 s after the test clock's 09:30:00 gives the 09:40:00 expected below.
      r.set_header("Retry-After", "600");
    });
    s.Get("/slow", [&](const httplib::Request&, httplib::Response& r) {
      // Waits at most 600 * 10 ms = 6 s, far longer than the limits set for the fetch, and looks
      // at the flag in each round so that it can end early.
      for (int i = 0; i < 600 && !release; ++i) std::this_thread::sleep_for(10ms);
      r.set_content("{}", "application/json");
    });
    // The response itself succeeds, but its body breaks off inside a value, so the failure comes
    // from parsing.
    s.Get("/malformed", [](const httplib::Request&, httplib::Response& r) { r.set_content("{\"ISMAXON\": tru", "application/json"); });
  });
  struct Case {
    const char* path;
    const char* line;
    bool applied;
  };
  const Case cases[] = {
      {"/ok", "Fetch completed successfully!", true},
      {"/busy", "Fetch throttled until 2026-11-01 09:40:00", false},
      {"/slow", "Fetch failed for unknown reason", false},
      {"/malformed", "Fetch encountered an error.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Services f;
    // Short limits make the /slow case fail well before its handler would answer.
    f.driver.SetTimeouts(2.0, 0.3);
    f.driver.SetSource(server.Url(c.path));
    engine::LogCapture log;
    f.remoteConfig.InternetAvailable();
    // The reply comes from the server's own thread in real time, not in step with the world's
    // frames.
    ASSERT_TRUE(testing_support::StepUntilDone(*f.w, [] { return Services::Done(); }));
    EXPECT_TRUE(log.Contains(c.line));
    EXPECT_EQ(f.Applied(), c.applied);
    EXPECT_EQ(GlobalConstant::ISMAXON, c.applied);
    EXPECT_EQ(GlobalConstant::KVZ_Admob_Inter_IdHigh, c.applied ? "over-http" : "ca-app-pub-3940256099942544/1033173712");
  }
  // Lets a /slow handler that is still waiting return within about 10 ms, before the server is
  // destroyed at the end of the test. If an ASSERT leaves the test earlier, this line is skipped
  // and the handler runs through its full 6 s.
  release = true;
}

}  // namespace
