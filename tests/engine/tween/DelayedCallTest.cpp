/*
 * Tests calls that run once after a delay, given either as a function or as a component's method
 * name. The first kind counts real time and the second game time, so the tests change the time
 * scale and compare the frame in which each call ran. Steps are a sixtieth of a second, which
 * makes 0.5 s equal to 30 frames. Other tests destroy or deactivate the owner while a call is
 * pending, and use the log to tell a silent drop from a reported error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"

namespace tween_test {

// A registered component whose method is called by name.
struct Pinger : engine::Component {
  int pings = 0;
  long pingedIn = 0;
  // Keeps the frame number as well as the count, so a test can check when the call came and not
  // just that it came.
  void Ping() {
    ++pings;
    pingedIn = GetWorld().GetTime().FrameCount();
  }
};

// Lookup by name depends on this registration. The type name given here is also the one that
// appears in the error for an unknown method.
ENGINE_REGISTER_COMPONENT(Pinger, "TweenTestPinger") { t.Method("Ping", &Pinger::Ping); }

}  // namespace tween_test

namespace {

using namespace engine::tween;
using tween_test::Pinger;
using DelayedCallTest = tween_test::TweenFixture;

TEST_F(DelayedCallTest, RunsOnRealTimeWhateverTheTimeScale) {
  struct Case {
    float timeScale;
    bool withOwner;
  };
  const Case cases[] = {{1.0f, true}, {0.0f, true}, {0.25f, false}, {0.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " owner " << c.withOwner);
    testing_support::TestWorld w;
    auto& owner = w->CreateObject("Owner").AddComponent<tween_test::FrameHook>();
    w->GetTime().SetTimeScale(c.timeScale);
    std::vector<long> firedIn;
    auto fn = [&] { firedIn.push_back(w->GetTime().FrameCount()); };
    if (c.withOwner) {
      DelayedCall(owner, 1.0, fn);
    } else {
      DelayedCall(1.0, fn);
    }
    // One second is 60 frames at every scale, zero included, so nothing may run by frame 59. The
    // 61 further steps go well past the due frame, and the single entry 60 shows that the call
    // does not repeat.
    w.Step(59);
    EXPECT_TRUE(firedIn.empty());
    w.Step(61);
    EXPECT_EQ(firedIn, std::vector<long>{60});
  }
}

TEST_F(DelayedCallTest, OwnerGoneBeforeItFiresDoesNothing) {
  engine::LogCapture log;
  auto& object = Make("Owner");
  auto& owner = object.AddComponent<tween_test::FrameHook>();
  int fired = 0;
  DelayedCall(owner, 1.0, [&] { ++fired; });
  // The owner may be a whole object as well as a component; destroying the object at frame 30 must
  // cancel both calls, which were due at frame 60.
  DelayedCall(object, 1.0, [&] { ++fired; });
  Step(30);
  World().Destroy(object);
  Step(60);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(Tweens().ActiveCount(), 0u);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(DelayedCallTest, EmptyOwnerRefCountsAsGone) {
  int fired = 0;
  // An empty reference is not the same as giving no owner: a call without an owner runs, this one
  // is dropped. It would be due at frame 6.
  DelayedCall(engine::Ref<engine::Component>(), 0.1, [&] { ++fired; });
  Step(30);
  EXPECT_EQ(fired, 0);
}

TEST_F(DelayedCallTest, OwnerInactiveStillFires) {
  auto& object = Make("Owner");
  auto& owner = object.AddComponent<tween_test::FrameHook>();
  int fired = 0;
  DelayedCall(owner, 0.5, [&] { ++fired; });
  object.SetActive(false);
  Step(30);
  EXPECT_EQ(fired, 1);
}

TEST_F(DelayedCallTest, PendingCallsAreIndependentAndRunInCreationOrder) {
  std::vector<int> order;
  // The second call is due at frame 15, the other two together at frame 30, where the earlier
  // created one goes first.
  DelayedCall(0.5, [&] { order.push_back(1); });
  DelayedCall(0.25, [&] { order.push_back(2); });
  DelayedCall(0.5, [&] { order.push_back(3); });
  Step(30);
  EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
}

TEST_F(DelayedCallTest, MethodByNameRunsOnGameTime) {
  auto& pinger = Make("Pinger").AddComponent<Pinger>();
  DelayedMethodCall(pinger, "Ping", 2.0);
  Step(60);
  // Half of the two seconds has passed here. The 600 frozen frames add nothing, so 60 more are
  // needed once the scale is back at 1.
  World().GetTime().SetTimeScale(0.0f);
  Step(600);  // frozen
  EXPECT_EQ(pinger.pings, 0);
  World().GetTime().SetTimeScale(1.0f);
  const long resumedAfter = Frame();
  Step(100);
  EXPECT_EQ(pinger.pings, 1);
  EXPECT_EQ(pinger.pingedIn, resumedAfter + 60);
}

TEST_F(DelayedCallTest, MethodByNameOnAGoneComponentDoesNothing) {
  engine::LogCapture log;
  auto& pinger = Make("Pinger").AddComponent<Pinger>();
  DelayedMethodCall(pinger, "Ping", 0.5);
  // The unknown name must stay silent too: a call whose component is gone is dropped without
  // reporting the name.
  DelayedMethodCall(pinger, "NoSuchMethod", 0.5);
  World().Destroy(pinger);
  Step(60);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(DelayedCallTest, UnknownMethodLogsAnErrorWhenItFires) {
  engine::LogCapture log;
  auto& pinger = Make("Pinger").AddComponent<Pinger>();
  auto& unregistered = Make("Hook").AddComponent<tween_test::FrameHook>();
  DelayedMethodCall(pinger, "Pong", 0.5);
  DelayedMethodCall(unregistered, "Ping", 0.5);
  // The name is checked when the call is due at frame 30, not when it is scheduled, so the log is
  // still empty one frame earlier.
  Step(29);
  EXPECT_TRUE(log.Entries().empty());
  Step();
  // Both calls fail in the same frame and report in creation order. The second component has no
  // method registered under that name, and its message takes the type name from the component
  // itself.
  EXPECT_EQ(log.Lines(engine::LogLevel::Error),
            (std::vector<std::string>{"Delayed call of unknown method TweenTestPinger.Pong on 'Pinger'",
                                      "Delayed call of unknown method " + std::string(unregistered.TypeName()) +
                                          ".Ping on 'Hook'"}));
  EXPECT_EQ(pinger.pings, 0);
}

}  // namespace
