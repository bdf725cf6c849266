#pragma once

#include "engine/core/Component.h"

// A component of the menu scene without fields; its start and per-frame steps are empty.
class MainMenuManager : public engine::Component {
 public:
  void Start() override {}
  void Update() override {}
};
