/*
 * Ties one audio source to the component's enabled state: enabling starts it through PlaySound,
 * disabling stops it.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/common/EngineTypes.h"

// The dog's barking: loops while enabled.
class PlayDogSound : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> audioSource;
  void OnEnable() override;
  void OnDisable() override;
  void PlaySound();
};
