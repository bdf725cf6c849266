/*
 * Checks how tasks finish and how their continuations run, then a service whose answers are such
 * tasks. A TaskSource finishes its task once, from whichever thread; the continuations wait for a
 * frame of the world and run on the main thread. Each continuation has a task of its own, which
 * can be continued in turn.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Log.h"
#include "engine/services/core/ServiceCore.h"
#include "engine/services/core/Task.h"
#include "support/LoopbackServer.h"
#include "support/TestWorld.h"

namespace {

using engine::services::Task;
using engine::services::TaskSource;
using engine::services::TaskStatus;
using testing_support::TestWorld;

TEST(Task, ContinuesOnTheMainThreadInALaterFrameWhateverTheOutcome) {
  struct Case {
    const char* name;
    std::function<void(TaskSource<int>&)> finish;
    TaskStatus status;
  };
  const Case cases[] = {
      {"completed", [](TaskSource<int>& s) { s.SetResult(7); }, TaskStatus::Completed},
      {"faulted", [](TaskSource<int>& s) { s.SetError("no"); }, TaskStatus::Faulted},
      {"canceled", [](TaskSource<int>& s) { s.SetCanceled(); }, TaskStatus::Canceled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld w;
    TaskSource<int> source(*w);
    int ran = 0;
    TaskStatus seen = TaskStatus::Running;
    // Attached before and after the task finishes: neither runs inside a call.
    auto early = source.GetTask().ContinueWithOnMainThread([&](const Task<int>& t) { ++ran, seen = t.Status(); });
    c.finish(source);
    // The refused call must also leave the outcome alone: in the completed case the result checked
    // below is 7, not 1.
    EXPECT_FALSE(source.SetResult(1)) << "a task finishes once";
    auto late = source.GetTask().ContinueWithOnMainThread([&](const Task<int>&) { ++ran; });
    EXPECT_EQ(ran, 0);
    w.Step();
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(seen, c.status);
    // This is the continuation's own task. It succeeds because the continuation ran through, even
    // where the task before it faulted or was canceled.
    EXPECT_TRUE(early.IsCompletedSuccessfully());
    if (c.status == TaskStatus::Completed) {
      EXPECT_EQ(source.GetTask().Result(), 7);
    }
    if (c.status != TaskStatus::Completed) {
      // A task that ended without a value throws when asked for one.
      EXPECT_THROW(source.GetTask().Result(), engine::EngineError);
    }
  }
}

TEST(Task, AThrowingContinuationFaultsItsOwnTaskAndTheFrameGoesOn) {
  TestWorld w;
  TaskSource<void> source(*w);
  engine::LogCapture log;
  auto next = source.GetTask().ContinueWithOnMainThread([](const Task<void>&) { throw std::runtime_error("broken"); });
  bool later = false;
  next.ContinueWithOnMainThread([&](const Task<void>& t) { later = t.IsFaulted(); });
  source.SetResult();
  // One frame for each link of the chain: the first runs the throwing continuation, the second the
  // one attached to its task.
  w.Step(2);
  EXPECT_TRUE(next.IsFaulted());
  EXPECT_EQ(next.Error(), "broken");
  EXPECT_TRUE(later);
  EXPECT_TRUE(log.HasErrors());
}

TEST(Task, AFinishFromAWorkerThreadContinuesOnTheMainThread) {
  TestWorld w;
  TaskSource<int> source(*w);
  std::thread::id ranOn;
  source.GetTask().ContinueWithOnMainThread([&](const Task<int>&) { ranOn = std::this_thread::get_id(); });
  // The worker finishes a copy of the source, which shares its task with the original. The lambda
  // is mutable because SetResult() is called on that captured copy.
  std::thread worker([source]() mutable { source.SetResult(1); });
  worker.join();
  // A default-constructed id belongs to no thread, so it serves as the mark for "has not run yet".
  ASSERT_TRUE(testing_support::StepUntilDone(*w, [&] { return ranOn != std::thread::id(); }));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(ServiceCore, TheDependencyCheckAnswersInTheNextFrameWithTheDriversStatus) {
  using engine::services::DependencyStatus;
  TestWorld w;
  auto& core = w->GetSystem<engine::services::ServiceCore>();
  engine::services::ServiceCoreDriver driver(*w);
  auto available = core.CheckAndFixDependenciesAsync();
  // The first check is already under way and must still answer Available: each check keeps the
  // status that held when it was called.
  driver.SetDependencyStatus(DependencyStatus::UnavailableMissing);
  auto missing = core.CheckAndFixDependenciesAsync();
  driver.FailDependencyCheck("no service");
  auto faulted = core.CheckAndFixDependenciesAsync();
  EXPECT_FALSE(available.IsCompleted());
  w.Step();
  EXPECT_EQ(available.Result(), DependencyStatus::Available);
  EXPECT_EQ(missing.Result(), DependencyStatus::UnavailableMissing);
  EXPECT_TRUE(faulted.IsFaulted());
  EXPECT_EQ(driver.DependencyChecks(), 3);
  EXPECT_EQ(engine::services::ToString(DependencyStatus::UnavailableOther), "UnavailableOther");
  EXPECT_EQ(engine::services::DependencyStatusFromName("UnavailableUpdating"), DependencyStatus::UnavailableUpdating);
  // Has to come before DefaultInstance(), whose first call creates the app; later calls return the
  // same instance.
  EXPECT_FALSE(driver.DefaultAppCreated());
  EXPECT_EQ(&core.DefaultInstance(), &core.DefaultInstance());
  EXPECT_TRUE(driver.DefaultAppCreated());
}

}  // namespace
