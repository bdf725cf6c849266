#include "game/app_shell/CanvasScriptSplash.h"

#include <string>

#include "engine/core/Check.h"
#include "engine/core/TypeRegistry.h"
#include "game/app_shell/SmoothLoading.h"

ENGINE_REGISTER_COMPONENT(CanvasScriptSplash, "CanvasScriptSplash") {
  ENGINE_FIELDS(currentStats, prevState, canvasState, loading);
  t.MethodWithArgs("ChangeCanvas", &CanvasScriptSplash::ChangeCanvas);
  t.MethodWithArgs("LoadScene", &CanvasScriptSplash::LoadScene);
}

engine::Ref<CanvasScriptSplash> CanvasScriptSplash::instance;

void CanvasScriptSplash::Awake() {
  // A canvas destroyed with its scene counts as none, so the next scene's canvas takes
  // over; a second live canvas is left alone. A registered canvas whose destruction is
  // already pending in this frame counts as gone too.
  CanvasScriptSplash* registered = instance.Get();
  if (!registered || registered->IsDestroyPending()) instance = AsRef<CanvasScriptSplash>();
}

engine::GameObject& CanvasScriptSplash::PanelOf(CanvasStats state) const {
  const auto index = static_cast<std::size_t>(state);
  ENGINE_CHECK(index < canvasState.size(),
               "CanvasScriptSplash has no panel for state " + std::to_string(static_cast<int>(state)));
  return *canvasState[index];
}

void CanvasScriptSplash::ChangeCanvas(CanvasStats newStats) {
  prevState = currentStats;
  currentStats = newStats;
  // Hiding before showing: switching to the shown state runs its panel's disable and
  // enable steps once more.
  PanelOf(prevState).SetActive(false);
  PanelOf(currentStats).SetActive(true);
}

void CanvasScriptSplash::LoadScene(int i) { loading->StartLoading(i); }

void CanvasScriptSplash::EmptyLoading(std::function<void()> callBack) { loading->EmptyLoading(std::move(callBack)); }
