#pragma once

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "game/common/EngineTypes.h"

// The loading screen: slides its panel in, loads a scene with activation held back,
// fills the bar at a bounded speed, lets the scene activate and slides the panel out.
// While a load is held, further StartLoading and EmptyLoading requests are ignored, so a
// double tap loads once and no held load is ever dropped unactivated.
class SmoothLoading : public engine::Component {
 public:
  std::shared_ptr<engine::AsyncOperation> loadOperation;
  engine::Ref<engine::Image> progressBar;
  float currentValue = 0.0f;
  float targetValue = 0.0f;
  float progressAnimationMultiplier = 0.25f;
  engine::Ref<engine::RectTransform> rotatingImg;
  engine::Ref<engine::RectTransform> bg;
  bool isLoading = false;
  engine::Ref<engine::GameObject> animationPoint;
  std::function<void()> callback;
  engine::Ref<engine::GameObject> animationOutPoint;

  void OnEnable() override;
  void Update() override;

  void StartLoading(int sceneNum);
  void EmptyLoading(std::function<void()> callBack);
  void ShutLoading();
  void UnloadScene(int sceneNum);
  void RestartScene(int sceneNum);

  // True while a held load is waiting for the bar (not yet activated, replaced or failed).
  bool HasPendingLoad() const;

  // The sliding panel's anchored height at rest, off-screen; it shows at (0, 0).
  static constexpr float kOutY = 1450.0f;

 private:
  // Switches the splash canvas to Loading and slides the panel in.
  void ShowLoadingScreen();
};
