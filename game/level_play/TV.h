#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"
#include "game/level_play/IInteractable.h"

class Pickables;

// The television of Pilot: works only while both the remote and the batteries are
// carried; a successful use hides the TV object.
class TV : public engine::Component, public IInteractable {
 public:
  bool isOn = false;
  engine::Sprite tvInteractionSprite;
  engine::Ref<engine::GameObject> screenObject;
  std::string TVName;
  engine::Ref<Pickables> batteries;
  engine::Ref<Pickables> remotePickable;
  engine::Sprite inventorySprite;
  std::string message = "You need the remote and battery to turn on the TV.";

  void Interact() override;
  void PickUp() override;
  void Drop() override;
  engine::Sprite GetInteractionSprite() override { return tvInteractionSprite; }
  engine::Sprite GetInventorySprite() override { return inventorySprite; }
  std::string GetItsName() override { return TVName; }
};
