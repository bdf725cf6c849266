#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Sprite.h"
#include "game/level_play/IInteractable.h"
#include "game/level_play/Level.h"

// A free door: the player opens and closes it at will; the parents open it on their way
// through its AI trigger.
class DoorHandler : public engine::Component, public IInteractable {
 public:
  bool isOpen = false;
  float openRotation = 90.0f;
  float duration = 0.5f;
  engine::Sprite doorInteractionSprite;
  engine::Ref<engine::Transform> doorHarness;
  std::string myName;
  engine::Sprite inventorySprite;
  Level requireLevelToUnlock = Level::Pilot;

  void Start() override;

  void Interact() override;
  void PickUp() override;
  void Drop() override;
  engine::Sprite GetInteractionSprite() override { return doorInteractionSprite; }
  engine::Sprite GetInventorySprite() override { return inventorySprite; }
  std::string GetItsName() override { return myName; }

  void InteractionByAi();

 private:
  // Flips isOpen; returns the Y angle the harness swings to.
  float ToggleOpen();
  void StartSwing(float endY);
  void CheckObjectiveCompletion(const std::string& requiredName);

  std::map<std::pair<Level, int>, std::function<void()>> objectiveActions;
  bool _isDoorAlreadyOpen = false;
};
