#include "engine/controller/ControllerSystem.h"

#include <algorithm>

#include "engine/controller/FirstPersonController.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

void ControllerSystem::Move(const Time& time) {
  if (controllers_.empty()) return;
  // A controller's move may switch others off (or destroy them); hold them by live reference.
  // (In a list kept across frames, so that a steady frame allocates nothing.)
  std::vector<Ref<FirstPersonController>>& controllers = moving_;
  controllers.clear();
  for (FirstPersonController* c : controllers_) controllers.push_back(c->AsRef<FirstPersonController>());
  const float seconds = time.DeltaTime();
  for (const auto& ref : controllers) {
    FirstPersonController* c = ref.Get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    GetWorld().Guard(*c, "Move", [&] { c->Advance(seconds); });
  }
  controllers.clear();
}

void ControllerSystem::Register(FirstPersonController& controller) {
  if (std::find(controllers_.begin(), controllers_.end(), &controller) == controllers_.end()) controllers_.push_back(&controller);
}

void ControllerSystem::Unregister(FirstPersonController& controller) { std::erase(controllers_, &controller); }

}  // namespace engine
