#pragma once

#include "engine/core/Component.h"

// Turns the scene's sky steadily: every frame the sky material's float "_Rotation" becomes
// 2 x the game time in seconds since the app started (degrees; it grows without bound and
// stands still at time scale 0). Nothing happens in a scene without a sky material.
class SkyBoxRotator : public engine::Component {
 public:
  void Update() override;
};
