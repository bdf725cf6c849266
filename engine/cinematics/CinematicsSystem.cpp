/*
 * Drives the cut scenes and cameras of one world from lists of references that directors, cameras
 * and brains enter themselves. AdvanceTimers moves the directors on, which can switch objects;
 * AfterLateUpdate then picks one live camera and passes it to each active brain. Both loops walk a
 * copy, because the calls inside may change the lists.
 */
#include "engine/cinematics/CinematicsSystem.h"

#include <algorithm>

#include "engine/cinematics/CameraBrain.h"
#include "engine/cinematics/PlayableDirector.h"
#include "engine/cinematics/VirtualCamera.h"
#include "engine/core/World.h"

namespace engine {
namespace {

template <class T>
void RemoveTarget(std::vector<Ref<T>>& list, const T& target) {
  // References whose object is gone are dropped along with the target.
  std::erase_if(list, [&target](const Ref<T>& r) { return r.Get() == nullptr || r.Get() == &target; });
}

}  // namespace

void CinematicsSystem::AdvanceTimers(const Time& time) {
  // A snapshot: clip callbacks may start other directors.
  // (In a list kept across frames, so that a steady frame allocates nothing.)
  std::vector<Ref<PlayableDirector>>& directors = directorSnapshot_;
  // A director added during the loop is missing from the copy, so its first Advance comes with the
  // next call.
  directors = playing_;
  for (const Ref<PlayableDirector>& ref : directors) {
    PlayableDirector* director = ref.Get();
    // Checked at its turn, since an earlier director's callbacks may have stopped, disabled or
    // destroyed this one.
    if (!director || !director->playing_ || !director->IsActiveAndEnabled()) continue;
    GetWorld().Guard(*director, "AdvanceTimers", [director, &time] { director->Advance(time); });
  }
  directors.clear();
  // A playing director that is merely disabled stays listed, so its playback can resume.
  std::erase_if(playing_, [](const Ref<PlayableDirector>& r) {
    const PlayableDirector* d = r.Get();
    return !d || !d->playing_ || d->IsDestroyPending();
  });
}

void CinematicsSystem::AfterLateUpdate(const Time& time) {
  VirtualCamera* live = LiveCamera();
  std::vector<Ref<CameraBrain>>& brains = brainSnapshot_;  // a snapshot: following may add brains
  brains = brains_;
  for (const Ref<CameraBrain>& ref : brains) {
    CameraBrain* brain = ref.Get();
    if (!brain || !brain->IsActiveAndEnabled()) continue;
    GetWorld().Guard(*brain, "AfterLateUpdate", [brain, &time, live] { brain->Follow(time, live); });
  }
  brains.clear();
  std::erase_if(brains_, [](const Ref<CameraBrain>& r) { return r.Get() == nullptr; });
}

VirtualCamera* CinematicsSystem::LiveCamera() const {
  VirtualCamera* best = nullptr;
  for (const Ref<VirtualCamera>& ref : liveCameras_) {
    VirtualCamera* camera = ref.Get();
    if (!camera || !camera->IsLive()) continue;
    // Of priority 10 with stamp 3, priority 10 with stamp 5 and priority 5 with stamp 9, the
    // second wins: stamps count only between equal priorities.
    if (!best || camera->priority > best->priority ||
        (camera->priority == best->priority && camera->ActivationStamp() > best->ActivationStamp()))
      best = camera;
  }
  return best;
}

void CinematicsSystem::TrackPlayback(PlayableDirector& director) {
  // A restarted director may still be listed; a second entry would advance it twice per frame.
  for (const Ref<PlayableDirector>& r : playing_)
    if (r.Get() == &director) return;
  playing_.push_back(director.AsRef<PlayableDirector>());
}

std::uint64_t CinematicsSystem::CameraWentLive(VirtualCamera& camera) {
  RemoveTarget(liveCameras_, camera);
  liveCameras_.push_back(camera.AsRef<VirtualCamera>());
  // The first stamp is 1, which leaves 0 for a camera that was never live.
  return ++lastStamp_;
}

void CinematicsSystem::CameraWentOff(VirtualCamera& camera) { RemoveTarget(liveCameras_, camera); }

void CinematicsSystem::AddBrain(CameraBrain& brain) {
  RemoveTarget(brains_, brain);
  brains_.push_back(brain.AsRef<CameraBrain>());
}

void CinematicsSystem::RemoveBrain(CameraBrain& brain) { RemoveTarget(brains_, brain); }

}  // namespace engine
