#include "game/level_play/CutSceneHandler.h"

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/app_shell/SoundManager.h"
#include "game/level_play/GamePlayCanvasManager.h"
#include "game/level_play/LevelScripts.h"
#include "game/level_play/ReferenceManager.h"

ENGINE_REGISTER_COMPONENT(CutSceneHandler, "CutSceneHandler") { ENGINE_FIELDS(cutSceneStartState, cutSceneEndState); }

namespace {

// The stored volume of the sound list's entry 2 while a cut scene plays and after it. The
// sound service copies stored volumes into its sources only when it builds them, so this
// changes what later builds would use, not what is heard now.
constexpr std::size_t kCutSceneSoundEntry = 2;
constexpr float kVolumeDuringCutScene = 0.1f;
constexpr float kVolumeAfterCutScene = 0.4f;

void SetCutSceneSoundVolume(float volume) {
  if (auto* sound = Quillmere::SoundManager::instance.Get())
    if (sound->sounds.size() > kCutSceneSoundEntry) sound->sounds[kCutSceneSoundEntry].volume = volume;
}

// A registry that is not on its way out with its scene.
ReferenceManager* LiveRegistry() {
  ReferenceManager* registry = ReferenceManager::Instance.Get();
  if (!registry || registry->IsDestroyPending() || registry->GetGameObject().IsDestroyPending()) return nullptr;
  return registry;
}

}  // namespace

void CutSceneHandler::OnEnable() {
  ReferenceManager& registry = *ReferenceManager::Instance;
  registry.cutSceneHandler = AsRef<CutSceneHandler>();
  registry.gamePlayCanvasManager->StateChanger(cutSceneStartState);
  for (const auto& player : registry.playerObject)
    if (engine::GameObject* object = player.Get()) object->SetActive(false);
  registry.cutsceneCharacterOnbject->SetActive(true);
  SetCutSceneSoundVolume(kVolumeDuringCutScene);
}

void CutSceneHandler::OnDisable() {
  // While the gameplay scene is being unloaded there is nothing to return to.
  ReferenceManager* registry = LiveRegistry();
  if (!registry) return;

  // The end panel comes first, so that the callbacks type onto the panel it shows.
  registry->gamePlayCanvasManager->StateChanger(cutSceneEndState);
  const std::vector<std::function<void()>> actions = ReferenceManager::CurrentLevelScript->CutSceneEndAction;
  for (const auto& action : actions)
    if (action) action();

  // The callbacks may have ended the scene's registry; stop showing things once it is gone.
  registry = LiveRegistry();
  if (!registry) return;
  const std::vector<engine::Ref<engine::GameObject>> players = registry->playerObject;
  for (const auto& player : players) {
    if (!LiveRegistry()) return;
    if (engine::GameObject* object = player.Get()) object->SetActive(true);
  }
  if (engine::GameObject* character = registry->cutsceneCharacterOnbject.Get()) character->SetActive(false);
  SetCutSceneSoundVolume(kVolumeAfterCutScene);
}
