/*
 * Plays a copied list of activation clips by switching their target objects on and off. Play leads
 * through Begin to Evaluate, which CinematicsSystem also reaches each frame through Advance;
 * Evaluate either applies the current time or finishes. Switching an object runs callbacks that
 * may re-enter Play or Stop, so state is settled before the switches, and generation_ tells a
 * running loop that it has been overtaken.
 */
#include "engine/cinematics/PlayableDirector.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "engine/cinematics/CinematicsSystem.h"
#include "engine/cinematics/cinematics_internal.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {
namespace {

bool Covers(const ActivationClip& clip, double time) {
  const double t = time + detail::kCinematicsTimeEpsilon;
  return t >= clip.start && t < clip.end;
}

// Each live clip target once, in clip order.
std::vector<GameObject*> TargetsOf(const std::vector<ActivationClip>& clips) {
  std::vector<GameObject*> out;
  for (const ActivationClip& clip : clips) {
    GameObject* object = clip.target.Get();
    if (object && std::find(out.begin(), out.end(), object) == out.end()) out.push_back(object);
  }
  return out;
}

}  // namespace

void PlayableDirector::Play() {
  TimelineAsset* asset = playableAsset.Get();
  if (!asset) {
    Log::Warning(fmt::format("PlayableDirector on '{}' has no asset to play", GetGameObject().Path()));
    return;
  }
  Begin(*asset);
}

void PlayableDirector::Play(TimelineAsset& asset) {
  playableAsset = asset.AsRef<TimelineAsset>();
  Begin(asset);
}

void PlayableDirector::Stop() {
  if (playing_) Finish();
}

void PlayableDirector::OnEnable() {
  if (playOnAwake && !autoPlayed_) {
    // Set before Play and not cleared here, so enabling the director again does not replay the cut
    // scene.
    autoPlayed_ = true;
    Play();
  }
}

void PlayableDirector::OnDestroy() {
  playing_ = false;
  time_ = 0.0;
  // Makes a switching loop that is still on the stack stop after the callback that led here.
  ++generation_;
}

void PlayableDirector::Begin(TimelineAsset& asset) {
  std::vector<ActivationClip> previous;
  // Saved before clips_ is overwritten below, as the handover needs to know what the old playback
  // drove.
  if (playing_) previous = std::move(clips_);
  const std::uint64_t generation = ++generation_;
  duration_ = asset.duration;
  clips_ = asset.clips;
  for (std::size_t i = 0; i < clips_.size(); ++i)
    if (!clips_[i].target)
      Log::Warning(fmt::format("TimelineAsset on '{}': clip {} has no target and is skipped", asset.GetGameObject().Path(), i));
  playing_ = true;
  time_ = 0.0;
  World& world = GetWorld();
  // For a Play outside a frame, -1 stands for no frame to skip, so the next Advance already adds
  // its time.
  startFrame_ = world.IsInFrame() ? world.GetTime().FrameCount() : -1;
  world.GetSystem<CinematicsSystem>().TrackPlayback(*this);
  // A restart hands over: objects that only the old asset drove go off.
  for (GameObject* object : TargetsOf(previous)) {
    // Objects the new clips also drive are left to Evaluate, which avoids switching them off and
    // on again.
    if (!object->ActiveSelf() || Drives(*object)) continue;
    object->SetActive(false);
    // The callback started or ended a playback, so clips_ and time_ are no longer this call's to
    // evaluate.
    if (generation_ != generation) return;
  }
  Evaluate();
}

void PlayableDirector::Advance(const Time& time) {
  if (!playing_ || time.FrameCount() == startFrame_) return;
  time_ += time.DeltaTimeExact();
  Evaluate();
}

void PlayableDirector::Evaluate() {
  // A duration of 0 ends here within Play itself, so stopped is raised before Play returns.
  if (time_ + detail::kCinematicsTimeEpsilon >= duration_) {
    Finish();
  } else {
    Apply();
  }
}

void PlayableDirector::Apply() {
  // Decide everything first: the switches run callbacks that may start another playback.
  std::vector<std::pair<Ref<GameObject>, bool>> wanted;
  for (GameObject* object : TargetsOf(clips_)) {
    bool on = false;
    // Clips of the same target combine: one that covers the time is enough to keep the object on.
    for (const ActivationClip& clip : clips_)
      if (clip.target.Get() == object && Covers(clip, time_)) on = true;
    if (object->ActiveSelf() != on) wanted.emplace_back(object->AsRef(), on);
  }
  const std::uint64_t generation = generation_;
  // The false pass comes first, so objects going off are switched before those coming on.
  for (bool pass : {false, true}) {
    for (const auto& [ref, on] : wanted) {
      if (on != pass) continue;
      GameObject* object = ref.Get();
      // Looked up again because an earlier switch may have destroyed this object or already
      // brought it to the wanted state.
      if (!object || object->ActiveSelf() == on) continue;
      object->SetActive(on);
      if (generation_ != generation) return;
    }
  }
}

void PlayableDirector::Finish() {
  // The playback counts as over before any callback runs, so a Stop from one does nothing and a
  // Play from one starts afresh.
  playing_ = false;
  time_ = 0.0;
  const std::uint64_t generation = ++generation_;
  std::vector<Ref<GameObject>> targets;
  for (GameObject* object : TargetsOf(clips_)) targets.push_back(object->AsRef());
  // Cleared before the switches; done afterwards, it would wipe the clips of a playback started by
  // a callback.
  clips_.clear();
  for (const Ref<GameObject>& ref : targets) {
    GameObject* object = ref.Get();
    if (!object || !object->ActiveSelf()) continue;
    // A playback started from one of these callbacks owns the objects it drives.
    if (generation_ != generation && playing_ && Drives(*object)) continue;
    object->SetActive(false);
  }
  // Raised even when a callback has started a new playback, since the old one has still ended.
  stopped.Invoke();
}

bool PlayableDirector::Drives(const GameObject& object) const {
  for (const ActivationClip& clip : clips_)
    if (clip.target.Get() == &object) return true;
  return false;
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::PlayableDirector, "PlayableDirector") {
  ENGINE_FIELDS(playableAsset, playOnAwake, stopped);
  // Play is overloaded, so the cast picks the version without arguments.
  t.Method("Play", static_cast<void (engine::PlayableDirector::*)()>(&engine::PlayableDirector::Play));
  t.Method("Stop", &engine::PlayableDirector::Stop);
}
