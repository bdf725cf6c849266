#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Sums of frame durations miss an exact clip end by rounding: 60 steps of 1/60 s reach
// 1 s within this.
constexpr double kEndTolerance = 1e-9;
}  // namespace

AudioDevice::AudioDevice(World& world) : System(world), backend_(std::make_unique<HeadlessAudioBackend>()) {
  playing_.reserve(32);  // so that the first sounds of gameplay do not grow the list
}

void AudioDevice::SetBackend(std::unique_ptr<AudioBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<HeadlessAudioBackend>();
}

void AudioDevice::Track(AudioSource& source) {
  backend_->Started(source);
  for (const Ref<AudioSource>& r : playing_)
    if (r.Get() == &source) return;
  playing_.push_back(source.AsRef<AudioSource>());
}

void AudioDevice::Untrack(AudioSource& source) {
  backend_->Stopped(source);
  std::erase_if(playing_, [&source](const Ref<AudioSource>& r) { return r.Get() == &source; });
}

void AudioDevice::AdvanceTimers(const Time& time) {
  const double dt = time.UnscaledDeltaTimeExact();
  // Nothing here calls game code, so the list cannot change under the loop.
  for (const Ref<AudioSource>& ref : playing_) {
    AudioSource* s = ref.Get();
    if (!s || !s->playing_ || s->startFrame_ >= time.FrameCount()) continue;
    const double length = s->clip.Length();
    const double speed = std::isfinite(s->pitch) ? std::max(0.0, static_cast<double>(s->pitch)) : 0.0;
    double position = s->position_ + dt * speed;
    if (position + kEndTolerance >= length) {
      if (s->loop && length > 0.0) {
        position = std::fmod(position + kEndTolerance, length) - kEndTolerance;
        position = std::max(0.0, position);
      } else if (s->loop) {
        position = 0.0;  // a looping empty clip plays on at 0
      } else {
        s->playing_ = false;
        position = 0.0;
        backend_->Stopped(*s);
      }
    }
    s->position_ = position;
  }
  std::erase_if(playing_, [](const Ref<AudioSource>& r) {
    const AudioSource* s = r.Get();
    return !s || !s->playing_;
  });
  backend_->Render(playing_);
}

std::vector<AudioSource*> AudioDevice::PlayingSources() const {
  std::vector<AudioSource*> out;
  for (const Ref<AudioSource>& r : playing_)
    if (AudioSource* s = r.Get(); s && s->IsPlaying()) out.push_back(s);
  return out;
}

std::vector<AudioSource*> AudioDevice::AudibleSources() const {
  std::vector<AudioSource*> out;
  for (AudioSource* s : PlayingSources())
    if (!s->mute) out.push_back(s);
  return out;
}

}  // namespace engine
