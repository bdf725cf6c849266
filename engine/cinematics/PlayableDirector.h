#pragma once

#include <cstdint>
#include <vector>

#include "engine/cinematics/TimelineAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {

class Time;

enum class PlayState { Stopped, Playing };

// Plays a TimelineAsset on game time: the playback time grows by each frame's scaled
// duration (so it holds still at time scale 0) in the timers phase of the frame, and at
// every advance each clip object is switched on when a clip of it covers the time and off
// otherwise. Objects are only switched when their state must change, so their OnEnable and
// OnDisable run once per transition; within one advance the switches off come first.
//
// Rules:
// - Play evaluates time 0 inside the call: clips starting at 0 switch on at once. The
//   first advance comes in the frame after the one in which Play was called.
// - Play copies the asset's duration and clips; later edits of the asset affect the next
//   Play. Play while playing restarts from 0 with the new asset; objects only the old
//   asset drove are switched off, and no `stopped` is raised.
// - When the time reaches the duration, every clip object is switched off, the director
//   stops and `stopped` is raised. Stop() does the same at once; on a stopped director it
//   does nothing. After either, time() is 0.
// - A director advances only while it is active and enabled; while its object is inactive
//   the playback holds (clip objects keep their state) and resumes when it is active again.
// - A destroyed director ends its playback without switching anything.
// - Play or Stop called from a clip object's callback takes over at once: the advance that
//   was switching objects stops there, and a playback started while the previous one was
//   switching its objects off keeps the objects it drives.
class PlayableDirector : public Component {
 public:
  Ref<TimelineAsset> playableAsset;
  // Plays `playableAsset` the first time the director is enabled.
  bool playOnAwake = false;
  // Raised once for every playback that ends (at its end or by Stop), after its clip
  // objects were switched off.
  Event<> stopped;

  // Plays `playableAsset` from the start; logs a warning and does nothing without one.
  void Play();
  // Sets `playableAsset` to `asset` and plays it from the start.
  void Play(TimelineAsset& asset);
  void Stop();

  // Seconds since the playback started; 0 when stopped.
  double time() const { return time_; }
  PlayState state() const { return playing_ ? PlayState::Playing : PlayState::Stopped; }

  void OnEnable() override;
  void OnDestroy() override;

 private:
  friend class CinematicsSystem;

  void Begin(TimelineAsset& asset);
  void Advance(const Time& time);
  // Applies the state at time_, or ends the playback when time_ has reached the duration.
  void Evaluate();
  void Apply();
  void Finish();
  bool Drives(const GameObject& object) const;

  double duration_ = 0.0;
  std::vector<ActivationClip> clips_;
  double time_ = 0.0;
  bool playing_ = false;
  bool autoPlayed_ = false;
  long startFrame_ = -1;
  // Changes with every Play and every end, so a switching loop can tell that a callback
  // took over.
  std::uint64_t generation_ = 0;
};

}  // namespace engine
