/*
 * Maps clip names to shared clip objects, filled from a JSON list and by code that registers
 * clips. Lookups load the list first, while Register does not, so a clip registered before the
 * first lookup is already there when the file is read. Scene fields reach their clips through the
 * same lookup.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "engine/core/Check.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

const std::string& AudioClipRef::Name() const {
  // Static because a reference is returned; a local string would be gone by then.
  static const std::string none;
  return clip_ ? clip_->name : none;
}

AudioClipLibrary::AudioClipLibrary(World& world) : System(world) {}

void AudioClipLibrary::EnsureLoaded() {
  if (loaded_) return;
  // Set before loading, so a missing or malformed file is tried once and not again on each lookup.
  loaded_ = true;
  const std::filesystem::path file = GetWorld().AssetsDir() / "audio" / "clips.json";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  LoadFile(file, true);
}

AudioClipRef AudioClipLibrary::Find(std::string_view name) {
  EnsureLoaded();
  const auto it = clips_.find(name);
  return it == clips_.end() ? AudioClipRef() : AudioClipRef(it->second);
}

AudioClipRef AudioClipLibrary::Register(std::string name, double length) {
  ENGINE_CHECK(!name.empty(), "an audio clip needs a name");
  ENGINE_CHECK(std::isfinite(length) && length >= 0.0, fmt::format("audio clip '{}': length {} is not a duration", name, length));
  // The key is copied here, which leaves `name` free to be moved into the new clip below. A new
  // name gives a null slot.
  auto& slot = clips_[name];
  if (slot) {
    // Changes the shared object in place; a fresh one would leave existing references on the old
    // length.
    slot->length = length;
  } else {
    slot = std::make_shared<AudioClip>(AudioClip{std::move(name), length});
  }
  return AudioClipRef(slot);
}

std::vector<std::string> AudioClipLibrary::Names() {
  EnsureLoaded();
  std::vector<std::string> out;
  out.reserve(clips_.size());
  for (const auto& [name, clip] : clips_) out.push_back(name);
  return out;
}

bool AudioClipLibrary::LoadFile(const std::filesystem::path& file, bool keepExisting) {
  const std::string shown = file.string();
  std::string error;
  const std::optional<Json> document = ReadJsonFile(file, error);
  if (!document) {
    // The message depends on the exact error text from ReadJsonFile; with other wording an
    // unopenable file would be reported as invalid JSON.
    Log::Error(error == "cannot be opened" ? fmt::format("{}: cannot read the clip list", shown) : fmt::format("{}: not valid JSON ({})", shown, error));
    return false;
  }
  const Json& doc = *document;
  if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_array()) {
    Log::Error(fmt::format("{}: expected {{\"clips\": [...]}}", shown));
    return false;
  }
  const Json& list = doc["clips"];
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& entry = list[i];
    // The order of these tests matters: each key is looked up only after contains() has confirmed
    // it.
    const bool wellFormed = entry.is_object() && entry.contains("name") && entry["name"].is_string() &&
                            !entry["name"].get<std::string>().empty() && entry.contains("length") && entry["length"].is_number();
    const double length = wellFormed ? entry["length"].get<double>() : 0.0;
    if (!wellFormed || !std::isfinite(length) || length < 0.0) {
      Log::Error(fmt::format("{}: clip [{}] needs a name and a length of 0 s or more: {}", shown, i, entry.dump()));
      continue;
    }
    const std::string name = entry["name"].get<std::string>();
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
      Log::Error(fmt::format("{}: clip [{}] '{}' is listed twice; the first entry stays", shown, i, name));
      continue;
    }
    // Only accepted entries count as seen: "click" with length -1 followed by "click" with 0.25
    // registers 0.25 and reports no duplicate. Recording the name before the keepExisting test
    // means repeats of a kept clip are still reported.
    seen.push_back(name);
    if (keepExisting && clips_.count(name)) continue;
    Register(name, length);
  }
  return true;
}

void FieldCodec<AudioClipRef>::Read(const Json& j, AudioClipRef& out, ReadContext& ctx) {
  if (j.is_null()) {
    out = AudioClipRef();
    return;
  }
  if (!j.is_string()) detail::ThrowExpected("a clip name or null", j);
  const std::string name = j.get<std::string>();
  World& world = ctx.Self() ? ctx.Self()->GetWorld() : World::Current();
  AudioClipRef clip = world.GetSystem<AudioClipLibrary>().Find(name);
  if (!clip) throw FieldError(fmt::format("unknown audio clip '{}'", name));
  // Assigned last, so an unknown name throws with `out` unchanged.
  out = clip;
}

}  // namespace engine
