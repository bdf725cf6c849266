/*
 * Stores a material's float properties by name and converts a material to and from JSON. Read
 * starts from an empty material, throws on unknown members and wrong types, and stores numbers
 * through SetFloat; Write produces the same layout, with null for none.
 */
#include "engine/render/Material.h"

namespace engine {

void Material::SetFloat(std::string_view property, float value) {
  // The map's std::less<> lets find take the string_view itself, so a std::string is built only
  // for a new property.
  if (auto it = floats_.find(property); it != floats_.end()) {
    it->second = value;
  } else {
    floats_.emplace(std::string(property), value);
  }
}

float Material::GetFloat(std::string_view property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

bool Material::HasProperty(std::string_view property) const { return floats_.find(property) != floats_.end(); }

void FieldCodec<Material>::Read(const Json& j, Material& out, ReadContext&) {
  out = Material();
  if (j.is_null()) return;
  if (!j.is_object()) detail::ThrowExpected("a material {\"name\", \"shader\", \"floats\"} or null", j);
  for (const auto& [key, value] : j.items()) {
    if (key == "name" || key == "shader") {
      if (!value.is_string()) throw FieldError(key + ": expected a text, got " + detail::JsonTypeName(value));
      (key == "name" ? out.name : out.shader) = value.get<std::string>();
    } else if (key == "floats") {
      if (!value.is_object()) throw FieldError("floats: expected an object of numbers, got " + detail::JsonTypeName(value));
      for (const auto& [property, number] : value.items()) {
        if (!number.is_number()) throw FieldError("floats: " + property + ": expected a number, got " + detail::JsonTypeName(number));
        // 1e39 is a valid JSON number but exceeds a float's maximum of about 3.4e38, so it is
        // refused.
        const auto value = detail::FiniteNumberOf<float>(number);
        if (!value) throw FieldError("floats: " + property + ": expected a number within the range of a float, got " + number.dump());
        out.SetFloat(property, *value);
      }
    } else {
      throw FieldError("a material has no member '" + key + "' (name, shader, floats)");
    }
  }
  // Checked after the loop because members may come in any order; {} fails here too.
  if (out.name.empty()) throw FieldError("a material needs a name");
}

Json FieldCodec<Material>::Write(const Material& v) {
  // Read refuses a nameless object, so none becomes null; a shader or floats set without a name
  // are not saved.
  if (v.IsNone()) return nullptr;
  Json floats = Json::object();
  for (const auto& [property, value] : v.Floats()) floats[property] = value;
  return {{"name", v.name}, {"shader", v.shader}, {"floats", floats}};
}

}  // namespace engine
