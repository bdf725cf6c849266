#include "game/level_play/Inventory.h"

#include <algorithm>
#include <string>

#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/app_shell/CustomUiButton.h"
#include "game/app_shell/GlobalConstant.h"
#include "game/level_play/ReferenceManager.h"

ENGINE_REGISTER_COMPONENT(Inventory, "Inventory") {
  ENGINE_FIELDS(interactables, inventoryPanel, buttonTemplate);
  t.Method("UpdateInventoryUI", &Inventory::UpdateInventoryUI);
}

namespace _ProvidedAssets::Scripts::Manager {

namespace {

// The default text form of an item: its object's name and its component type.
std::string DescribeItem(const engine::Ref<IInteractable>& item) {
  const auto* component = dynamic_cast<const engine::Component*>(item.Get());
  if (!component) return "null";
  return component->GetGameObject().GetName() + " (" + std::string(component->TypeName()) + ")";
}

}  // namespace

void Inventory::AddItem(const engine::Ref<IInteractable>& item) {
  interactables.push_back(item);  // no duplicate check: the same item may be listed twice
  UpdateInventoryUI();
  ReferenceManager::Instance->AnimatorToggle();
}

void Inventory::RemoveItem(const engine::Ref<IInteractable>& item) {
  if (item) {
    auto it = std::find_if(interactables.begin(), interactables.end(),
                           [&item](const engine::Ref<IInteractable>& entry) { return entry == item; });
    if (it != interactables.end()) interactables.erase(it);
  }
  UpdateInventoryUI();  // also when nothing was removed
}

bool Inventory::HasItem(const engine::Ref<IInteractable>& itemName) const {
  if (!itemName) return false;
  const std::vector<engine::Ref<IInteractable>> snapshot = interactables;
  return std::any_of(snapshot.begin(), snapshot.end(),
                     [&itemName](const engine::Ref<IInteractable>& entry) { return entry == itemName; });
}

void Inventory::UpdateInventoryUI() {
  engine::Transform& panel = *inventoryPanel;
  CustomUiButton& buttonPrototype = *buttonTemplate;
  engine::World& world = GetWorld();

  // Every child of the panel is a button of the bar; they go at the end of the frame.
  const std::vector<engine::Transform*> oldButtons = panel.Children();
  for (engine::Transform* child : oldButtons) world.Destroy(child->GetGameObject());

  const std::vector<engine::Ref<IInteractable>> items = interactables;
  for (const engine::Ref<IInteractable>& item : items) {
    IInteractable* target = item.Get();
    if (!target) continue;  // an item gone with its scene has no button

    engine::GameObject& copy = world.Instantiate(buttonPrototype.GetGameObject(), &panel);
    auto* button = copy.GetComponent<CustomUiButton>();
    auto* image = copy.GetComponent<engine::Image>();
    ENGINE_CHECK(image != nullptr, "the inventory button template has no Image");
    image->sprite = target->GetInventorySprite();
    button->buttonText->text = target->GetItsName();
    button->onAnimationComplete.AddListener(*this, [this, item] { SelectItem(item); });
  }
}

void Inventory::SelectItem(const engine::Ref<IInteractable>& item) {
  selectedItem = item;
  if (GlobalConstant::isLogger) engine::Log::Info("Selected: " + DescribeItem(item));
}

}  // namespace _ProvidedAssets::Scripts::Manager
