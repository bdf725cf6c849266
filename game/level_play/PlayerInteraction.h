#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/LayerMask.h"
#include "engine/ui/Sprite.h"
#include "game/common/EngineTypes.h"
#include "game/level_play/IInteractable.h"

class CustomUiButton;
namespace _ProvidedAssets::Scripts::Manager {
class Inventory;
}

namespace _ProvidedAssets::Scripts::Player {

// The view ray from the boy's eye: after every frame's movement it remembers the
// interactable it hits and shows its icon; the pick button uses the remembered one.
class PlayerInteraction : public engine::Component {
 public:
  engine::Ref<_ProvidedAssets::Scripts::Manager::Inventory> inventory;
  engine::Ref<CustomUiButton> buttonPick;
  engine::Ref<engine::Image> interactionImage;
  engine::Sprite defaultSprite;
  float rayDistance = 2.0f;
  engine::LayerMask interactionLayer;
  engine::Ref<IInteractable> currentInteractable;

  void Start() override;
  void LateUpdate() override;
  void PickUpItem();
};

}  // namespace _ProvidedAssets::Scripts::Player

using _ProvidedAssets::Scripts::Player::PlayerInteraction;
