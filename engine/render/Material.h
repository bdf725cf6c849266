#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/FieldCodec.h"

namespace engine {

// What a renderer draws a surface or the sky with: a shader by name and its float
// properties by name ("_Rotation", "_Exposure"). There are no pixels in a headless engine;
// the properties are what game code sets and tests read. A material without a name is
// no material.
class Material {
 public:
  std::string name;
  std::string shader;

  bool IsNone() const { return name.empty(); }

  // Sets a float property, adding it when the material has none of that name.
  void SetFloat(std::string_view property, float value);
  // The property's value, or 0 when the material has none of that name.
  float GetFloat(std::string_view property) const;
  bool HasProperty(std::string_view property) const;
  const std::map<std::string, float, std::less<>>& Floats() const { return floats_; }

 private:
  std::map<std::string, float, std::less<>> floats_;
};

// In scene data a material is {"name": text, "shader": text, "floats": {property: number}}
// ("shader" and "floats" may be left out), or null for none.
template <>
struct FieldCodec<Material> : PlainCodec<Material> {
  static std::string_view Kind() { return "material"; }
  static void Read(const Json& j, Material& out, ReadContext& ctx);
  static Json Write(const Material& v);
};

}  // namespace engine
