#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

// A turntable: turns its own object about the world's vertical axis while one finger
// drags sideways across the screen. The angle of a frame is rotationSpeed x the finger's
// horizontal pixel movement (a drag to the right turns negative) x the frame's game time,
// so it stands still at time scale 0 and turns less per second at higher frame rates.
class CharacterRotator : public engine::Component {
 public:
  float rotationSpeed = 5.0f;
  glm::vec2 lastTouchPos{0.0f};  // pixels, at the last processed frame
  bool isDragging = false;

  void Update() override;

  // Only while exactly one finger is down: began starts a drag, ended or cancelled stops
  // it, moved turns. Two or more fingers change nothing, isDragging included.
  void HandleTouchInput();
  // The same rule for the left mouse button; nothing calls it.
  void HandleMouseInput();

 private:
  // Turns by the drag from lastTouchPos to `position`, then remembers `position`.
  void TurnTo(glm::vec2 position);
};
