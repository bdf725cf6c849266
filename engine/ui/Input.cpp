/*
 * Turns the input state that setters leave between frames into a per-frame snapshot, and answers
 * queries from that snapshot. The setters write only the held fields; BeginFrame compares them
 * with the previous snapshot to derive touch phases, then copies buttons, pointer position and
 * axes across, so a value set mid-frame stays invisible until the next BeginFrame. The static
 * functions at the end forward to the current world's system and fall back to neutral values when
 * there is none, except that asking for a touch then fails its check.
 */
#include "engine/ui/Input.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Check.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {

void CheckButton(int button) {
  ENGINE_CHECK(button >= 0 && button < InputSystem::kMouseButtons, fmt::format("mouse button {} does not exist (0 to 2)", button));
}

bool IsHeld(TouchPhase phase) { return phase != TouchPhase::Ended && phase != TouchPhase::Canceled; }

const InputSystem* CurrentInput() {
  World* world = World::CurrentOrNull();
  return world ? world->FindSystem<InputSystem>() : nullptr;
}

}  // namespace

void InputSystem::BeginFrame(const Time&) {
  // Touches: the fingers of the previous frame first, in their order (so a held finger keeps
  // its index), then the new ones in the driver's order.
  std::vector<Touch> next;
  next.reserve(touches_.size() + heldTouches_.size());
  for (const Touch& before : touches_) {
    // A touch already reported as Ended or Canceled is dropped here. If the same finger is held
    // again, the second loop finds no entry for it and reports a new Began.
    if (!IsHeld(before.phase)) continue;
    const auto held = std::find_if(heldTouches_.begin(), heldTouches_.end(),
                                   [&](const TouchPoint& p) { return p.fingerId == before.fingerId; });
    Touch now = before;
    // Being held wins over a cancel: a finger cancelled and set again before this frame carries on
    // as Moved or Stationary.
    if (held == heldTouches_.end()) {
      const bool canceled = std::find(canceled_.begin(), canceled_.end(), before.fingerId) != canceled_.end();
      now.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      now.deltaPosition = glm::vec2(0.0f);
    } else {
      // From (10, 10) to (13, 10) the delta is (3, 0), so Moved; the comparison is exact, with no
      // dead zone.
      now.deltaPosition = held->position - before.position;
      now.position = held->position;
      now.phase = now.deltaPosition == glm::vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    next.push_back(now);
  }
  for (const TouchPoint& held : heldTouches_) {
    const bool known = std::any_of(next.begin(), next.end(), [&](const Touch& t) { return t.fingerId == held.fingerId; });
    if (!known) next.push_back({held.fingerId, TouchPhase::Began, held.position, glm::vec2(0.0f)});
  }
  touches_ = std::move(next);
  canceled_.clear();

  // Must run before the next copy, or both arrays would match and no press or release would ever
  // show. A button newly held gives previous false and current true for one frame, then true and
  // true.
  std::copy(std::begin(buttons_), std::end(buttons_), std::begin(previousButtons_));
  std::copy(std::begin(heldButtons_), std::end(heldButtons_), std::begin(buttons_));
  mousePosition_ = heldMousePosition_;
  axes_ = heldAxes_;
}

void InputSystem::SetTouches(std::vector<TouchPoint> touches) {
  heldTouches_.clear();
  for (const TouchPoint& t : touches) {
    const bool duplicate = std::any_of(heldTouches_.begin(), heldTouches_.end(), [&](const TouchPoint& p) { return p.fingerId == t.fingerId; });
    if (duplicate) {
      Log::Warning(fmt::format("finger {} is held twice; its second position is ignored", t.fingerId));
      continue;
    }
    heldTouches_.push_back(t);
  }
}

void InputSystem::CancelTouches() {
  // Ids are read from the held list, so this must come before the clear. Fingers already removed
  // through SetTouches are not in it and end as Ended.
  for (const TouchPoint& t : heldTouches_) canceled_.push_back(t.fingerId);
  heldTouches_.clear();
}

void InputSystem::SetMouseButton(int button, bool down) {
  CheckButton(button);
  heldButtons_[button] = down;
}

void InputSystem::SetMousePosition(glm::vec2 position) { heldMousePosition_ = position; }

void InputSystem::SetAxis(std::string name, float value) { heldAxes_[std::move(name)] = value; }

const Touch& InputSystem::GetTouch(int index) const {
  ENGINE_CHECK(index >= 0 && index < TouchCount(), fmt::format("touch {} does not exist ({} touches this frame)", index, TouchCount()));
  // The reference lasts only until the next BeginFrame, which replaces the vector.
  return touches_[static_cast<std::size_t>(index)];
}

bool InputSystem::GetMouseButton(int button) const {
  CheckButton(button);
  return buttons_[button];
}

bool InputSystem::GetMouseButtonDown(int button) const {
  CheckButton(button);
  return buttons_[button] && !previousButtons_[button];
}

bool InputSystem::GetMouseButtonUp(int button) const {
  CheckButton(button);
  return !buttons_[button] && previousButtons_[button];
}

float InputSystem::GetAxis(std::string_view name) const {
  const auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

// ---------------------------------------------------------------- static access

int Input::TouchCount() {
  const InputSystem* input = CurrentInput();
  return input ? input->TouchCount() : 0;
}

Touch Input::GetTouch(int index) {
  const InputSystem* input = CurrentInput();
  // Guards the dereference below; the static call returns a copy, which outlives the frame.
  ENGINE_CHECK(input != nullptr, fmt::format("touch {} does not exist (0 touches this frame)", index));
  return input->GetTouch(index);
}

bool Input::GetMouseButton(int button) {
  // Checked before the lookup, so a bad button number is reported even when there is no world.
  CheckButton(button);
  const InputSystem* input = CurrentInput();
  return input && input->GetMouseButton(button);
}

bool Input::GetMouseButtonDown(int button) {
  CheckButton(button);
  const InputSystem* input = CurrentInput();
  return input && input->GetMouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int button) {
  CheckButton(button);
  const InputSystem* input = CurrentInput();
  return input && input->GetMouseButtonUp(button);
}

glm::vec2 Input::MousePosition() {
  const InputSystem* input = CurrentInput();
  return input ? input->MousePosition() : glm::vec2(0.0f);
}

float Input::GetAxis(std::string_view name) {
  const InputSystem* input = CurrentInput();
  return input ? input->GetAxis(name) : 0.0f;
}

}  // namespace engine
