#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/app_shell/CanvasStats.h"

class SmoothLoading;

// A scene's splash canvas: shows exactly one state panel at a time and owns the scene's
// loading screen. Every scene registers its own (the first live one wins).
class CanvasScriptSplash : public engine::Component {
 public:
  static engine::Ref<CanvasScriptSplash> instance;
  CanvasStats currentStats = CanvasStats::MainScreen;
  CanvasStats prevState = CanvasStats::MainScreen;
  std::vector<engine::Ref<engine::GameObject>> canvasState;
  engine::Ref<SmoothLoading> loading;

  void Awake() override;
  void ChangeCanvas(CanvasStats newStats);
  void LoadScene(int i);
  void EmptyLoading(std::function<void()> callBack);

 private:
  // The panel of a state; throws EngineError when the scene gave none.
  engine::GameObject& PanelOf(CanvasStats state) const;
};
