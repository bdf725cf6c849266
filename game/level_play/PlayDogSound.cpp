#include "game/level_play/PlayDogSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(PlayDogSound, "PlayDogSound") {
  ENGINE_FIELDS(audioSource);
  t.Method("PlaySound", &PlayDogSound::PlaySound);
}

void PlayDogSound::OnEnable() { PlaySound(); }

// The source may already be gone when a scene is torn down.
void PlayDogSound::OnDisable() {
  if (auto* source = audioSource.Get()) source->Stop();
}

// Starts the bark from its beginning, looping.
void PlayDogSound::PlaySound() {
  audioSource->loop = true;
  audioSource->Play();
}
