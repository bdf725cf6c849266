#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace engine {

class Button;
class GameObject;

// Pointer events of a world's UI. There is no screen to hit-test: the driver (tests, the
// scenario runner) names the control a pointer goes down on and where it comes up.
//
// A press goes to the pressed object: every active and enabled component of it that is an
// IPointerDownHandler (Buttons included), in component order. The pointer then stays on
// that control until it is released: the release goes to the same object, wherever the
// pointer is lifted, to its IPointerUpHandlers, and when it is lifted over that object its
// IPointerClickHandlers follow. A control whose object is no longer active (or is gone)
// when the release comes receives nothing. Every event goes out inside the call; a handler
// that throws is logged and the others still run.
class UiSystem final : public System {
 public:
  explicit UiSystem(World& world) : System(world) {}
  // Pending tap releases go out after the frame's input is in place.
  int Order() const override { return -900; }
  void BeginFrame(const Time& time) override;

  // Presses `control` with pointer `pointerId`. Returns false (and sends nothing) when the
  // object is not active in the hierarchy. A pointer still down elsewhere is released
  // first, over nothing (a pending tap: over its control).
  bool PressControl(GameObject& control, int pointerId = 0);
  // Lifts pointer `pointerId` over `over` (nullptr: over nothing). Does nothing when that
  // pointer is not down.
  void ReleasePointer(int pointerId = 0, GameObject* over = nullptr);
  // Presses `control` now and lifts the pointer over it at the start of the next frame
  // (phase 1), so that the frames in between see the control held. Returns whether the
  // press was taken.
  bool Tap(GameObject& control, int pointerId = 0);
  // A plain click: press and release over the button's object in one call. The press uses
  // `pointerId`, releasing that pointer first if it was down elsewhere.
  void Click(Button& button, int pointerId = 0);

  bool IsPointerDown(int pointerId = 0) const;
  // The object holding the press of `pointerId`, or nullptr.
  GameObject* PressedControl(int pointerId = 0) const;

 private:
  struct Press {
    int pointerId = 0;
    Ref<GameObject> control;
    glm::vec2 position{0.0f};
    // A tap: lift over `control` once the frame counter passes this frame.
    bool releaseOnNextFrame = false;
    long tapFrame = 0;
  };

  std::vector<Press>::iterator FindPress(int pointerId);
  std::vector<Press>::const_iterator FindPress(int pointerId) const;

  std::vector<Press> presses_;  // in press order
};

}  // namespace engine
