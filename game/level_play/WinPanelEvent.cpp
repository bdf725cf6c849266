/*
 * Answers the Win panel's buttons by starting a scene load through the splash canvas. Replay and
 * NextLevel load the same gameplay scene and differ in the game data: Replay first sets
 * currentLevel back to the level just played, while NextLevel leaves it alone and calls SaveGame.
 * Home only loads the menu scene.
 */
#include "game/level_play/WinPanelEvent.h"

#include "engine/core/TypeRegistry.h"
#include "game/app_shell/CanvasScriptSplash.h"
#include "game/app_shell/SaveAndLoadSystem.h"
#include "game/app_shell/SmoothLoading.h"
#include "game/app_shell/SoundManager.h"
#include "game/level_play/ReferenceManager.h"

ENGINE_REGISTER_COMPONENT(WinPanelEvent, "WinPanelEvent") {
  t.Method("Replay", &WinPanelEvent::Replay);
  t.Method("Home", &WinPanelEvent::Home);
  t.Method("NextLevel", &WinPanelEvent::NextLevel);
}

namespace {
constexpr int kMenuScene = 1;
constexpr int kGameplayScene = 2;
}  // namespace

void WinPanelEvent::Replay() {
  // Undoes, in memory only, the advance that winning the level made.
  ReferenceManager::Instance->GameData().currentLevel = static_cast<int>(ReferenceManager::CurrentLevel);
  // Started after the level number is put back, so nothing this call sets off can read the
  // advanced one.
  CanvasScriptSplash::instance->loading->StartLoading(kGameplayScene);
  Quillmere::SoundManager::PlayIfRunning(Quillmere::SoundName::Win);
}

void WinPanelEvent::Home() { CanvasScriptSplash::instance->loading->StartLoading(kMenuScene); }

void WinPanelEvent::NextLevel() {
  CanvasScriptSplash::instance->loading->StartLoading(kGameplayScene);
  SaveAndLoadSystem::Instance->SaveGame();
}
