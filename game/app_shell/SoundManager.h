#pragma once

#include <cstddef>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/common/EngineTypes.h"

namespace Quillmere {

// The name of a configured sound.
enum class SoundName { Pick = 0, Drop = 1, BackGround = 2, CashOut = 3, Upgrade = 4, Washing = 5, Click = 6, PopUp = 7, DoorOpen = 8, DoorClose = 9, Win = 10 };

// Effects or music; the value's name is also the mixer group the sound is routed to.
enum class SoundType { SFX = 0, Background = 1 };

// One configured sound. Its values are copied into its source once, when the service
// wakes; later changes to the record are not heard.
struct Sound {
  SoundName name = SoundName::Pick;
  engine::AudioClipRef clip;
  float volume = 0.0f;
  float pitch = 0.0f;
  bool loop = false;  // carried, not applied: every source is made non-looping
  float spatialBlend = 1.0f;
  SoundType soundType = SoundType::SFX;
  engine::Ref<engine::AudioSource> source;  // made by the service
};

template <class T>
struct EnumWrapper {
  T value{};
};

struct SoundNameWrapper : EnumWrapper<SoundName> {};

// The app's one sound service: a source per configured sound, routed to the mixer group of
// its type, and a background playlist that plays the music tracks one after another. Kept
// across scene loads; a later copy destroys its own object when it wakes.
class SoundManager : public engine::Component {
 public:
  std::vector<Sound> sounds;
  static engine::Ref<SoundManager> instance;
  engine::Ref<engine::AudioMixer> masterMixer;

  void Awake() override;
  void Play(SoundName soundName);
  // Plays through the registered service; nothing when no service is alive (the rule of
  // every button and door sound of the game).
  static void PlayIfRunning(SoundName soundName);
  void ToggleMute(SoundType type);

  engine::Event<SoundName> OnSoundPlayed;

  bool IsSFXMuted() const { return isSFXMuted; }
  bool IsBGMuted() const { return isBGMuted; }
  const engine::Ref<engine::AudioSource>& BgPlayer() const { return bgPlayer; }
  int CurrentBGIndex() const { return currentBGIndex; }

 private:
  void PlayNextBackgroundMusic();

  bool isSFXMuted = false;
  bool isBGMuted = false;
  engine::Ref<engine::AudioSource> bgPlayer;
  std::vector<std::size_t> backgroundSounds;  // indexes into `sounds`, in order
  int currentBGIndex = 0;
};

}  // namespace Quillmere

ENGINE_REFLECTED_STRUCT(Quillmere::Sound)
