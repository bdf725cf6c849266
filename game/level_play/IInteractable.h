#pragma once

#include <string>

#include "engine/ui/Sprite.h"

namespace _ProvidedAssets::Scripts::Interfaces {

// Everything the view ray can target. Interact() is called by the pick button; the
// sprites and the name feed the interaction icon and the inventory bar.
class IInteractable {
 public:
  virtual ~IInteractable() = default;
  virtual void Interact() = 0;
  virtual void PickUp() = 0;
  virtual void Drop() = 0;
  virtual engine::Sprite GetInteractionSprite() = 0;
  virtual engine::Sprite GetInventorySprite() = 0;
  virtual std::string GetItsName() = 0;
};

}  // namespace _ProvidedAssets::Scripts::Interfaces

using _ProvidedAssets::Scripts::Interfaces::IInteractable;
