/*
 * Turns the list of group names into group objects held in numbered slots, and gives out
 * references made of mixer, slot and generation. The public lookups first sync the slots with the
 * current list, so edits to the list take effect at the next lookup. Scene loading, saving and
 * cloning convert these references to and from mixer and group names.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

std::uint32_t AudioMixer::NewGroup(const std::string& name) {
  // Slots are only appended, never removed, so an index held by a reference keeps its meaning.
  // Groups live behind unique_ptr and keep their address when the vector grows.
  slots_.push_back({std::make_unique<AudioMixerGroup>(name, AsRef<AudioMixer>()), 1});
  return static_cast<std::uint32_t>(slots_.size() - 1);
}

void AudioMixer::ReleaseGroup(std::uint32_t slot) {
  slots_[slot].group.reset();
  // References still holding the old generation no longer match in GroupAt and read as empty.
  ++slots_[slot].generation;
}

void AudioMixer::Sync() {
  // The size test must come first, because std::equal reads as many elements of listed_ as
  // `groups` has.
  const bool same = listed_.size() == groups.size() &&
                    std::equal(groups.begin(), groups.end(), listed_.begin(),
                               [this](const std::string& n, std::uint32_t slot) { return slots_[slot].group->Name() == n; });
  if (same) return;
  std::vector<std::uint32_t> previous = std::move(listed_);
  listed_.clear();
  for (const std::string& name : groups) {
    // With {"A", "B"} in slots 0 and 1, a change to {"B", "C"} reuses slot 1 for B, makes slot 2
    // for C and releases slot 0. Erasing each reused slot from `previous` gives a name listed
    // twice two separate groups.
    const auto reuse = std::find_if(previous.begin(), previous.end(), [&](std::uint32_t slot) { return slots_[slot].group->Name() == name; });
    if (reuse != previous.end()) {
      listed_.push_back(*reuse);
      previous.erase(reuse);
    } else {
      listed_.push_back(NewGroup(name));
    }
  }
  for (std::uint32_t slot : previous) ReleaseGroup(slot);
}

std::vector<Ref<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view text) {
  Sync();
  std::vector<Ref<AudioMixerGroup>> out;
  for (std::uint32_t slot : listed_)
    if (std::string_view(slots_[slot].group->Name()).starts_with(text)) out.push_back(RefTo(slot));
  return out;
}

Ref<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) {
  Sync();
  for (std::uint32_t slot : listed_)
    if (slots_[slot].group->Name() == name) return RefTo(slot);
  return {};
}

void AudioMixer::OnDestroy() {
  for (std::uint32_t slot : listed_) ReleaseGroup(slot);
  listed_.clear();
}

namespace detail {
Ref<AudioMixerGroup> MixerGroupForClone(AudioMixer& mixer, const std::string& name) {
  // Does not call Sync: the clone's `groups` may still be empty, and syncing would release groups
  // made here earlier. A later Sync adopts this slot by name if the list has it.
  for (std::uint32_t slot : mixer.listed_)
    if (mixer.slots_[slot].group->Name() == name) return mixer.RefTo(slot);
  mixer.listed_.push_back(mixer.NewGroup(name));
  return mixer.RefTo(mixer.listed_.back());
}
}  // namespace detail

void FieldCodec<Ref<AudioMixerGroup>>::Read(const Json& j, Ref<AudioMixerGroup>& out, ReadContext& ctx) {
  out.Reset();
  if (j.is_null()) return;
  if (!j.is_object() || j.size() != 2 || !j.contains("mixer") || !j.contains("group") || !j["mixer"].is_string() ||
      !j["group"].is_string())
    detail::ThrowExpected("{\"mixer\": path, \"group\": name} or null", j);
  const std::string path = j["mixer"].get<std::string>();
  const std::string group = j["group"].get<std::string>();
  // Resolved once every object of the file exists, and so after the mixer's own fields.
  ctx.Defer([&out, &ctx, path, group] {
    // Runs after Read has returned, so `out` and `ctx`, captured by reference, must still exist.
    // Until then `out` stays empty.
    auto [objectPath, typeName] = detail::SplitComponentPath(path);
    GameObject& object = ctx.ResolveObject(objectPath);
    Component& c = detail::FindComponentForRef(
        object, typeName, [](Component& candidate) { return dynamic_cast<AudioMixer*>(&candidate) != nullptr; }, "AudioMixer", path);
    Ref<AudioMixerGroup> found = dynamic_cast<AudioMixer&>(c).FindGroup(group);
    if (!found) throw FieldError(fmt::format("the mixer '{}' has no group '{}'", path, group));
    out = found;
  });
}

Json FieldCodec<Ref<AudioMixerGroup>>::Write(const Ref<AudioMixerGroup>& v) {
  const AudioMixerGroup* g = v.Get();
  const AudioMixer* mixer = g ? g->Mixer().Get() : nullptr;
  // A reference whose group or mixer is gone is written as null.
  if (!mixer) return nullptr;
  return Json{{"mixer", detail::PathOfComponent(*mixer)}, {"group", g->Name()}};
}

void FieldCodec<Ref<AudioMixerGroup>>::Clone(const Ref<AudioMixerGroup>& source, Ref<AudioMixerGroup>& target, CloneContext& ctx) {
  const AudioMixerGroup* g = source.Get();
  AudioMixer* mixer = g ? g->Mixer().Get() : nullptr;
  if (!mixer) {
    target.Reset();
    return;
  }
  auto* mapped = dynamic_cast<AudioMixer*>(ctx.MapComponent(mixer));
  // A mixer with no counterpart in the clone keeps the source reference, so both objects share its
  // group. Otherwise the target gets the group of the same name in the cloned mixer.
  target = mapped == mixer || !mapped ? source : detail::MixerGroupForClone(*mapped, g->Name());
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::AudioMixer, "AudioMixer") { ENGINE_FIELDS(groups); }
