#include "game/level_play/BoyCaughtEventListener.h"

#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/common/TextCase.h"
#include "game/level_play/GamePlayCanvasManager.h"
#include "game/level_play/ReferenceManager.h"

ENGINE_REGISTER_COMPONENT(BoyCaughtEventListener, "BoyCaughtEventListener") {
  ENGINE_FIELDS(text);
  t.Method("BoyCaughtEvent", &BoyCaughtEventListener::BoyCaughtEvent);
  t.Method("NextState", &BoyCaughtEventListener::NextState);
}

void BoyCaughtEventListener::BoyCaughtEvent(const std::string& caughtReason) {
  ReferenceManager& registry = *ReferenceManager::Instance;
  registry.playerState(false);
  text->text = ToUpperCurrentLocale(caughtReason);
  registry.gamePlayCanvasManager->StateChanger(CanvasStates::Caught);
  NextState();
}

void BoyCaughtEventListener::BoyCaughtEvent() {
  text->text = ToUpperCurrentLocale("Boy Got Caught!");
  ReferenceManager::Instance->boyCaughtEventListener->BoyCaughtEvent(ToUpperCurrentLocale("Boy GOT Caught!"));
}

void BoyCaughtEventListener::NextState() {
  // Real time, so a frozen game still moves on; every catch schedules its own switch and
  // none is cancelled. The canvas is looked up when the call fires: once the gameplay
  // scene is gone (and this listener with it) nothing happens.
  engine::tween::DelayedCall(*this, 3.0, [] {
    ReferenceManager* registry = ReferenceManager::Instance.Get();
    if (!registry) return;
    if (GamePlayCanvasManager* canvas = registry->gamePlayCanvasManager.Get()) canvas->StateChanger(CanvasStates::Resume);
  });
}
