#pragma once

#include "engine/core/Component.h"

// The Win panel's buttons.
class WinPanelEvent : public engine::Component {
 public:
  void Replay();
  void Home();
  void NextLevel();
};
