#include "game/level_play/LevelToUseThisItem.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "game/level_play/DoorHandler.h"
#include "game/level_play/ReferenceManager.h"

ENGINE_REGISTER_COMPONENT(LevelToUseThisItem, "LevelToUseThisItem") { ENGINE_FIELDS(hander); }

void LevelToUseThisItem::OnEnable() {
  // Each enabling schedules its own removal, on real time; disabling this component
  // meanwhile does not cancel it, and the level is looked at when the call fires.
  engine::tween::DelayedCall(*this, 1.0, [this] {
    if (ReferenceManager::CurrentLevel != Level::Pilot) return;
    if (DoorHandler* handler = hander.Get()) GetWorld().Destroy(*handler);
  });
}
