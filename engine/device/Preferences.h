#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/System.h"

namespace engine {

// Stored preferences: int and string values by key, kept in "preferences.json" in the data
// folder. Every change is written at once with an atomic replace, so nothing is lost when
// the app is killed. A corrupt file (not a JSON object of 32-bit whole numbers and texts)
// is logged as an error, kept aside as "preferences.json.corrupt" (".corrupt.1", ... when
// an earlier copy is there) and replaced by an empty store.
class Preferences final : public System {
 public:
  explicit Preferences(World& world);

  // The current world's store.
  static Preferences& Get();

  int GetInt(std::string_view key, int defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  bool HasKey(std::string_view key) const;
  // Setting a key replaces its value of either kind. A key or text that is not valid UTF-8
  // cannot be stored: it is logged as an error and changes nothing.
  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Written on every change already; kept for callers that ask for it.
  void Save();

  const std::filesystem::path& File() const { return file_; }

 private:
  struct Value {
    bool isInt = false;
    int intValue = 0;
    std::string text;
  };
  void Load();
  void Write();
  // Whether the key and text can be stored; logs the error when not.
  bool Storable(std::string_view key, std::string_view text) const;

  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
