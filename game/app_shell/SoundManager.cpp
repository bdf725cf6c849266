#include "game/app_shell/SoundManager.h"

#include <string>
#include <string_view>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "game/app_shell/GlobalConstant.h"

ENGINE_REGISTER_ENUM(Quillmere::SoundName, "SoundName",
                     {{"Pick", Quillmere::SoundName::Pick},
                      {"Drop", Quillmere::SoundName::Drop},
                      {"BackGround", Quillmere::SoundName::BackGround},
                      {"CashOut", Quillmere::SoundName::CashOut},
                      {"Upgrade", Quillmere::SoundName::Upgrade},
                      {"Washing", Quillmere::SoundName::Washing},
                      {"Click", Quillmere::SoundName::Click},
                      {"PopUp", Quillmere::SoundName::PopUp},
                      {"DoorOpen", Quillmere::SoundName::DoorOpen},
                      {"DoorClose", Quillmere::SoundName::DoorClose},
                      {"Win", Quillmere::SoundName::Win}});
ENGINE_REGISTER_ENUM(Quillmere::SoundType, "SoundType", {{"SFX", Quillmere::SoundType::SFX}, {"Background", Quillmere::SoundType::Background}});

ENGINE_REGISTER_STRUCT(Quillmere::Sound, "Sound") {
  ENGINE_FIELDS(name, clip, volume, pitch, loop, spatialBlend, soundType);
}

ENGINE_REGISTER_COMPONENT(Quillmere::SoundManager, "SoundManager") {
  ENGINE_FIELDS(sounds, masterMixer, OnSoundPlayed);
  t.MethodWithArgs("Play", &Quillmere::SoundManager::Play);
  t.MethodWithArgs("ToggleMute", &Quillmere::SoundManager::ToggleMute);
}

namespace Quillmere {

engine::Ref<SoundManager> SoundManager::instance;

namespace {

std::string_view ToString(SoundName name) {
  switch (name) {
    case SoundName::Pick: return "Pick";
    case SoundName::Drop: return "Drop";
    case SoundName::BackGround: return "BackGround";
    case SoundName::CashOut: return "CashOut";
    case SoundName::Upgrade: return "Upgrade";
    case SoundName::Washing: return "Washing";
    case SoundName::Click: return "Click";
    case SoundName::PopUp: return "PopUp";
    case SoundName::DoorOpen: return "DoorOpen";
    case SoundName::DoorClose: return "DoorClose";
    case SoundName::Win: return "Win";
  }
  return "Unknown";
}

std::string_view ToString(SoundType type) {
  switch (type) {
    case SoundType::SFX: return "SFX";
    case SoundType::Background: return "Background";
  }
  return "Unknown";
}

}  // namespace

void SoundManager::Awake() {
  // One service per run: a copy woken by a later scene removes itself before touching
  // anything, so the first service's switches and playlist carry on.
  if (instance && instance.Get() != this) {
    GetWorld().Destroy(GetGameObject());
    return;
  }
  instance = AsRef<SoundManager>();

  backgroundSounds.clear();
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    Sound& sound = sounds[i];
    // The source is added before its settings are given, so its own enable step finds no
    // clip and plays nothing; playOnAwake is then switched off for later enables.
    auto& source = GetGameObject().AddComponent<engine::AudioSource>();
    sound.source = source.AsRef<engine::AudioSource>();
    source.clip = sound.clip;
    source.volume = sound.volume;
    source.pitch = sound.pitch;
    source.loop = false;
    source.spatialBlend = sound.spatialBlend;
    source.playOnAwake = false;

    const std::string_view groupName = ToString(sound.soundType);
    std::vector<engine::Ref<engine::AudioMixerGroup>> groups;
    // A missing mixer is treated like a mixer without the group: the sound still plays
    // through the default output.
    if (auto* mixer = masterMixer.Get()) groups = mixer->FindMatchingGroups(groupName);
    if (!groups.empty()) {
      source.outputAudioMixerGroup = groups.front();
    } else {
      engine::Log::Warning("No Audio Mixer Group found for " + std::string(groupName));
    }

    if (sound.soundType == SoundType::Background) backgroundSounds.push_back(i);
  }

  if (!backgroundSounds.empty()) PlayNextBackgroundMusic();
  GetWorld().DontDestroyOnLoad(GetGameObject());
}

void SoundManager::PlayIfRunning(SoundName soundName) {
  if (SoundManager* service = instance.Get()) service->Play(soundName);
}

void SoundManager::Play(SoundName soundName) {
  Sound* found = nullptr;
  for (Sound& sound : sounds) {
    if (sound.name == soundName) {
      found = &sound;
      break;
    }
  }
  if (!found) {
    if (GlobalConstant::isLogger) engine::Log::Info("Sound: " + std::string(ToString(soundName)) + " not found!");
    return;
  }
  if ((found->soundType == SoundType::SFX && isSFXMuted) || (found->soundType == SoundType::Background && isBGMuted)) return;
  // A record added after the service woke has no source of its own.
  engine::AudioSource* source = found->source.Get();
  if (!source) return;
  source->Play();
  if (OnSoundPlayed.HasListeners()) OnSoundPlayed.Invoke(soundName);
}

void SoundManager::ToggleMute(SoundType type) {
  switch (type) {
    case SoundType::Background:
      isBGMuted = !isBGMuted;
      if (auto* player = bgPlayer.Get()) player->mute = isBGMuted;
      break;
    case SoundType::SFX:
      isSFXMuted = !isSFXMuted;
      for (Sound& sound : sounds)
        if (sound.soundType == SoundType::SFX)
          if (auto* source = sound.source.Get()) source->mute = isSFXMuted;
      break;
  }
}

void SoundManager::PlayNextBackgroundMusic() {
  if (backgroundSounds.empty()) return;
  if (auto* player = bgPlayer.Get()) player->Stop();

  const std::size_t count = backgroundSounds.size();
  const std::size_t index = static_cast<std::size_t>(currentBGIndex) % count;
  double length = 0.0;
  if (backgroundSounds[index] < sounds.size()) {
    const Sound& track = sounds[backgroundSounds[index]];
    bgPlayer = track.source;
    length = track.clip.Length();
    if (auto* player = bgPlayer.Get()) {
      player->loop = false;
      player->mute = isBGMuted;
      player->Play();
    }
  }
  currentBGIndex = static_cast<int>((index + 1) % count);

  // The next track follows after this one's length of game time: while the game is
  // frozen the next start waits, although the current track plays to its end. The chain
  // lives as long as the service.
  engine::tween::Sequence(*this).AppendInterval(length).AppendCallback([this] { PlayNextBackgroundMusic(); });
}

}  // namespace Quillmere
