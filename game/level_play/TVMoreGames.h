/*
 * Declares an interactable that hands its stored address to the device when used; picking it up or
 * dropping it only writes a log line.
 */
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"
#include "game/level_play/IInteractable.h"

// A television whose use opens the more-games page.
class TVMoreGames : public engine::Component, public IInteractable {
 public:
  TVMoreGames();

  engine::Sprite tvInteractionSprite;
  engine::Ref<engine::GameObject> screenObject;
  std::string TVName;
  // Holds the build's own link from construction until Start overwrites it, so a value set in
  // between is lost.
  std::string moreGamesURL;
  engine::Sprite inventorySprite;

  void Start() override;

  void Interact() override;
  void PickUp() override;
  void Drop() override;
  engine::Sprite GetInteractionSprite() override { return tvInteractionSprite; }
  engine::Sprite GetInventorySprite() override { return inventorySprite; }
  std::string GetItsName() override { return TVName; }
};
