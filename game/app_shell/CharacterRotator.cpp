/*
 * Each frame the touch handler turns the finger's phase into a drag state, and TurnTo converts the
 * sideways movement into a turn. Touch and mouse handlers share lastTouchPos and isDragging, so a
 * drag must record its start before TurnTo measures from it.
 */
#include "game/app_shell/CharacterRotator.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Input.h"

ENGINE_REGISTER_COMPONENT(CharacterRotator, "CharacterRotator") {
  ENGINE_FIELDS(rotationSpeed, lastTouchPos, isDragging);
  t.Method("HandleTouchInput", &CharacterRotator::HandleTouchInput);
  t.Method("HandleMouseInput", &CharacterRotator::HandleMouseInput);
}

void CharacterRotator::Update() { HandleTouchInput(); }

void CharacterRotator::TurnTo(glm::vec2 position) {
  // At speed 5, a drag from x = 100 to x = 120 in a 0.02 s frame gives 5 * -20 * 0.02 = -2.
  const float angle = rotationSpeed * -(position.x - lastTouchPos.x) * GetWorld().GetTime().DeltaTime();
  GetTransform().Rotate(glm::vec3(0.0f, 1.0f, 0.0f), angle, engine::Space::World);
  lastTouchPos = position;
}

void CharacterRotator::HandleTouchInput() {
  const engine::InputSystem& input = GetWorld().GetSystem<engine::InputSystem>();
  if (input.TouchCount() != 1) return;
  const engine::Touch& touch = input.GetTouch(0);
  if (touch.phase == engine::TouchPhase::Began) {
    // Without this, the first move would measure from where the previous drag ended and the object
    // would jump.
    lastTouchPos = touch.position;
    isDragging = true;
  } else if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) {
    isDragging = false;
    return;
  } else if (!isDragging) {
    return;
  }
  // Also ends the frame in which the touch began.
  if (touch.phase != engine::TouchPhase::Moved) return;
  TurnTo(touch.position);
}

void CharacterRotator::HandleMouseInput() {
  const engine::InputSystem& input = GetWorld().GetSystem<engine::InputSystem>();
  if (input.GetMouseButtonDown(0)) {
    // The angle of this frame is 0: the drag starts where the mouse is.
    lastTouchPos = input.MousePosition();
    isDragging = true;
  } else if (input.GetMouseButtonUp(0)) {
    isDragging = false;
    return;
  } else if (!isDragging) {
    return;
  }
  // Runs on every held frame, moved or not; a still mouse gives angle 0.
  TurnTo(input.MousePosition());
}
