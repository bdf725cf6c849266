#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace engine {

class CameraBrain;
class PlayableDirector;
class VirtualCamera;

// The per-world state of cut scenes and cameras: advances playing directors in the timers
// phase (after the tweens) and moves camera brains after every late update. Created on
// first use by the components that need it.
class CinematicsSystem final : public System {
 public:
  using System::System;

  int Order() const override { return 100; }
  void AdvanceTimers(const Time& time) override;
  void AfterLateUpdate(const Time& time) override;

  // The camera brains follow: the live virtual camera of highest priority, ties going to
  // the one that went live most recently; nullptr when none is live.
  VirtualCamera* LiveCamera() const;

 private:
  friend class PlayableDirector;
  friend class VirtualCamera;
  friend class CameraBrain;

  void TrackPlayback(PlayableDirector& director);
  // Returns the camera's new activation stamp.
  std::uint64_t CameraWentLive(VirtualCamera& camera);
  void CameraWentOff(VirtualCamera& camera);
  void AddBrain(CameraBrain& brain);
  void RemoveBrain(CameraBrain& brain);

  std::vector<Ref<PlayableDirector>> playing_;  // in order of their first Play
  std::vector<Ref<VirtualCamera>> liveCameras_;
  std::vector<Ref<CameraBrain>> brains_;
  std::vector<Ref<PlayableDirector>> directorSnapshot_;  // reused by AdvanceTimers
  std::vector<Ref<CameraBrain>> brainSnapshot_;          // reused by AfterLateUpdate
  std::uint64_t lastStamp_ = 0;
};

}  // namespace engine
