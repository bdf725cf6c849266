#include "game/app_shell/SceneSwitch.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

ENGINE_REGISTER_COMPONENT(SceneSwitch, "SceneSwitch") {
  ENGINE_FIELDS(loadingPanel, sceneToLoad);
  t.Method("OnButtonClick", &SceneSwitch::OnButtonClick);
}

void SceneSwitch::OnButtonClick() {
  // The wait below runs on game time, so a frozen game (no-internet state) is thawed first.
  GetWorld().GetTime().SetTimeScale(1.0f);
  StartRoutine(LoadAfterDelay());
}

engine::Routine SceneSwitch::LoadAfterDelay() {
  if (engine::GameObject* panel = loadingPanel.Get()) panel->SetActive(true);
  co_await engine::WaitForSeconds{1.0};
  GetWorld().Scenes().LoadScene(sceneToLoad);
}
