#include "game/app_shell/SmoothLoading.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/app_shell/CanvasScriptSplash.h"

ENGINE_REGISTER_COMPONENT(SmoothLoading, "SmoothLoading") {
  ENGINE_FIELDS(progressBar, currentValue, targetValue, progressAnimationMultiplier, rotatingImg, bg, isLoading,
                animationPoint, animationOutPoint);
  t.Method("ShutLoading", &SmoothLoading::ShutLoading);
  t.MethodWithArgs("StartLoading", &SmoothLoading::StartLoading);
}

namespace {

// A held load reports 0.9 once it is ready; dividing maps ready to a full bar.
constexpr float kReadyProgress = 0.9f;

// Whether `value` is 1 up to single-precision rounding.
bool ApproximatelyOne(float value) {
  const float tolerance =
      std::max(0.000001f * std::max(std::fabs(value), 1.0f), 8.0f * std::numeric_limits<float>::denorm_min());
  return std::fabs(1.0f - value) < tolerance;
}

// Tweens the anchored position of `rect` on game time; the tween lives as long as `rect`.
engine::tween::Tween SlideTo(engine::RectTransform& rect, glm::vec2 target, double seconds, engine::tween::Ease ease) {
  engine::Ref<engine::RectTransform> ref = rect.AsRef<engine::RectTransform>();
  return engine::tween::To(
             ref, [ref] { return ref->anchoredPosition; }, [ref](glm::vec2 v) { ref->anchoredPosition = v; }, target,
             seconds)
      .SetEase(ease);
}

}  // namespace

bool SmoothLoading::HasPendingLoad() const {
  return loadOperation && !loadOperation->IsDone() && !loadOperation->IsSuperseded() && !loadOperation->HasFailed();
}

void SmoothLoading::OnEnable() {
  currentValue = targetValue = 0.0f;
  progressBar->SetFillAmount(0.0f);
}

void SmoothLoading::ShowLoadingScreen() {
  CanvasScriptSplash::instance->ChangeCanvas(CanvasStats::Loading);
  SlideTo(*bg, {0.0f, 0.0f}, 1.0, engine::tween::Ease::OutBounce);
}

void SmoothLoading::StartLoading(int sceneNum) {
  // A second request while a load is held (a double tap) would only replace it with
  // the same kind of load; ignoring it keeps one load and one bar.
  if (HasPendingLoad()) return;
  ShowLoadingScreen();
  loadOperation = GetWorld().Scenes().LoadSceneAsync(sceneNum);
  loadOperation->SetAllowSceneActivation(false);
  isLoading = true;
}

void SmoothLoading::EmptyLoading(std::function<void()> callBack) {
  // Forgetting a held load here would leave it held for ever.
  if (HasPendingLoad()) return;
  ShowLoadingScreen();
  loadOperation.reset();
  callback = std::move(callBack);
  isLoading = true;
}

void SmoothLoading::Update() {
  if (!isLoading) return;
  const float target = loadOperation ? loadOperation->Progress() / kReadyProgress : 1.0f;
  targetValue = target;
  const float step = progressAnimationMultiplier * GetWorld().GetTime().DeltaTime();
  if (std::fabs(target - currentValue) <= step) {
    currentValue = target;
  } else if (target >= currentValue) {
    currentValue += step;
  } else {
    currentValue -= step;
  }
  progressBar->SetFillAmount(currentValue);
  if (!ApproximatelyOne(currentValue)) return;
  if (loadOperation) {
    loadOperation->SetAllowSceneActivation(true);
    loadOperation.reset();
  }
  isLoading = false;
  ShutLoading();
  targetValue = 0.0f;
  engine::Log::Info("Loading Complete");
}

void SmoothLoading::ShutLoading() {
  // The panel may outlive this component; then nothing is left to finish.
  SlideTo(*bg, {0.0f, kOutY}, 0.5, engine::tween::Ease::InBounce).OnComplete(engine::WhileAlive(*this, [this] {
    CanvasScriptSplash::instance->ChangeCanvas(CanvasStats::MainScreen);
    // Cleared before it runs, so a callback that starts another loading keeps its own.
    std::function<void()> done = std::move(callback);
    callback = nullptr;
    if (done) done();
  }));
}

void SmoothLoading::UnloadScene(int sceneNum) {
  GetWorld().Scenes().UnloadSceneAsync(sceneNum);
  isLoading = true;
}

void SmoothLoading::RestartScene(int sceneNum) {
  engine::SceneManager& scenes = GetWorld().Scenes();
  if (!scenes.IsLoaded(sceneNum)) {
    engine::Log::Warning("Scene 1 is not currently loaded!");
    return;
  }
  scenes.UnloadSceneAsync(sceneNum)->OnCompleted(engine::WhileAlive(*this, [this, sceneNum] {
    // Unloading the screen's own scene takes the screen with it: nothing would let a new
    // held load activate, so none is started.
    if (IsDestroyPending()) return;
    loadOperation = GetWorld().Scenes().LoadSceneAsync(sceneNum);
    loadOperation->SetAllowSceneActivation(false);
    isLoading = true;
  }));
}
