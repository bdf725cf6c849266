#include "engine/audio/AudioMixer.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void AudioMixer::Sync() {
  const bool same = groupObjects_.size() == groups.size() &&
                    std::equal(groups.begin(), groups.end(), groupObjects_.begin(),
                               [](const std::string& n, const std::shared_ptr<AudioMixerGroup>& g) { return g->Name() == n; });
  if (same) return;
  std::vector<std::shared_ptr<AudioMixerGroup>> previous = std::move(groupObjects_);
  groupObjects_.clear();
  for (const std::string& name : groups) {
    const auto reuse = std::find_if(previous.begin(), previous.end(), [&](const auto& g) { return g && g->Name() == name; });
    if (reuse != previous.end()) {
      groupObjects_.push_back(std::move(*reuse));
    } else {
      groupObjects_.push_back(std::make_shared<AudioMixerGroup>(name, AsRef<AudioMixer>()));
    }
  }
}

std::vector<Ref<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view text) {
  Sync();
  std::vector<Ref<AudioMixerGroup>> out;
  for (const auto& g : groupObjects_)
    if (std::string_view(g->Name()).starts_with(text)) out.emplace_back(g);
  return out;
}

Ref<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) {
  Sync();
  for (const auto& g : groupObjects_)
    if (g->Name() == name) return Ref<AudioMixerGroup>(g);
  return {};
}

void AudioMixer::OnDestroy() { groupObjects_.clear(); }

namespace detail {
Ref<AudioMixerGroup> MixerGroupForClone(AudioMixer& mixer, const std::string& name) {
  for (const auto& g : mixer.groupObjects_)
    if (g->Name() == name) return Ref<AudioMixerGroup>(g);
  mixer.groupObjects_.push_back(std::make_shared<AudioMixerGroup>(name, mixer.AsRef<AudioMixer>()));
  return Ref<AudioMixerGroup>(mixer.groupObjects_.back());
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
  target = mapped == mixer || !mapped ? source : detail::MixerGroupForClone(*mapped, g->Name());
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::AudioMixer, "AudioMixer") { t.Field("groups", &engine::AudioMixer::groups); }
