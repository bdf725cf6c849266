#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class DoorHandler;

// A trigger volume beside a free door: toggles the door whenever a collider tagged "Ai"
// enters or leaves it.
class DoorTriggerAi : public engine::Component {
 public:
  engine::Ref<DoorHandler> doorHandler;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};
