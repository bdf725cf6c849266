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

class Pickables;

// A locked door: opens only while its key is carried; once opened it stays unlocked.
class Door : public engine::Component, public IInteractable {
 public:
  bool isOpen = false;
  float openRotation = 90.0f;
  float duration = 0.5f;
  engine::Sprite doorInteractionSprite;
  engine::Ref<engine::Transform> doorHarness;
  std::string myName;
  engine::Sprite inventorySprite;
  bool doorIsOpen = false;
  std::string message = "Find the key first";
  engine::Ref<Pickables> myKey;

  void Start() override;

  void Interact() override;
  void PickUp() override;
  void Drop() override;
  engine::Sprite GetInteractionSprite() override { return doorInteractionSprite; }
  engine::Sprite GetInventorySprite() override { return inventorySprite; }
  std::string GetItsName() override { return myName; }

 private:
  // Flips isOpen and tweens the harness to the open or closed angle.
  void Swing();
  void CheckObjectiveCompletion(const std::string& requiredName);
  void CheckObjectiveCompletion();

  std::map<std::pair<Level, int>, std::function<void()>> objectiveActions;
};
