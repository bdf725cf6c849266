#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/System.h"

namespace engine {

// A sound by name and length. There are no samples in a headless engine: a clip is what a
// source plays for `length` seconds at pitch 1.
struct AudioClip {
  std::string name;
  double length = 0.0;  // seconds, >= 0
};

// A reference to a clip of a world's clip library; empty is no clip. Copies share the clip,
// and a clip registered again under its name is seen with its new length by every
// reference to it.
class AudioClipRef {
 public:
  AudioClipRef() = default;
  explicit AudioClipRef(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {}

  const AudioClip* Get() const { return clip_.get(); }
  const AudioClip* operator->() const { return clip_.get(); }
  explicit operator bool() const { return clip_ != nullptr; }
  // "" and 0 for no clip.
  const std::string& Name() const;
  double Length() const { return clip_ ? clip_->length : 0.0; }

  friend bool operator==(const AudioClipRef& a, const AudioClipRef& b) { return a.clip_ == b.clip_; }

 private:
  std::shared_ptr<const AudioClip> clip_;
};

// The clips a world knows, by name. The list is read on first use from
// `<assets>/audio/clips.json`:
//   {"clips": [{"name": "click", "length": 0.25}, ...]}
// A missing file gives an empty library; a malformed file or entry is logged as an error
// and skipped. Clips registered in code (tests, tools) are kept over the file's entries
// of the same name.
class AudioClipLibrary final : public System {
 public:
  explicit AudioClipLibrary(World& world);

  // The clip of that name, or an empty reference.
  AudioClipRef Find(std::string_view name);
  // Adds a clip, or gives an existing one its new length. Throws EngineError for a negative
  // or non-finite length or an empty name.
  AudioClipRef Register(std::string name, double length);
  // Every clip name, sorted.
  std::vector<std::string> Names();

  // Reads a clip list file into the library (entries already present keep their length
  // when `keepExisting`). Returns false when the file is missing or unreadable as a whole;
  // errors are logged.
  bool LoadFile(const std::filesystem::path& file, bool keepExisting);

 private:
  void EnsureLoaded();

  bool loaded_ = false;
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
};

// In scene data a clip is its name, or null for none; a name the world's library does not
// know is an error naming it.
template <>
struct FieldCodec<AudioClipRef> : PlainCodec<AudioClipRef> {
  static std::string_view Kind() { return "audio-clip"; }
  static void Read(const Json& j, AudioClipRef& out, ReadContext& ctx);
  static Json Write(const AudioClipRef& v) { return v ? Json(v.Name()) : Json(nullptr); }
};

}  // namespace engine
