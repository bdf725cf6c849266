// What ad mediation tells the analytics router: the facade's request and screen events,
// with their log lines, and the revenue reports of every paid event, with and without a
// router.

#include <gtest/gtest.h>

#include <functional>

#include "AdsFixture.h"
#include "engine/core/Log.h"

namespace engine::services {
// Readable parameters in test failures.
inline void PrintTo(const AnalyticsParameter& p, std::ostream* os) { *os << p.name << "=" << p.ValueText(); }
}  // namespace engine::services

namespace ads_test {
namespace {

using engine::services::AnalyticsParameter;
using engine::services::PrimaryAnalytics;
using engine::services::max::MaxAdFormat;
using Strings = std::vector<std::string>;

// The app goes to the background and comes back.
void Return(AdsFixture& f) {
  // No frame passes between the two calls; callers step the world afterwards to let the return
  // take effect.
  f.w->SetApplicationPaused(true);
  f.w->SetApplicationPaused(false);
}

// The router's lines (its own "FB_" and "GA_" lines) among the log's.
Strings RouterLines(const engine::LogCapture& log) {
  // Keeps the order of the log, because the tests also check which service's line comes first.
  Strings out;
  for (const std::string& line : log.Lines())
    if (line.starts_with("FB_") || line.starts_with("GA_")) out.push_back(line);
  return out;
}

struct EventCase {
  const char* name;
  std::function<void(AdsFixture&)> act;
  Strings names;         // to both services, in order
  bool needsRouter;      // skipped without a live router
};

// Where a row has two names, the facade's own event comes first and the driver's second. The test
// relies on that order when it cuts the list to one name for a world without a router.
const EventCase kEventCases[] = {
    {"interstitial request", [](AdsFixture& f) { f.facade->ShowInterstitial("IButton"); },
     {"ADS_INTER_IButton", "GD_Other_Admob_Inter_Shown"}, false},
    {"interstitial request without an ad", [](AdsFixture& f) {
       // With its loaded ad gone, the driver has nothing to show, which changes the second event
       // from Shown to Failed.
       f.admob->DestroyInterstitialAd();
       f.facade->ShowInterstitial("IButton");
     },
     {"ADS_INTER_IButton", "GD_Other_Admob_Inter_Failed"}, false},
    {"rewarded request", [](AdsFixture& f) { f.facade->ShowRewardedAd([] {}, "resumeButton"); }, {"ADS_REWARDED_resumeButton"}, true},
    {"rewarded request with the stored callback", [](AdsFixture& f) { f.facade->ShowRewardedAd("IButton"); }, {"ADS_REWARDED_IButton"},
     true},
    {"bottom banner", [](AdsFixture& f) { f.facade->ShowBanner("appOpenedClosed"); }, {"GD_SCREEN_appOpenedClosed"}, true},
    {"top banner", [](AdsFixture& f) { f.facade->TopShowBanner(""); }, {"GD_SCREEN_"}, true},
    {"an app-open ad's close", [](AdsFixture& f) {
       // The ad has to be on screen before it can be closed, hence the step in between. The last
       // step lets the close come through before the events are compared.
       Return(f);
       f.w.Step();
       f.Net().CloseShowingAd();
       f.w.Step();
     },
     {"GD_SCREEN_appOpenedClosed"}, true},
};

TEST(AdAnalytics, TheFacadesEventsReachBothServicesWithTheirLogLines) {
  for (const EventCase& c : kEventCases) {
    for (const bool router : {true, false}) {
      for (const bool logger : {true, false}) {
        SCOPED_TRACE(std::string(c.name) + (router ? ", router" : ", no router") + (logger ? ", logging on" : ", logging off"));
        // A new fixture for each combination keeps events of one pass out of the next.
        AdsFixture f({.router = router});
        f.Start();
        // The flag is global, so each pass sets it anew instead of relying on what an earlier one
        // left.
        GlobalConstant::isLogger = logger;
        // Taken after the start, so anything sent while starting is left out of the comparison.
        const std::size_t primary = f.PrimaryNames().size();
        const std::size_t design = f.DesignNames().size();
        engine::LogCapture log;
        c.act(f);
        const bool sent = router || !c.needsRouter;
        const Strings p = f.PrimaryNames();
        const Strings d = f.DesignNames();
        // Without a router, "interstitial request" still expects ADS_INTER_IButton, while
        // "rewarded request" expects nothing at all.
        Strings expected;
        if (sent) {
          expected = c.names;
          // Without a router the first driver skips its own event.
          if (!router) expected.resize(1);
        }
        EXPECT_EQ(Strings(p.begin() + static_cast<std::ptrdiff_t>(primary), p.end()), expected);
        EXPECT_EQ(Strings(d.begin() + static_cast<std::ptrdiff_t>(design), d.end()), expected);
        Strings lines;
        // Logging changes just the lines: with it off the events must still arrive, as checked
        // above. With it on, each name gives an "FB_" line followed by its "GA_" line.
        if (logger)
          for (const std::string& name : expected) {
            lines.push_back("FB_" + name);
            lines.push_back("GA_" + name);
          }
        EXPECT_EQ(RouterLines(log), lines) << "primary line first, then the secondary one";
      }
    }
  }
}

// A paid event of each format and what reaches the primary service.
struct PaidCase {
  const char* name;
  // Brings an ad of the format on screen (or a banner's view loaded) and pays 1234 micros
  // in USD.
  std::function<void(AdsFixture&)> pay;
  Strings parameters;  // of both revenue events
  const char* line;    // logged whether or not a router is alive (nullptr: none)
};

// The first step lets the requested ad come on screen, and the second lets the payment be handled.
// A failed ASSERT leaves this helper alone; the calling test goes on.
void PayFullScreen(AdsFixture& f) {
  f.w.Step();
  ASSERT_TRUE(f.Net().PayShowingAd({0, 1234, "USD"}));
  f.w.Step();
}

// 1234 micros are 0.001234 units. The long digits are that number rounded to a float and then
// printed with double precision, so a change of type along the way would show here.
const Strings kAdmobValue = {"value=0.0012339999666437507", "currency=USD"};

// The tests compare the parameters as a list, so their order counts as well as their values.
Strings AdmobParameters(const std::string& type) {
  Strings p = {"ad_platform=Admob", "ad_source=Simple Admob", "ad_format=Admob_" + type};
  p.insert(p.end(), kAdmobValue.begin(), kAdmobValue.end());
  return p;
}

const PaidCase kPaidCases[] = {
    {"interstitial", [](AdsFixture& f) {
       f.facade->ShowInterstitial("IButton");
       PayFullScreen(f);
     },
     AdmobParameters("Interstitial"), nullptr},
    {"rewarded", [](AdsFixture& f) {
       f.facade->ShowRewardedAd([] {}, "resumeButton");
       PayFullScreen(f);
     },
     AdmobParameters("Rewarded"), nullptr},
    {"app-open", [](AdsFixture& f) {
       // No show call is needed: coming back to the app is what brings up this ad.
       Return(f);
       PayFullScreen(f);
     },
     AdmobParameters("AppOpen"), "App open ad received a paid event. (currency: USD, value: 1234)"},
    {"bottom banner", [](AdsFixture& f) {
       ASSERT_TRUE(f.Net().PayBanner(f.admob->bannerView, {0, 1234, "USD"}));
       f.w.Step();
     },
     AdmobParameters("Banner"), "Banner view paid 1234 USD."},
    {"top banner", [](AdsFixture& f) {
       // The top banner reports the same format and log line as the bottom one, so the reports do
       // not tell the two apart.
       ASSERT_TRUE(f.Net().PayBanner(f.admob->TopbannerView, {0, 1234, "USD"}));
       f.w.Step();
     },
     AdmobParameters("Banner"), "Banner view paid 1234 USD."},
};

Strings Describe(const std::vector<AnalyticsParameter>& parameters) {
  Strings out;
  for (const auto& p : parameters) out.push_back(p.name + "=" + p.ValueText());
  return out;
}

// The revenue events sent since `from`: each "ad_impression" followed by a
// "paid_ad_impression" with the same parameters; returns their parameters.
std::vector<Strings> RevenueSince(AdsFixture& f, std::size_t from) {
  const auto& events = f.w->GetSystem<PrimaryAnalytics>().Events();
  std::vector<Strings> out;
  for (std::size_t i = from; i < events.size(); ++i) {
    // Showing an ad sends request events as well, and those are passed over here. The second event
    // of a pair is passed over the same way on the next round.
    if (events[i].name != "ad_impression") continue;
    EXPECT_LT(i + 1, events.size());
    // The EXPECT above records a failure but does not stop the function, so this break keeps the
    // next lines from reading past the end.
    if (i + 1 >= events.size()) break;
    EXPECT_EQ(events[i + 1].name, "paid_ad_impression");
    EXPECT_EQ(events[i + 1].parameters, events[i].parameters) << "the same parameters in the same order";
    out.push_back(Describe(events[i].parameters));
  }
  return out;
}

TEST(AdAnalytics, EveryPaidEventOfTheFirstSdkIsReportedWhileARouterIsAlive) {
  for (const PaidCase& c : kPaidCases) {
    for (const bool router : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (router ? ", router" : ", no router"));
      AdsFixture f({.router = router});
      f.Start();
      engine::LogCapture log;
      const std::size_t from = f.w->GetSystem<PrimaryAnalytics>().Events().size();
      c.pay(f);
      const auto revenue = RevenueSince(f, from);
      if (router) {
        // An ASSERT, because the next line reads the first element.
        ASSERT_EQ(revenue.size(), 1u);
        EXPECT_EQ(revenue[0], c.parameters);
        // This line carries the same value as the revenue events and must be missing without a
        // router, unlike the driver's own line checked below.
        EXPECT_TRUE(log.Contains("EnterAdmob0.0012339999666437507"));
      } else {
        EXPECT_TRUE(revenue.empty());
        EXPECT_FALSE(log.Contains("EnterAdmob0.0012339999666437507"));
      }
      if (c.line) {
        EXPECT_TRUE(log.Contains(c.line)) << "with or without a router";
      }
      EXPECT_FALSE(log.HasErrors());
    }
  }
}

TEST(AdAnalytics, TheSecondSdksRevenueRecordsAreReportedAsTheyCome) {
  for (const MaxAdFormat format : {MaxAdFormat::Interstitial, MaxAdFormat::Rewarded}) {
    for (const bool router : {true, false}) {
      SCOPED_TRACE(std::string(ToString(format)) + (router ? ", router" : ", no router"));
      AdsFixture f({.router = router});
      f.StartMax();
      // Set before the ad is shown, so that its revenue record carries this amount and network.
      f.MaxNet().SetRevenue(0.0015, "Test Network");
      engine::LogCapture log;
      const std::size_t from = f.w->GetSystem<PrimaryAnalytics>().Events().size();
      if (format == MaxAdFormat::Interstitial) {
        f.max->ShowInterstitial();
      } else {
        f.max->ShowRewardedAd([] {});
      }
      f.w.Step();
      const bool inter = format == MaxAdFormat::Interstitial;
      // Read from the driver instead of written out, so the expectation follows the ids it is set
      // up with.
      const std::string unit = inter ? f.max->InterstitialAdUnitId : f.max->RewardedAdUnitId;
      const std::string adFormat = inter ? "INTER" : "REWARDED";
      // The router's operations keep no state, so the report goes out with or without one.
      const auto revenue = RevenueSince(f, from);
      ASSERT_EQ(revenue.size(), 1u);
      // The value comes out as the plain 0.0015 that was set, without the float rounding seen in
      // the first SDK's reports. These reports also name the ad unit.
      EXPECT_EQ(revenue[0], (Strings{"ad_platform=AppLovin", "ad_source=Test Network", "ad_unit_name=" + unit, "ad_format=" + adFormat,
                                     "value=0.0015", "currency=USD"}));
      EXPECT_TRUE(log.Contains("EnterMax[AdInfo adUnitIdentifier: " + unit + ", adFormat: " + adFormat +
                               ", networkName: Test Network, revenue: 0.0015]"));
    }
  }
}

TEST(AdAnalytics, EnterMaxIsWrittenWithLoggingOff) {
  AdsFixture f;
  // Switched off before the start, so the whole run goes with logging off.
  GlobalConstant::isLogger = false;
  f.StartMax();
  engine::LogCapture log;
  f.max->ShowInterstitial();
  f.w.Step();
  int enterMax = 0;
  // Matches the start of the line alone, since this test sets no revenue or network name and cares
  // just that one show gives one line.
  for (const std::string& line : log.Lines()) enterMax += line.starts_with("EnterMax[AdInfo") ? 1 : 0;
  EXPECT_EQ(enterMax, 1);
  // The flag does silence the router's own lines, which shows that it was really off while
  // EnterMax was written.
  EXPECT_TRUE(RouterLines(log).empty());
}

}  // namespace
}  // namespace ads_test
