#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/common/EngineTypes.h"

// The Caught panel: shows the reason of a catch and, 3 s later, the Resume panel.
class BoyCaughtEventListener : public engine::Component {
 public:
  engine::Ref<engine::RichText> text;

  void BoyCaughtEvent(const std::string& caughtReason);
  void BoyCaughtEvent();
  void NextState();
};
