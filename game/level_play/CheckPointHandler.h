#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class DoorHandler;

// A checkpoint volume of Wexhollow: entering it completes the objective of its index.
class CheckPointHandler : public engine::Component {
 public:
  std::vector<engine::Ref<DoorHandler>> anyDoorToShut;

  void OnTriggerEnter(engine::Collider& other) override;
};
