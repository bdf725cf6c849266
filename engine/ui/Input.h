#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/System.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen in this frame.
struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  glm::vec2 position{0.0f};
  // Movement since the previous frame (0 in the frame the touch began or ended).
  glm::vec2 deltaPosition{0.0f};
};

// A finger the driver holds down: where it is.
struct TouchPoint {
  int fingerId = 0;
  glm::vec2 position{0.0f};
};

// The touch screen, mouse and game-controller axes of a world. There is no device: the
// driver (tests, the scenario runner) sets what is held down, and that state stays until it
// changes it. At the start of each frame (phase 1) the held state becomes the frame's
// state, and whatever changed since the previous frame shows as this frame's transitions:
//   touches: a finger new this frame is Began; a held finger is Moved when its position
//   changed, else Stationary; a finger no longer held shows once more as Ended (or
//   Canceled, after CancelTouches) at its last position, then is gone;
//   mouse buttons: down-this-frame and up-this-frame hold for exactly one frame.
// Changes made between two frames are seen only as the state at the next frame's start.
class InputSystem final : public System {
 public:
  // Mouse buttons 0 (left), 1 (right), 2 (middle).
  static constexpr int kMouseButtons = 3;

  explicit InputSystem(World& world) : System(world) {}
  // Input is in place before any other system's BeginFrame reads it.
  int Order() const override { return -1000; }
  void BeginFrame(const Time& time) override;

  // ---- driver side: what is held from the next frame on
  // The fingers held down (replaces the previous set); a finger id listed twice keeps its
  // first entry and logs a warning.
  void SetTouches(std::vector<TouchPoint> touches);
  // Lifts every held finger; the next frame reports them Canceled instead of Ended.
  void CancelTouches();
  // Throws EngineError for a button outside 0..2.
  void SetMouseButton(int button, bool down);
  void SetMousePosition(glm::vec2 position);
  // A named axis ("Horizontal", "Vertical", ...); every axis is 0 until set.
  void SetAxis(std::string name, float value);

  // ---- this frame's state
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  // Throws EngineError for an index outside 0..TouchCount()-1.
  const Touch& GetTouch(int index) const;
  const std::vector<Touch>& Touches() const { return touches_; }
  // Button queries throw EngineError for a button outside 0..2.
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  glm::vec2 MousePosition() const { return mousePosition_; }
  float GetAxis(std::string_view name) const;

 private:
  // Held by the driver.
  std::vector<TouchPoint> heldTouches_;
  std::vector<int> canceled_;  // fingers lifted by CancelTouches since the last frame
  bool heldButtons_[kMouseButtons] = {};
  glm::vec2 heldMousePosition_{0.0f};
  std::map<std::string, float, std::less<>> heldAxes_;
  // This frame.
  std::vector<Touch> touches_;
  bool buttons_[kMouseButtons] = {};
  bool previousButtons_[kMouseButtons] = {};
  glm::vec2 mousePosition_{0.0f};
  std::map<std::string, float, std::less<>> axes_;
};

// This frame's input of the current world (World::Current()), for game code. With no world,
// or before anything set input, every query reads as nothing held: no touches, buttons up,
// position (0, 0), axes 0.
class Input {
 public:
  static int TouchCount();
  // Throws EngineError for an index outside 0..TouchCount()-1.
  static Touch GetTouch(int index);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static glm::vec2 MousePosition();
  static float GetAxis(std::string_view name);
};

}  // namespace engine
