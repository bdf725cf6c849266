#include "game/level_play/PlayerInteraction.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Image.h"
#include "game/app_shell/CustomUiButton.h"
#include "game/level_play/Inventory.h"
#include "game/level_play/ReferenceManager.h"

ENGINE_REGISTER_COMPONENT(PlayerInteraction, "PlayerInteraction") {
  ENGINE_FIELDS(inventory, buttonPick, interactionImage, defaultSprite, rayDistance, interactionLayer,
                currentInteractable);
  t.Method("PickUpItem", &PlayerInteraction::PickUpItem);
}

namespace _ProvidedAssets::Scripts::Player {

void PlayerInteraction::Start() {
  buttonPick->onAnimationComplete.AddListener(*this, [this] { PickUpItem(); });
  interactionImage->SetEnabled(false);
}

void PlayerInteraction::LateUpdate() {
  // While the hint camera runs, the icon and the target stay as they are.
  if (ReferenceManager::Instance->isHint) return;

  const engine::Transform& eye = GetTransform();
  const auto hit = engine::Physics::Raycast(eye.GetPosition(), eye.Forward(), rayDistance, interactionLayer);

  // Only the hit collider's own object is asked; parents and children are not searched.
  IInteractable* target = hit ? hit->collider->GetGameObject().GetComponent<IInteractable>() : nullptr;
  if (!target) {
    // The icon hides, the target is kept: the pick button still uses it.
    interactionImage->SetEnabled(false);
    return;
  }
  currentInteractable = dynamic_cast<engine::Component&>(*target).AsRef<IInteractable>();
  interactionImage->sprite = target->GetInteractionSprite();
  interactionImage->SetEnabled(true);
}

void PlayerInteraction::PickUpItem() {
  if (IInteractable* target = currentInteractable.Get()) target->Interact();
}

}  // namespace _ProvidedAssets::Scripts::Player
