/*
 * Slides the drawer between two local positions, one accepted press at a time. Interact flips
 * isOpen as the slide starts, and isTwining holds off further presses until the tween's completion
 * callback clears it.
 */
#include "game/level_play/Drawer.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "game/app_shell/GlobalConstant.h"

ENGINE_REGISTER_COMPONENT(Drawer, "Drawer") {
  ENGINE_FIELDS(isOpen, openDistance, duration, drawerInteractionSprite, closedPosition, openPosition, isTwining,
                inventorySprite, myName);
  t.Method("Interact", &Drawer::Interact);
  t.Method("PickUp", &Drawer::PickUp);
  t.Method("Drop", &Drawer::Drop);
}

void Drawer::Interact() {
  // One slide at a time: a press while one runs changes nothing.
  if (!isTwining) {
    isTwining = true;
    const bool wasOpen = isOpen;
    isOpen = !isOpen;
    // The target follows the state before the flip: a closed drawer (wasOpen false) heads for
    // openPosition. The callback captures this, hence the WhileAlive wrapper.
    engine::tween::LocalMove(GetTransform(), wasOpen ? closedPosition : openPosition, duration)
        .OnComplete(engine::WhileAlive(*this, [this] { isTwining = false; }));
  }
  if (GlobalConstant::isLogger) engine::Log::Info(isOpen ? "Drawer Opened" : "Drawer Closed");
}

void Drawer::PickUp() {
  if (GlobalConstant::isLogger) engine::Log::Info("Cannot pick up the drawer.");
}

void Drawer::Drop() {
  if (GlobalConstant::isLogger) engine::Log::Info("Cannot drop the drawer.");
}
