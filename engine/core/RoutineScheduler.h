#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;
class World;

// Runs the routines of a world. Routines resume in phase 3 of a frame, in the order they
// were started, never in the frame in which they last suspended.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(World& world) : world_(world) {}
  ~RoutineScheduler();

  RoutineId Start(Component& owner, Routine routine);
  void Stop(RoutineId id);
  void StopAllOf(const Component& owner);
  void ResumeDue();
  std::size_t Count() const;
  void Clear();

 private:
  struct Entry {
    RoutineId id = 0;
    Routine::Handle handle;
    Ref<Component> ownerRef;
    long notBeforeFrame = 0;
    double resumeAt = 0.0;
    bool stopped = false;
    bool running = false;
  };

  // Runs one step; returns false when the routine is over.
  bool RunStep(Entry& entry);
  void Arm(Entry& entry);
  void Reap();

  World& world_;
  std::vector<std::unique_ptr<Entry>> entries_;
  RoutineId lastId_ = 0;
  int depth_ = 0;
};

}  // namespace engine
