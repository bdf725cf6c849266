/*
 * Drives the static sending operations of KVZ_AnalyticalManager and reads back what the world's
 * two analytics services recorded and which lines were logged. Each test runs on a fresh fixture,
 * but the tests that loop over a table keep one world for all rows, so they note the event counts
 * before a call and check only what was added after it. The cases cover event naming, the order of
 * the two services, revenue parameters, sending with logging off, and what happens when a second
 * router component replaces the first.
 */
#include <functional>

#include "ServicesFixture.h"

namespace {

using engine::services::AnalyticsParameter;
using services_test::ServicesTest;

using RouterTest = ServicesTest;

// One event family: the text put before the placement, the operation that sends to both services,
// and the two that send to one service each. Plain function pointers are enough because the
// operations are static.
struct Kind {
  const char* prefix;
  void (*wrapper)(const std::string&);
  void (*primary)(const std::string&);
  void (*secondary)(const std::string&);
};

// The logging-off test calls each row's wrapper once and has the row count written into its totals
// as 6u, so a new row here changes those numbers too.
const Kind kKinds[] = {
    {"ADS_REWARDED_", &KVZ_AnalyticalManager::VideoEvent, &KVZ_AnalyticalManager::FB_VideoEvent, &KVZ_AnalyticalManager::GA_VideoEvent},
    {"ADS_INTER_", &KVZ_AnalyticalManager::InterstitialEvent, &KVZ_AnalyticalManager::FB_InterstitialEvent,
     &KVZ_AnalyticalManager::GA_InterstitialEvent},
    {"GD_SCREEN_", &KVZ_AnalyticalManager::CustomScreenEvent, &KVZ_AnalyticalManager::FB_CustomScreenEvent,
     &KVZ_AnalyticalManager::GA_CustomScreenEvent},
    {"GD_BTN_", &KVZ_AnalyticalManager::CustomBtnEvent, &KVZ_AnalyticalManager::FB_CustomBtnEvent, &KVZ_AnalyticalManager::GA_CustomBtnEvent},
    {"GD_Other_", &KVZ_AnalyticalManager::CustomOtherEvent, &KVZ_AnalyticalManager::FB_CustomOtherEvent,
     &KVZ_AnalyticalManager::GA_CustomOtherEvent},
    {"IAP_", &KVZ_AnalyticalManager::IAPEvent, &KVZ_AnalyticalManager::FB_IAPEvent, &KVZ_AnalyticalManager::GA_IAPEvent},
};

TEST_F(RouterTest, EveryKindSendsOneNameToBothServicesPrimaryFirst) {
  for (const Kind& kind : kKinds) {
    // The empty placement shows that the event is still sent, named by the bare prefix, such as
    // "IAP_".
    for (const std::string placement : {"IButton", ""}) {
      SCOPED_TRACE(std::string(kind.prefix) + placement);
      const std::string name = kind.prefix + placement;
      const std::size_t primaryBefore = Primary().Events().size();
      const std::size_t secondaryBefore = Secondary().Events().size();
      engine::LogCapture log;
      // The wrapper reaches both services and the next two calls reach one each, so each service
      // gains two events and the log reads FB, GA, FB, GA. Swapping the order inside the wrapper
      // would fail the log check though the counts still matched.
      kind.wrapper(placement);
      kind.primary(placement);
      kind.secondary(placement);
      EXPECT_EQ(log.Lines(), (std::vector<std::string>{"FB_" + name, "GA_" + name, "FB_" + name, "GA_" + name}));
      // These must stop the test on failure, since the loops below index the events just counted.
      ASSERT_EQ(Primary().Events().size(), primaryBefore + 2);
      ASSERT_EQ(Secondary().Events().size(), secondaryBefore + 2);
      for (std::size_t i : {primaryBefore, primaryBefore + 1}) {
        EXPECT_EQ(Primary().Events()[i].name, name);
        EXPECT_TRUE(Primary().Events()[i].parameters.empty());
      }
      for (std::size_t i : {secondaryBefore, secondaryBefore + 1}) EXPECT_EQ(Secondary().Events()[i].name, name);
    }
  }
}

TEST_F(RouterTest, ProgressionNamesTheEventAfterTheIdAndTheLevel) {
  struct Case {
    int id;
    int level;
    const char* name;
  };
  // Ids 1 to 5 each select a prefix; other ids leave only the level as the name, so id 6 with
  // level -3 gives "-3". Negative levels pass through as they are.
  const Case cases[] = {
      {1, 2, "GD_LVL_Start2"}, {2, 2, "GD_LVL_Complete2"}, {3, 1, "GD_LVL_Fail1"}, {4, 0, "GD_LVL_Tie0"},
      {5, 2, "GD_LVL_Retry2"}, {0, 2, "2"},                {6, -3, "-3"},         {-1, 7, "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    const std::size_t secondaryBefore = Secondary().Events().size();
    KVZ_AnalyticalManager::ProgressionEvent(c.id, c.level);
    EXPECT_EQ(Primary().Events().back().name, c.name);
    ASSERT_EQ(Secondary().Events().size(), secondaryBefore + 2);
    // The secondary service gets two events per call: the progression record first, then one
    // carrying the composed name, which is read with back() below.
    const auto& progression = Secondary().Events()[secondaryBefore];
    EXPECT_EQ(progression.kind, engine::services::SecondaryEvent::Kind::Progression);
    EXPECT_EQ(progression.status, c.id) << "the id passes as the status unchanged";
    EXPECT_EQ(progression.progression, std::to_string(c.level));
    EXPECT_EQ(Secondary().Events().back().name, c.name);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{std::string("FB_ProgressionEvent :") + c.name,
                                                     std::string("GA_ProgressionEvent :") + c.name}));
  }
}

TEST_F(RouterTest, FirstSdkRevenueIsConvertedInSinglePrecision) {
  struct Case {
    std::int64_t micros;
    double value;
    const char* line;
  };
  // The expected values are floats widened to double. 1234 micros gives 0.0012339999666437507
  // rather than 0.001234, while 250000 gives exactly 0.25 because a quarter has an exact binary
  // form. In the last row 16777217 is 2^24 + 1, which rounds to 16777216 before the division.
  const Case cases[] = {
      {1234, 0.0012339999666437507, "EnterAdmob0.0012339999666437507"},
      {250000, 0.25, "EnterAdmob0.25"},
      {0, 0.0, "EnterAdmob0"},
      // Beyond 24 bits the float drops the last micro, and the quotient is a float's.
      {16777217, 16.7772159576416, "EnterAdmob16.7772159576416"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    engine::LogCapture log;
    const std::size_t before = Primary().Events().size();
    KVZ_AnalyticalManager::Revenue_ReportAdmob({0, c.micros, "EUR"}, "Banner");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{c.line});
    ASSERT_EQ(Primary().Events().size(), before + 2);
    const auto& impression = Primary().Events()[before];
    const auto& paid = Primary().Events()[before + 1];
    EXPECT_EQ(impression.name, "ad_impression");
    EXPECT_EQ(paid.name, "paid_ad_impression");
    const std::vector<AnalyticsParameter> expected{
        {"ad_platform", "Admob"}, {"ad_source", "Simple Admob"}, {"ad_format", "Admob_Banner"}, {"value", c.value}, {"currency", "EUR"}};
    EXPECT_EQ(impression.parameters, expected);
    EXPECT_EQ(paid.parameters, expected);
  }
  EXPECT_TRUE(Secondary().Events().empty()) << "revenue goes to the primary service only";
}

TEST_F(RouterTest, SecondSdkRevenueIsSentUnchanged) {
  engine::LogCapture log;
  // The record's unit name differs from the first argument, so the check shows which of them is
  // sent. The value has more digits than a float holds, so narrowing it on the way would fail the
  // comparison.
  const engine::services::MaxAdInfo info{"unit-from-record", "INTER", "AppLovin Exchange", 0.000123456789};
  KVZ_AnalyticalManager::Revenue_ReportMax("unit-argument-unused", info);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"EnterMax" + info.ToString()});
  const std::vector<AnalyticsParameter> expected{{"ad_platform", "AppLovin"},       {"ad_source", "AppLovin Exchange"},
                                                 {"ad_unit_name", "unit-from-record"}, {"ad_format", "INTER"},
                                                 {"value", 0.000123456789},         {"currency", "USD"}};
  ASSERT_EQ(PrimaryNames(), (std::vector<std::string>{"ad_impression", "paid_ad_impression"}));
  EXPECT_EQ(Primary().Events()[0].parameters, expected);
  EXPECT_EQ(Primary().Events()[1].parameters, expected);
}

TEST_F(RouterTest, WithLoggingOffOnlyEnterMaxIsWrittenAndEverythingIsStillSent) {
  GlobalConstant::isLogger = false;
  engine::LogCapture log;
  for (const Kind& kind : kKinds) kind.wrapper("x");
  KVZ_AnalyticalManager::ProgressionEvent(1, 1);
  KVZ_AnalyticalManager::Revenue_ReportAdmob({0, 1, "USD"}, "Rewarded");
  KVZ_AnalyticalManager::Revenue_ReportMax("", {});
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"EnterMax" + engine::services::MaxAdInfo{}.ToString()});
  // Six wrappers, one progression event, and two revenue reports of two events each make 11. The
  // secondary service gets 6 + 2 = 8, as progression counts twice there and revenue not at all.
  EXPECT_EQ(Primary().Events().size(), 6u + 1u + 4u);
  EXPECT_EQ(Secondary().Events().size(), 6u + 2u);
}

TEST_F(RouterTest, TheLastRouterToWakeWinsAndTheOlderComponentIsDestroyed) {
  ASSERT_EQ(KVZ_AnalyticalManager::instance.Get(), &router);
  // The owning object is fetched now because the fixture's router reference dangles once its
  // component is destroyed; after the step only the object may be used.
  engine::GameObject& first = router.GetGameObject();
  auto& second = w->CreateObject("Analytics2").AddComponent<KVZ_AnalyticalManager>();
  // Registration happens while the component is being added, before any frame is stepped.
  EXPECT_EQ(KVZ_AnalyticalManager::instance.Get(), &second);
  w.Step();
  EXPECT_EQ(first.GetComponent<KVZ_AnalyticalManager>(), nullptr) << "the older router component is gone";
  EXPECT_NE(w->Find("Analytics"), nullptr) << "its object stays";
  // The registered router's object goes: the reference is never cleared (it reads as
  // gone) and its operations still send.
  w->Destroy(second.GetGameObject());
  w.Step();
  EXPECT_FALSE(KVZ_AnalyticalManager::instance);
  EXPECT_TRUE(KVZ_AnalyticalManager::everRegistered);
  // This calls the primary-only operation with no live router, so exactly one event is expected in
  // the whole test.
  KVZ_AnalyticalManager::FB_InterstitialEvent("IButton");
  EXPECT_EQ(PrimaryNames(), std::vector<std::string>{"ADS_INTER_IButton"});
}

}  // namespace
