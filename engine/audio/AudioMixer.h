#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioMixer;
class AudioMixerGroup;

namespace detail {
// A group of the mixer, by name, made ahead of the mixer's own list while an object tree is
// being cloned (the mixer's fields may be copied after the fields that refer to it).
Ref<AudioMixerGroup> MixerGroupForClone(AudioMixer& mixer, const std::string& name);
}  // namespace detail

// A named output of a mixer that sources route to. Groups are owned by their mixer: a
// Ref<AudioMixerGroup> goes empty when the mixer is destroyed or the group's name leaves
// the mixer's list.
class AudioMixerGroup {
 public:
  AudioMixerGroup(std::string name, Ref<AudioMixer> mixer) : name_(std::move(name)), mixer_(std::move(mixer)) {}
  AudioMixerGroup(const AudioMixerGroup&) = delete;
  AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

  const std::string& Name() const { return name_; }
  // The mixer it belongs to (empty once that mixer is gone).
  const Ref<AudioMixer>& Mixer() const { return mixer_; }

 private:
  std::string name_;
  Ref<AudioMixer> mixer_;
};

// A live reference to a mixer group: the mixer's reference, and the group's slot in the
// mixer with the slot's generation.
template <>
class Ref<AudioMixerGroup> {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: implicit, like a pointer

  inline AudioMixerGroup* Get() const;
  explicit operator bool() const { return Get() != nullptr; }
  bool IsAlive() const { return Get() != nullptr; }
  AudioMixerGroup* operator->() const { return &Checked(); }
  AudioMixerGroup& operator*() const { return Checked(); }
  void Reset() { *this = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const AudioMixerGroup* b) { return a.Get() == b; }

 private:
  friend class AudioMixer;
  Ref(Ref<AudioMixer> mixer, std::uint32_t slot, std::uint32_t generation) : mixer_(mixer), slot_(slot), generation_(generation) {}
  AudioMixerGroup& Checked() const {
    AudioMixerGroup* g = Get();
    ENGINE_CHECK(g != nullptr, "call through an empty or destroyed reference");
    return *g;
  }

  Ref<AudioMixer> mixer_;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

// A mixer declared in a scene as a component with the names of its groups:
//   {"type": "AudioMixer", "fields": {"groups": ["Master", "SFX", "Background"]}}
// The group objects follow the `groups` list (made on first use, kept by name when the
// list changes, so references to a group stay valid while its name is listed).
class AudioMixer : public Component {
 public:
  std::vector<std::string> groups;

  // The groups whose name starts with `text` (an exact name among them), in list order;
  // "" matches every group. Empty when none matches.
  std::vector<Ref<AudioMixerGroup>> FindMatchingGroups(std::string_view text);
  // The group with exactly this name (the first, if listed twice), or an empty reference.
  Ref<AudioMixerGroup> FindGroup(std::string_view name);

  void OnDestroy() override;

 private:
  friend class Ref<AudioMixerGroup>;
  friend Ref<AudioMixerGroup> detail::MixerGroupForClone(AudioMixer& mixer, const std::string& name);
  struct GroupSlot {
    std::unique_ptr<AudioMixerGroup> group;
    std::uint32_t generation = 1;
  };

  // Brings the group objects in line with `groups`.
  void Sync();
  std::uint32_t NewGroup(const std::string& name);
  void ReleaseGroup(std::uint32_t slot);
  Ref<AudioMixerGroup> RefTo(std::uint32_t slot) { return {AsRef<AudioMixer>(), slot, slots_[slot].generation}; }
  const AudioMixerGroup* GroupAt(std::uint32_t slot, std::uint32_t generation) const {
    return slot < slots_.size() && slots_[slot].generation == generation ? slots_[slot].group.get() : nullptr;
  }

  std::vector<GroupSlot> slots_;
  std::vector<std::uint32_t> listed_;  // the slots of the listed groups, in list order
};

AudioMixerGroup* Ref<AudioMixerGroup>::Get() const {
  const AudioMixer* mixer = mixer_.Get();
  return mixer ? const_cast<AudioMixerGroup*>(mixer->GroupAt(slot_, generation_)) : nullptr;
}

// In scene data a group is {"mixer": "Path/To/MixerObject", "group": "SFX"} (the first
// AudioMixer of that object; "Path:Type" names a derived mixer type), or null for none.
template <>
struct FieldCodec<Ref<AudioMixerGroup>> {
  static std::string_view Kind() { return "mixer-group"; }
  static void Read(const Json& j, Ref<AudioMixerGroup>& out, ReadContext& ctx);
  static Json Write(const Ref<AudioMixerGroup>& v);
  static void Clone(const Ref<AudioMixerGroup>& source, Ref<AudioMixerGroup>& target, CloneContext& ctx);
};

}  // namespace engine
