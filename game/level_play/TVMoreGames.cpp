#include "game/level_play/TVMoreGames.h"

#include "BuildSettings.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/Device.h"
#include "game/app_shell/GlobalConstant.h"

ENGINE_REGISTER_COMPONENT(TVMoreGames, "TVMoreGames") {
  ENGINE_FIELDS(tvInteractionSprite, screenObject, TVName, moreGamesURL, inventorySprite);
  t.Method("Interact", &TVMoreGames::Interact);
  t.Method("PickUp", &TVMoreGames::PickUp);
  t.Method("Drop", &TVMoreGames::Drop);
}

// The build's own address, not the configuration store's current value (which may not be
// set up yet while types register).
TVMoreGames::TVMoreGames() : moreGamesURL(build_settings::kMoreGamesLink) {}

void TVMoreGames::Start() {
  // Fixed from here on: later changes of the configuration store do not reach this TV.
  moreGamesURL = GlobalConstant::MoreGamesLink;
  if (engine::GameObject* screen = screenObject.Get()) screen->SetActive(true);
}

void TVMoreGames::Interact() {
  // The address goes out unchecked; the device decides what it can open.
  GetWorld().GetSystem<engine::Device>().OpenURL(moreGamesURL);
  engine::Log::Info("Opening More Games link: " + moreGamesURL);
}

void TVMoreGames::PickUp() { engine::Log::Info("TV cannot be picked up."); }

void TVMoreGames::Drop() { engine::Log::Info("TV cannot be dropped."); }
