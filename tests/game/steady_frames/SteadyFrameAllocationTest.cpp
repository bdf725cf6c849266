// A steady gameplay frame allocates nothing on the heap: the gameplay scene of each level
// (and of both at once), past its intro, with its parent walking (Pilot's mother sent to
// the TV, Wexhollow's father walking back from the dog), stepped for a few hundred frames while this
// program's operator new counts. Its own program, since it replaces the global allocation
// functions.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench/AllocationCounter.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/app_shell/SaveAndLoadSystem.h"
#include "game/level_play/DadAi.h"
#include "game/level_play/MomAi.h"
#include "support/TestWorld.h"

namespace {

constexpr int kGameplay = 2;
constexpr int kSteadyFrames = 300;

struct Case {
  const char* name;
  int savedLevel;
  const char* alsoSwitchedOn;  // the other level's root, or nullptr
  std::size_t walkers;          // parents sent walking
};

TEST(SteadyFrames, AGameplayFrameWithTheParentsWalkingAllocatesNothing) {
  const Case cases[] = {
      {"Pilot, its mother walking", 0, nullptr, 1},
      {"Wexhollow, its father walking", 1, nullptr, 1},
      {"both levels switched on, both parents walking", 0, "Levels/Wexhollow", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestWorld w;
    w.data.Write(SaveAndLoadSystem::kFileName, "{\"selectedLevel\": 0, \"currentLevel\": " + std::to_string(c.savedLevel) + "}");
    ASSERT_TRUE(w->Scenes().LoadSceneNow(kGameplay)) << w->Scenes().LastError();
    if (c.alsoSwitchedOn) w->Find(c.alsoSwitchedOn)->SetActive(true);
    w.StepSeconds(8.0);  // past the intro cut scene
    std::vector<engine::NavMeshAgent*> agents;
    for (MomAi* mom : w->FindObjectsOfType<MomAi>()) {
      mom->OnTVTurnedOn();
      agents.push_back(mom->agent.Get());
    }
    for (DadAi* dad : w->FindObjectsOfType<DadAi>()) {
      dad->TeleportToDogPosition();
      agents.push_back(dad->GetGameObject().GetComponent<engine::NavMeshAgent>());
    }
    ASSERT_EQ(agents.size(), c.walkers);
    w.Step(2);  // the walks are planned
    std::vector<glm::vec3> from;
    for (engine::NavMeshAgent* a : agents) {
      ASSERT_NE(a, nullptr);
      ASSERT_TRUE(a->hasPath());
      from.push_back(a->GetTransform().GetPosition());
    }

    const std::uint64_t before = bench_alloc::ThreadCount();
    w.Step(kSteadyFrames);
    const std::uint64_t made = bench_alloc::ThreadCount() - before;

    EXPECT_EQ(made, 0u) << "heap allocations in " << kSteadyFrames << " frames";
    for (std::size_t i = 0; i < agents.size(); ++i)
      EXPECT_GT(glm::distance(agents[i]->GetTransform().GetPosition(), from[i]), 1.0f) << "walker " << i << " walked";
  }
}

}  // namespace
