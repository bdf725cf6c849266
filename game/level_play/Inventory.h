#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/level_play/IInteractable.h"

class CustomUiButton;

namespace _ProvidedAssets::Scripts::Manager {

// What the boy carries, in the order picked up, shown as the inventory bar: one button per
// item, rebuilt after every change by cloning the button template.
class Inventory : public engine::Component {
 public:
  std::vector<engine::Ref<IInteractable>> interactables;
  engine::Ref<engine::Transform> inventoryPanel;
  engine::Ref<CustomUiButton> buttonTemplate;

  void AddItem(const engine::Ref<IInteractable>& item);
  void RemoveItem(const engine::Ref<IInteractable>& item);
  // True when this very object is carried; an empty reference never is.
  bool HasItem(const engine::Ref<IInteractable>& itemName) const;
  void UpdateInventoryUI();
  void SelectItem(const engine::Ref<IInteractable>& item);
  engine::Ref<IInteractable> GetSelectedItem() const { return selectedItem; }

 private:
  engine::Ref<IInteractable> selectedItem;
};

}  // namespace _ProvidedAssets::Scripts::Manager

using _ProvidedAssets::Scripts::Manager::Inventory;
