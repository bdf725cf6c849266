#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/common/EngineTypes.h"

// Sets the level's alert text when enabled.
class AlertText : public engine::Component {
 public:
  engine::Ref<engine::RichText> alertText;
  void OnEnable() override;
};
