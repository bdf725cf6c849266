// The first driver's three banner slots: floors with their re-request timings, the kept
// failed view, showing before any view, full-screen content, positions and sizes, paid.

#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "engine/core/Log.h"

namespace ads_test {
namespace {

using admob::AdPosition;
using admob::AdSize;
using Strings = std::vector<std::string>;

// Expected once when the bottom or top slot runs out of floors. The rectangle slot starts over
// without this line, so its row has resetLine false.
constexpr const char* kReset = "All banner ad floors failed. Restarting from High.";

// One row describes a slot through member pointers, so a single test body can drive every slot:
// (f.admob->*c.request)() calls the slot's own request method, and f.admob->*c.view reads the view
// which that method created.
struct SlotCase {
  const char* name;
  void (KVZ_Admob::*request)();
  void (KVZ_Admob::*show)();
  admob::BannerView KVZ_Admob::*view;
  Floor KVZ_Admob::*counter;
  // In seconds of real time. With 0 the retry leaves in the same frame that reports the failure,
  // so the expected spacing drops from 61 frames to 1.
  double pause;  // between attempts
  bool resetLine;
  bool hidden;  // loads hidden
  AdPosition position;
};

// The order matters: the full-screen content test picks its rows by index, 0 for the bottom slot
// and 2 for the rectangle.
const SlotCase kSlots[] = {
    {"bottom", &KVZ_Admob::RequestBannerAd, &KVZ_Admob::ShowBanner, &KVZ_Admob::bannerView, &KVZ_Admob::bannerAdRequestFloorType,
     1.0, true, true, AdPosition::Bottom},
    {"top", &KVZ_Admob::TopRequestBannerAd, &KVZ_Admob::TopShowBanner, &KVZ_Admob::TopbannerView,
     &KVZ_Admob::TopbannerAdRequestFloorType, 1.0, true, true, AdPosition::Center},
    {"rectangle", &KVZ_Admob::RequestRecBannerAd, &KVZ_Admob::ShowRecBanner, &KVZ_Admob::RectbannerView,
     &KVZ_Admob::RECbannerAdRequestFloorType, 0.0, false, false, AdPosition::TopLeft},
};

// A driver with the configuration's ids and BannerSpecs run, but no start-up loads.
void Prepare(AdsFixture& f) {
  // Ads are off only while Init runs and its answers arrive. That way the ids are copied without
  // start-up loads, and the test's own request is the first one the network records.
  GlobalConstant::AdsON = false;
  f.facade->Init();
  f.w.Step(3);
  GlobalConstant::AdsON = true;
}

TEST(Banners, EachSlotFailingAtEveryFloorWithItsTimingsKeepsItsFailedView) {
  for (const SlotCase& c : kSlots) {
    SCOPED_TRACE(c.name);
    AdsFixture f;
    Prepare(f);
    f.FailAll("No fill.");
    engine::LogCapture log;
    (f.admob->*c.request)();
    // Frames at which each request went out, counted from the first.
    std::vector<long> frames;
    // Taken after the request call but before any step, so a request sent at once gets the frame
    // number 0.
    const long start = f.w->GetTime().FrameCount();
    std::size_t seen = 0;
    // 300 frames cover a whole cycle with a pause: requests at 0, 61 and 122, then the attempt at
    // 183 that only resets. The inner loop keeps its index between frames, so each request is
    // recorded once.
    for (int i = 0; i < 300; ++i) {
      for (; seen < f.Net().Requests().size(); ++seen) frames.push_back(f.Net().Requests()[seen].frame - start);
      f.w.Step();
    }
    EXPECT_EQ(f.Requested(admob::AdFormat::Banner), (Strings{"banner-high", "banner-mid", "banner-low"}));
    // A failure answers in the frame after its request; the next request follows after the
    // pause on real time (60 frames for 1 s) or in that same frame.
    const long step = c.pause > 0 ? 1 + 60 : 1;
    // With a pause of 1 s this is {0, 61, 122}; without a pause it is {0, 1, 2}.
    EXPECT_EQ(frames, (std::vector<long>{0, step, 2 * step}));
    EXPECT_EQ(log.Count("Requesting Banner ad."), 4) << "the fourth request only resets";
    EXPECT_EQ(log.Count(kReset), c.resetLine ? 1 : 0);
    EXPECT_EQ(log.Count("Banner ad failed to load with error: No fill."), 3);
    // After the reset the counter points at the top floor again, yet no further request goes out
    // by itself within the 300 frames.
    EXPECT_EQ(f.admob->*c.counter, Floor::High);
    // The handle is kept from before the show call, so that comparing it afterwards proves the
    // slot did not swap in a new view.
    const admob::BannerView failed = f.admob->*c.view;
    ASSERT_TRUE(failed);
    EXPECT_EQ(f.Net().Inspect(failed).unitId, "banner-low") << "the failed view stays";
    EXPECT_EQ(f.Net().Inspect(failed).position, c.position);
    EXPECT_EQ(f.Net().Inspect(failed).size, AdSize::Banner());
    EXPECT_EQ(f.Net().Inspect(failed).visible, !c.hidden);
    EXPECT_EQ(f.Net().LiveBannerCount(), 1) << "each request destroyed the view before";

    (f.admob->*c.show)();
    EXPECT_EQ(f.admob->*c.view, failed) << "showing the kept view requests nothing";
    EXPECT_TRUE(f.Net().Inspect(failed).visible);
    EXPECT_EQ(f.Net().RequestCount(admob::AdFormat::Banner), 3);
  }
}

TEST(Banners, SlotsKeepTheirOwnCountersAndViews) {
  AdsFixture f;
  Prepare(f);
  // Both slots ask for the same unit ids, so this one script makes each of them fail once. The
  // floors below it load normally.
  f.Net().SetScript("banner-high", {admob::LoadOutcome::Fail, "No fill.", 0.0, {}});
  f.admob->RequestBannerAd();
  f.admob->RequestRecBannerAd();
  // The failure arrives in the first of these frames. The rectangle retries right there, while the
  // bottom slot still has most of its 60 frames to wait.
  f.w.Step(2);
  // The counter has already moved to the next floor while the view still belongs to the old one,
  // so the two can disagree during the pause.
  EXPECT_EQ(f.admob->bannerAdRequestFloorType, Floor::Meduim);
  EXPECT_EQ(f.admob->RECbannerAdRequestFloorType, Floor::Meduim);
  EXPECT_EQ(f.admob->TopbannerAdRequestFloorType, Floor::High);
  EXPECT_FALSE(f.admob->TopbannerView);
  EXPECT_EQ(f.Net().Inspect(f.admob->RectbannerView).unitId, "banner-mid") << "retried at once";
  EXPECT_EQ(f.Net().Inspect(f.admob->bannerView).unitId, "banner-high") << "retry still pending";
}

TEST(Banners, ShowingBeforeAnyViewRequestsAndShowsNothingYet) {
  for (const SlotCase& c : kSlots) {
    SCOPED_TRACE(c.name);
    AdsFixture f;
    Prepare(f);
    (f.admob->*c.show)();
    // The view must exist as soon as the show call returns, before any frame has run.
    ASSERT_TRUE(f.admob->*c.view);
    EXPECT_EQ(f.Net().Inspect(f.admob->*c.view).position, c.position);
    f.w.Step();
    // A slot that loads hidden ignores the show call that triggered its request and needs a second
    // one once the view is there. The rectangle appears by itself after loading.
    EXPECT_EQ(f.Net().Inspect(f.admob->*c.view).OnScreen(), !c.hidden);
    (f.admob->*c.show)();
    EXPECT_TRUE(f.Net().Inspect(f.admob->*c.view).OnScreen());
    EXPECT_EQ(f.Net().RequestCount(admob::AdFormat::Banner), 1);
  }
}

TEST(Banners, ClosingTheFullScreenContentReRequestsTheSlotHidden) {
  struct Case {
    const char* name;
    std::size_t slot;
    int frames;  // after the close event
  };
  // The delay runs from the frame that delivers the close event: 60 frames are 1 s for the bottom
  // slot, 6 frames are 0.1 s for the rectangle.
  for (const Case c : {Case{"bottom", 0, 60}, Case{"rectangle", 2, 6}}) {
    SCOPED_TRACE(c.name);
    const SlotCase& s = kSlots[c.slot];
    AdsFixture f;
    Prepare(f);
    (f.admob->*s.request)();
    f.w.Step();
    (f.admob->*s.show)();
    f.w.Step();  // its impression
    int opened = 0;
    int closed = 0;
    f.admob->OnAdOpeningEvent.AddListener([&opened] { ++opened; });
    f.admob->OnAdClosedEvent.AddListener([&closed] { ++closed; });
    // Capturing starts after the impression frame, because the exact comparison below allows only
    // the opening and closing lines.
    engine::LogCapture log;
    ASSERT_TRUE(f.Net().OpenBannerContent(f.admob->*s.view));
    f.w.Step();
    ASSERT_TRUE(f.Net().CloseBannerContent(f.admob->*s.view));
    f.w.Step();
    EXPECT_EQ(log.Lines(), (Strings{"Banner ad opening.", "Banner ad closed."}));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
    // Stops one frame short of the delay, so the request count must still be 1 here and become 2
    // with the very next frame.
    f.w.Step(c.frames - 1);
    EXPECT_EQ(f.Net().RequestCount(admob::AdFormat::Banner), 1);
    f.w.Step();
    EXPECT_EQ(f.Net().RequestCount(admob::AdFormat::Banner), 2);
    f.w.Step();
    // The replacement starts with the slot's own loading visibility. A bottom banner that was on
    // screen before the content opened is hidden again.
    EXPECT_EQ(f.Net().Inspect(f.admob->*s.view).visible, !s.hidden) << "the new view";
  }
}

TEST(Banners, TheReRequestRunsOnRealTimeAlsoWhileGameTimeIsFrozen) {
  AdsFixture f;
  Prepare(f);
  // With a scale of 0 the game clock stands still, so a retry that waited on game time would never
  // go out.
  f.w->GetTime().SetTimeScale(0.0f);
  f.FailAll();
  f.admob->RequestBannerAd();
  // Three rounds of 61 frames are 183 frames, or 3.05 s. 3.1 s therefore includes the attempt that
  // resets, which must not add a fourth request.
  f.w.StepSeconds(3.1);
  EXPECT_EQ(f.Net().RequestCount(admob::AdFormat::Banner), 3);
}

TEST(Banners, BannerSpecsConvertsPositionsByNameAndSizes) {
  struct Case {
    int position;
    std::optional<AdPosition> expected;  // nullopt: unchanged
  };
  const Case positions[] = {{0, AdPosition::Bottom},     {1, AdPosition::Top},         {2, AdPosition::TopLeft},
                            {3, AdPosition::TopRight},   {4, AdPosition::BottomLeft},  {5, AdPosition::BottomRight},
                            {6, AdPosition::Center},     {7, std::nullopt},            {-1, std::nullopt}};
  for (const Case& c : positions) {
    SCOPED_TRACE(c.position);
    AdsFixture f;
    // A known starting value, so that a setting without a matching position can be seen to leave
    // the field alone.
    f.admob->adPosition = AdPosition::TopRight;
    f.admob->bannerPosition = static_cast<BannerPosition>(c.position);
    f.admob->BannerSpecs();
    EXPECT_EQ(f.admob->adPosition, c.expected.value_or(AdPosition::TopRight));
  }
  struct SizeCase {
    int size;
    AdSize expected;
  };
  const int width = 411;
  // Sizes 1 and 5 depend on the width passed in, the others are fixed. Number 6 matches no size
  // and gives back the {1, 2} handed over as the fallback.
  const SizeCase sizes[] = {{0, {320, 50}},     {1, {width, 50}},  {2, {300, 250}}, {3, {468, 60}},
                            {4, {728, 90}},     {5, AdSize::AnchoredAdaptive(width)}, {6, {1, 2}}};
  for (const SizeCase& c : sizes) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(KVZ_Admob::ToAdSize(static_cast<BannerSize>(c.size), {1, 2}, width), c.expected);
  }
  // The bottom slot is placed where its setting says; the request still uses the standard size.
  AdsFixture f;
  // Both settings must be in place before Start, since start-up is when they are converted and the
  // first bottom banner is requested.
  f.admob->bannerPosition = BannerPosition::Top;
  f.admob->bannerSize = BannerSize::Leaderboard;
  f.Start();
  EXPECT_EQ(f.Net().Inspect(f.admob->bannerView).position, AdPosition::Top);
  EXPECT_EQ(f.Net().Inspect(f.admob->bannerView).size, AdSize::Banner());
  // The converted size is stored in adSize, but the banner request does not use it.
  EXPECT_EQ(f.admob->adSize, AdSize::Leaderboard());
}

TEST(Banners, APaidEventIsLoggedAlwaysAndReportedWithARouter) {
  for (bool router : {false, true}) {
    SCOPED_TRACE(router ? "router" : "no router");
    AdsFixture f;
    if (router) f.w->CreateObject("Analytics").AddComponent<KVZ_AnalyticalManager>();
    // The paid line must appear even with this logging switch off.
    GlobalConstant::isLogger = false;
    f.Start();
    engine::LogCapture log;
    ASSERT_TRUE(f.Net().PayBanner(f.admob->bannerView, {0, 1234, "USD"}));
    f.w.Step();
    // The whole log is compared, so a router may not add a line of its own. The amount is printed
    // as delivered, without conversion to currency units.
    EXPECT_EQ(log.Lines(), Strings{"Banner view paid 1234 USD."});
  }
}

TEST(Banners, LoadedAndFailedEventsAndTheStatusLines) {
  AdsFixture f;
  Prepare(f);
  int loaded = 0;
  int failed = 0;
  f.admob->OnAdLoadedEvent.AddListener([&loaded] { ++loaded; });
  f.admob->OnAdFailedToLoadEvent.AddListener([&failed] { ++failed; });
  f.Net().SetScript("banner-high", {admob::LoadOutcome::Fail, "Timeout", 0.0, {}});
  engine::LogCapture log;
  f.admob->RequestRecBannerAd();
  // One frame each for the failure with its immediate retry, for the load of the next floor, and
  // for the impression. The rectangle suits this because it neither waits nor needs a show call.
  f.w.Step(3);
  f.Net().ClickBanner(f.admob->RectbannerView);
  f.w.Step();
  EXPECT_EQ(log.Lines(), (Strings{"Requesting Banner ad.", "Banner ad failed to load with error: Timeout", "Requesting Banner ad.",
                                  "Banner ad loaded.", "Banner ad recorded an impression.", "Banner ad recorded a click."}));
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(failed, 1);
}

}  // namespace
}  // namespace ads_test
