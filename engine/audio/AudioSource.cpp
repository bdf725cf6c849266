/*
 * Keeps the playing state of a source and hands it to the world's AudioDevice, which does the
 * advancing. Enabling and disabling the component end in the same Play and Stop that scripts call.
 */
#include "engine/audio/AudioSource.h"

#include <fmt/format.h>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    Log::Warning(fmt::format("AudioSource on '{}' cannot play while disabled or inactive", GetGameObject().Path()));
    return;
  }
  if (!clip) return;
  playing_ = true;
  position_ = 0.0;
  startFrame_ = GetWorld().GetTime().FrameCount();
  GetWorld().GetSystem<AudioDevice>().Track(*this);
}

void AudioSource::Stop() {
  if (!playing_) return;
  playing_ = false;
  position_ = 0.0;
  // FindSystem may return null where Play's GetSystem is used without a check, so a stop goes
  // through without a device.
  if (AudioDevice* device = GetWorld().FindSystem<AudioDevice>()) device->Untrack(*this);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::AudioSource, "AudioSource") {
  using engine::AudioSource;
  ENGINE_FIELDS(clip, volume, pitch, loop, spatialBlend, mute, playOnAwake, outputAudioMixerGroup);
  t.Method("Play", &AudioSource::Play);
  t.Method("Stop", &AudioSource::Stop);
}
