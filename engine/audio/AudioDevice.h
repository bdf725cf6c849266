#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace engine {

class AudioSource;

// Where the sound of the playing sources goes. The device keeps the list of playing
// sources and their clock (the same for every backend, so runs stay deterministic); a
// backend turns that into sound. Calls come on the main thread, in phase 3 of a frame or
// inside AudioSource::Play and Stop.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // A source began its clip from the start (again, when it was playing).
  virtual void Started(const AudioSource& source) = 0;
  // A source stopped: by Stop (also when disabled or destroyed) or at its clip's end.
  virtual void Stopped(const AudioSource& source) = 0;
  // Once a frame, after playback moved on: every playing source (muted ones too).
  virtual void Render(std::span<const Ref<AudioSource>> playing) = 0;
};

// No sound at all: the backend of tests and the headless runner.
class HeadlessAudioBackend final : public AudioBackend {
 public:
  void Started(const AudioSource&) override {}
  void Stopped(const AudioSource&) override {}
  void Render(std::span<const Ref<AudioSource>>) override {}
};

// The world's sound output. It keeps the playing sources and moves their playback on in
// phase 3 of every frame, by the frame's real (unscaled) duration times each source's
// pitch, and hands them to its backend (headless by default). Tests and the scenario
// runner ask it what is audible.
class AudioDevice final : public System {
 public:
  explicit AudioDevice(World& world);

  void AdvanceTimers(const Time& time) override;

  // Replaces the backend; sources already playing are not announced to the new one.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& Backend() { return *backend_; }

  // Playing sources, in the order they (last) started from silence. The pointers are valid
  // until the next frame step.
  std::vector<AudioSource*> PlayingSources() const;
  // Those of them that are not muted.
  std::vector<AudioSource*> AudibleSources() const;

  // For AudioSource: a source that started or stopped.
  void Track(AudioSource& source);
  void Untrack(AudioSource& source);

 private:
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Ref<AudioSource>> playing_;
};

}  // namespace engine
