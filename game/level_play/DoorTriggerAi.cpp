#include "game/level_play/DoorTriggerAi.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/level_play/DoorHandler.h"

ENGINE_REGISTER_COMPONENT(DoorTriggerAi, "DoorTriggerAi") { ENGINE_FIELDS(doorHandler); }

namespace {

bool IsParent(const engine::Collider& other) { return other.GetGameObject().CompareTag("Ai"); }

}  // namespace

// Entering and leaving each toggle the door, whatever state it is in.
void DoorTriggerAi::OnTriggerEnter(engine::Collider& other) {
  if (IsParent(other)) doorHandler->InteractionByAi();
}

void DoorTriggerAi::OnTriggerExit(engine::Collider& other) {
  if (IsParent(other)) doorHandler->InteractionByAi();
}
