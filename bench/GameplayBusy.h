#pragma once

// The gameplay scene at its busiest, shared by the benchmarks: past the intro cut scene,
// the mother sent off by the TV and the father walking back from the dog.

#include "engine/core/World.h"
#include "game/level_play/DadAi.h"
#include "game/level_play/LevelScripts.h"
#include "game/level_play/MomAi.h"
#include "game/level_play/ReferenceManager.h"

namespace bench_support {

inline void MakeGameplayBusy(engine::World& world) {
  world.StepSeconds(8.0);
  if (auto* level = ReferenceManager::CurrentLevelScript.Get())
    if (auto* mom = level->momAi.Get()) mom->OnTVTurnedOn();
  for (auto* dad : world.FindObjectsOfType<DadAi>(true))
    if (dad->GetGameObject().ActiveInHierarchy()) dad->TeleportToDogPosition();
}

}  // namespace bench_support
