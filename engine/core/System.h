#pragma once

namespace engine {

class Time;
class World;

// A module of the engine that takes part in every frame (tweens, physics, navigation,
// cinematics, input, audio). Systems are created on first use with World::GetSystem and
// are called in ascending Order() within each phase. See World::Step for the phases.
class System {
 public:
  explicit System(World& world) : world_(world) {}
  virtual ~System() = default;
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  World& GetWorld() const { return world_; }
  virtual int Order() const { return 0; }

  // Phase 1, after the clocks advanced: apply the driver's input for this frame.
  virtual void BeginFrame(const Time&) {}
  // Phase 3, after routines resumed: timers, tweens, delayed calls, cut-scene players.
  virtual void AdvanceTimers(const Time&) {}
  // Phase 4: movement (agents, character controllers), then collider sync and triggers.
  virtual void Move(const Time&) {}
  virtual void AfterMove(const Time&) {}
  // Phase 5, after every late update: cameras follow their targets.
  virtual void AfterLateUpdate(const Time&) {}
  // A scene's objects exist and their fields are set, before any of them wakes.
  virtual void OnSceneLoaded(int /*sceneId*/) {}
  // A scene's objects are gone (replaced by a single-mode load, or unloaded).
  virtual void OnSceneUnloaded(int /*sceneId*/) {}

 private:
  World& world_;
};

}  // namespace engine
