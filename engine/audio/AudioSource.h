#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioDevice;

// Plays a clip. The world's AudioDevice advances a playing source on real time (so it
// plays on at time scale 0) by `pitch` seconds per second, ends a non-looping source at its
// clip's end and wraps a looping one. Playback counts from the frame after Play: at 60
// frames a second, a 1 s clip started during frame N (or between frames N and N + 1) ends
// in frame N + 60.
//
// With `playOnAwake`, the source starts each time it becomes active and enabled (its
// first wake included); disabling it or deactivating its object stops it.
class AudioSource : public Component {
 public:
  AudioClipRef clip;
  // 0 to 1; carried for a renderer of sound, not used by the headless device.
  float volume = 1.0f;
  // Playback speed; negative values play as 0 (the source holds its position).
  float pitch = 1.0f;
  bool loop = false;
  // 0 = 2D, 1 = fully 3D; carried, not used by the headless device.
  float spatialBlend = 0.0f;
  // A muted source plays on (its position advances) but is not audible.
  bool mute = false;
  bool playOnAwake = true;
  // The mixer group it is routed to; empty = the default output.
  Ref<AudioMixerGroup> outputAudioMixerGroup;

  // Starts the clip from 0 (from 0 again when already playing). Does nothing without a
  // clip; logs a warning and does nothing while the source is not active and enabled.
  void Play();
  // Stops and rewinds to 0; nothing happens when not playing.
  void Stop();
  bool IsPlaying() const { return playing_; }
  // The playback position in seconds (0 when not playing).
  double GetTime() const { return position_; }
  // Playing and not muted.
  bool IsAudible() const { return playing_ && !mute; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioDevice;

  bool playing_ = false;
  double position_ = 0.0;
  long startFrame_ = 0;  // the frame counter when Play ran; advancing starts after it
};

}  // namespace engine
