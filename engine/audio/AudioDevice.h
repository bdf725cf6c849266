#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace engine {

class AudioSource;

// The world's sound output, without sound: it keeps the playing sources and moves their
// playback on in phase 3 of every frame, by the frame's real (unscaled) duration times
// each source's pitch. Tests and the scenario runner ask it what is audible.
class AudioDevice final : public System {
 public:
  explicit AudioDevice(World& world) : System(world) {}

  void AdvanceTimers(const Time& time) override;

  // Playing sources, in the order they (last) started from silence. The pointers are valid
  // until the next frame step.
  std::vector<AudioSource*> PlayingSources() const;
  // Those of them that are not muted.
  std::vector<AudioSource*> AudibleSources() const;

  // For AudioSource: a source that started or stopped.
  void Track(AudioSource& source);
  void Untrack(AudioSource& source);

 private:
  std::vector<Ref<AudioSource>> playing_;
};

}  // namespace engine
