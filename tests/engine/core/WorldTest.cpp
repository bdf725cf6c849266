#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/TestWorld.h"

namespace {

class UpdateCounter : public engine::Component {
 public:
  std::vector<std::string>* order = nullptr;
  void Update() override { order->push_back("update"); }
};

TEST(World, GameTimeFollowsTheTimeScaleWhileRealTimeDoesNot) {
  testing_support::TestWorld w;
  w.Step(60);
  w->GetTime().SetTimeScale(0.0f);
  w.Step(60);
  w->GetTime().SetTimeScale(2.0f);
  w.Step(30);
  EXPECT_NEAR(w->GetTime().GetTime(), 2.0, 1e-9);
  EXPECT_NEAR(w->GetTime().GetRealtime(), 2.5, 1e-9);
  EXPECT_EQ(w->GetTime().FrameCount(), 150);
  EXPECT_NEAR(w->GetTime().DeltaTime(), 2.0 / 60.0, 1e-6);
  EXPECT_NEAR(w->GetTime().UnscaledDeltaTime(), 1.0 / 60.0, 1e-6);
  w->GetTime().SetTimeScale(-1.0f);
  EXPECT_EQ(w->GetTime().GetTimeScale(), 0.0f);
}

TEST(World, WorkPostedFromAnotherThreadRunsOnTheMainThreadBeforeTheUpdates) {
  testing_support::TestWorld w;
  std::vector<std::string> order;
  w->CreateObject("C").AddComponent<UpdateCounter>().order = &order;
  w.Step();
  order.clear();
  const auto mainThread = std::this_thread::get_id();
  std::thread::id ranOn;
  std::thread worker([&] { w->Post([&] {
                             ranOn = std::this_thread::get_id();
                             order.push_back("posted");
                           }); });
  worker.join();
  EXPECT_TRUE(order.empty()) << "nothing runs before the next frame";
  w.Step();
  EXPECT_EQ(order, (std::vector<std::string>{"posted", "update"}));
  EXPECT_EQ(ranOn, mainThread);
}

}  // namespace
