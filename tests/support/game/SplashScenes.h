#pragma once

#include <string>

#include "support/TestWorld.h"

namespace testing_support {

// A scene holding one splash canvas ("Canvas": CanvasScriptSplash + SmoothLoading) with
// its five state panels, the loading panel's sliding background "Canvas/Loading/Bg" at
// rest at (0, 1450) and the bar "Canvas/Loading/Bg/Bar", plus a root object named
// `marker` that tells the scenes apart.
inline std::string SplashScene(const std::string& marker, const std::string& initialState = "MainScreen") {
  auto active = [&](const char* state) { return initialState == state ? "true" : "false"; };
  return std::string(R"({"objects": [
    {"name": ")") + marker + R"("},
    {"name": "Canvas", "components": [
      {"type": "CanvasScriptSplash", "fields": {"currentStats": ")" + initialState + R"(",
        "canvasState": ["Canvas/NoInternet", "Canvas/Main", "Canvas/Privacy", "Canvas/Loading", "Canvas/Settings"],
        "loading": "Canvas"}},
      {"type": "SmoothLoading", "fields": {"progressBar": "Canvas/Loading/Bg/Bar", "bg": "Canvas/Loading/Bg"}}],
     "children": [
      {"name": "NoInternet", "active": )" + active("InternetNotAvailable") + R"(},
      {"name": "Main", "active": )" + active("MainScreen") + R"(},
      {"name": "Privacy", "active": )" + active("PrivacyPolicy") + R"(},
      {"name": "Loading", "active": )" + active("Loading") + R"(, "children": [
        {"name": "Bg", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [0, 1450]}}],
         "children": [{"name": "Bar", "components": [{"type": "Image"}]}]}]},
      {"name": "Settings", "active": )" + active("Settings") + R"(}]}]})";
}

// An assets folder with a build list of three tiny scenes: 0 "Boot", 1 "Menu", 2 "Gameplay".
struct ThreeSceneAssets {
  testing_support::TempDir dir;
  ThreeSceneAssets() {
    dir.Write("scenes/build.json", R"({"scenes": [
        {"name": "Boot", "file": "boot.json"}, {"name": "Menu", "file": "menu.json"},
        {"name": "Gameplay", "file": "gameplay.json"}]})");
    dir.Write("scenes/boot.json", SplashScene("BootMarker"));
    dir.Write("scenes/menu.json", SplashScene("MenuMarker"));
    dir.Write("scenes/gameplay.json", SplashScene("GameplayMarker"));
  }
};

}  // namespace testing_support
