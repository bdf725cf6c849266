#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace engine {

class FirstPersonController;

// Moves the world's first-person controllers in phase 4 (Move), in the order they were
// enabled, before colliders sync and triggers are computed.
class ControllerSystem final : public System {
 public:
  explicit ControllerSystem(World& world) : System(world) {}

  void Move(const Time& time) override;

  void Register(FirstPersonController& controller);
  void Unregister(FirstPersonController& controller);

 private:
  std::vector<FirstPersonController*> controllers_;  // enabled, in enable order
  std::vector<Ref<FirstPersonController>> moving_;    // reused by Move
};

}  // namespace engine
