/*
 * Declares an interactable whose state is two flags and two end positions.
 */
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Sprite.h"
#include "game/level_play/IInteractable.h"

// A drawer that slides between two local positions and ignores presses while moving.
class Drawer : public engine::Component, public IInteractable {
 public:
  // Flips when a slide starts, so during the motion it names the end being approached.
  bool isOpen = false;
  float openDistance = 0.3f;
  float duration = 0.5f;
  engine::Sprite drawerInteractionSprite;
  // Both ends default to the local origin, so they must differ for a slide to be visible.
  glm::vec3 closedPosition{0.0f};
  glm::vec3 openPosition{0.0f};
  bool isTwining = false;
  engine::Sprite inventorySprite;
  std::string myName;

  void Interact() override;
  void PickUp() override;
  void Drop() override;
  engine::Sprite GetInteractionSprite() override { return drawerInteractionSprite; }
  engine::Sprite GetInventorySprite() override { return inventorySprite; }
  std::string GetItsName() override { return myName; }
};
