#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"
#include "game/level_play/IInteractable.h"
#include "game/level_play/PickableName.h"

class DoorHandler;

// An item the boy can pick up: picking hides it and adds this very component to the
// inventory, then the handler of its kind decides whether an objective is completed.
class Pickables : public engine::Component, public IInteractable {
 public:
  std::string itemName;
  engine::Sprite interactionSprite;
  PickableName myPickableName = PickableName::Key;
  engine::Sprite inventorySprite;
  engine::Ref<DoorHandler> doorOpened;
  bool requireItemNeededToInteract = false;
  engine::Ref<Pickables> requireItem;
  std::string message = "Find the Prev ITEM first";

  void Start() override;

  void Interact() override;
  void PickUp() override;
  void Drop() override;
  engine::Sprite GetInteractionSprite() override { return interactionSprite; }
  engine::Sprite GetInventorySprite() override { return inventorySprite; }
  std::string GetItsName() override { return itemName; }

  void HandleRemotePickup();
  void HandleBatteriesPickup();
  void HandleTennisBallPickup();
  void HandleCarKeys();

 private:
  void HandleKeyPickup();

  std::map<PickableName, std::function<void()>> pickableActions;
};
