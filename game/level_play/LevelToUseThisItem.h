#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class DoorHandler;

// In Pilot, removes a free door's handler one second after being enabled.
class LevelToUseThisItem : public engine::Component {
 public:
  engine::Ref<DoorHandler> hander;
  void OnEnable() override;
};
