/*
 * Keeps a map of int and text values in memory and mirrors it to one JSON file. Load fills the map
 * once, at construction; getters then read only the map. Setters check their texts, change the map
 * and call Write, which saves the whole map again, so the file's size sets the cost of each
 * change.
 */
#include "engine/device/Preferences.h"

#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/FieldCodec.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/device/Files.h"

namespace engine {

Preferences::Preferences(World& world) : System(world), file_(world.DataDir() / "preferences.json") { Load(); }

Preferences& Preferences::Get() { return World::Current().GetSystem<Preferences>(); }

namespace {

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code points
// beyond U+10FFFF): the only texts the store's JSON file can hold.
bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      // Leads 0xC0 and 0xC1 are left out because they could only begin overlong forms.
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      // E0 80 80 would spell U+0000 in three bytes; a second byte from A0 up rules out such
      // overlong forms.
      if (lead == 0xE0) low = 0xA0;
      // ED A0 80 would be U+D800, the first surrogate.
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      // The same overlong rule for four bytes: F0 90 80 80 is U+10000, the first code point that
      // needs them.
      if (lead == 0xF0) low = 0x90;
      // F4 8F BF BF is U+10FFFF, the last code point.
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused here, before the loop below would read
    // past it.
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

// The value as a 32-bit whole number, or nullopt when it is not one (a fraction, or a
// whole number the int would cut).
std::optional<int> AsInt32(const nlohmann::json& v) { return v.is_number_integer() ? detail::WholeNumberOf<int>(v) : std::nullopt; }

// A key for a log line, quoted, with any invalid byte shown as a replacement character.
std::string Quoted(std::string_view key) {
  // The replace handler matters: by default dump throws on invalid UTF-8, and this is called for
  // just such keys.
  return nlohmann::json(std::string(key)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void Preferences::Load() {
  values_.clear();
  // A missing file is no error; the store simply starts empty.
  if (!files::Exists(file_)) return;
  std::string problem;
  const auto text = files::ReadAllText(file_);
  std::string error;
  const std::optional<nlohmann::json> document = text ? ParseJson(*text, error) : std::nullopt;
  if (!text) {
    problem = "it cannot be read";
  } else if (!document) {
    problem = "it is not valid JSON: " + error;
  } else if (!document->is_object()) {
    problem = "it is not a JSON object";
  } else {
    const nlohmann::json& j = *document;
    // The loop ends at the first entry that does not fit, and the entries read before it are
    // dropped below, so a file is taken whole or not at all.
    for (auto it = j.begin(); problem.empty() && it != j.end(); ++it) {
      const nlohmann::json& v = it.value();
      if (v.is_string()) {
        values_[it.key()] = Value{false, 0, v.get<std::string>()};
      } else if (const auto number = AsInt32(v)) {
        values_[it.key()] = Value{true, *number, {}};
      } else {
        problem = Quoted(it.key()) + " is neither a 32-bit whole number nor a text";
      }
    }
  }
  if (problem.empty()) return;
  values_.clear();
  // After a successful rename there is no file at file_ until the next Write makes one.
  const files::KeptAside aside = files::KeepAside(file_, ".corrupt");
  if (aside.kept.empty()) {
    Log::Error(fmt::format("Preferences file '{}' is corrupt ({}) and could not be kept aside ({}); using an empty store",
                           file_.string(), problem, aside.error));
    return;
  }
  Log::Error(fmt::format("Preferences file '{}' is corrupt ({}); kept as '{}' and replaced by an empty store", file_.string(),
                         problem, aside.kept.filename().string()));
}

void Preferences::Write() {
  nlohmann::json j = nlohmann::json::object();
  // The JSON type carries the kind: Load turns a number back into an int and a string back into a
  // text.
  for (const auto& [key, v] : values_) j[key] = v.isInt ? nlohmann::json(v.intValue) : nlohmann::json(v.text);
  // This dump throws on invalid UTF-8, which is why the setters call Storable first.
  const std::string error = files::WriteAllTextAtomic(file_, j.dump(2));
  // After a failed save the map keeps the change, and the next Write that succeeds saves it with
  // the rest.
  if (!error.empty()) Log::Error("Preferences could not be saved: " + error);
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  // A key of the other kind counts as missing: after SetString("a", "5"), GetInt("a", 7) returns
  // 7.
  return it != values_.end() && it->second.isInt ? it->second.intValue : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  return it != values_.end() && !it->second.isInt ? it->second.text : std::string(defaultValue);
}

bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool Preferences::Storable(std::string_view key, std::string_view text) const {
  if (!IsValidUtf8(key)) {
    Log::Error(fmt::format("Preferences: the key {} is not valid UTF-8; nothing stored", Quoted(key)));
    return false;
  }
  if (!IsValidUtf8(text)) {
    Log::Error(fmt::format("Preferences: the text for {} is not valid UTF-8; nothing stored", Quoted(key)));
    return false;
  }
  return true;
}

void Preferences::SetInt(std::string_view key, int value) {
  // An int has no text to check, and the empty one passes.
  if (!Storable(key, {})) return;
  values_[std::string(key)] = Value{true, value, {}};
  Write();
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  if (!Storable(key, value)) return;
  values_[std::string(key)] = Value{false, 0, std::string(value)};
  Write();
}

void Preferences::DeleteKey(std::string_view key) {
  // Deleting an absent key leaves the file untouched.
  if (auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
    Write();
  }
}

void Preferences::DeleteAll() {
  values_.clear();
  // The file stays, holding an empty object.
  Write();
}

void Preferences::Save() { Write(); }

}  // namespace engine
