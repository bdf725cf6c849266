// The main menu and the settings panels of the menu and gameplay scenes, on the game's
// real scene files.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "game/app_shell/CanvasScriptSplash.h"
#include "game/app_shell/GlobalConstant.h"
#include "game/app_shell/SettingManager.h"
#include "game/app_shell/SmoothLoading.h"
#include "game/app_shell/SoundManager.h"
#include "game/level_play/GamePlayCanvasManager.h"
#include "support/TestWorld.h"

namespace {

using Quillmere::SoundManager;
using Quillmere::SoundName;

// Positions of the two scenes in the build list; OpenSettings also uses the second to choose how
// the panel is opened.
constexpr int kMenu = 1;
constexpr int kGameplay = 2;

// Wraps a world and looks objects up by path on each call. Nothing is cached, so after a second
// Load the same helpers reach the new scene's objects. Load has to run before the others.
struct Scenes {
  testing_support::TestWorld w;

  void Load(int index) {
    ASSERT_TRUE(w->Scenes().LoadSceneNow(index)) << w->Scenes().LastError();
    // Gives the loaded scene one frame before a test touches it.
    w.Step();
  }
  engine::GameObject& Object(const std::string& path) {
    engine::GameObject* o = w->Find(path);
    // Throws because a reference cannot be null; googletest reports the exception as a failure and
    // ends that test, not the whole run.
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  // Goes through the UI system instead of calling the listener, so that a button that is not
  // interactable ignores the click as it would for a player.
  void Click(const std::string& path) { w->GetSystem<engine::UiSystem>().Click(*Object(path).GetComponent<engine::Button>()); }
  SettingManager& Settings() { return *Object("SplashCanvas/Settings").GetComponent<SettingManager>(); }
  std::string Icon(const char* button) { return Object(std::string("SplashCanvas/Settings/") + button + "/Icon").GetComponent<engine::Image>()->sprite.name; }
  // Opens the scene's settings panel the way its players do.
  void OpenSettings() {
    if (w->Scenes().ActiveSceneIndex() == kGameplay) {
      // In the gameplay scene the panel is opened by the canvas manager, in the menu by a button.
      Object("GameCanvas").GetComponent<GamePlayCanvasManager>()->Settings();
    } else {
      Click("SplashCanvas/Menu/SettingsButton");
    }
    w.Step();
    ASSERT_EQ(CanvasScriptSplash::instance->currentStats, CanvasStats::Settings);
  }
};

TEST(SettingsPanel, HomeShowsOnlyInTheGameplayScene) {
  for (int scene : {kMenu, kGameplay}) {
    SCOPED_TRACE(scene);
    // A new world for each scene, so that nothing carries over from the first pass.
    Scenes s;
    s.Load(scene);
    s.OpenSettings();
    EXPECT_EQ(s.Object("SplashCanvas/Settings/HomeButton").ActiveSelf(), scene == kGameplay);
    s.Click("SplashCanvas/Settings/OkButton");
    EXPECT_EQ(CanvasScriptSplash::instance->currentStats, CanvasStats::MainScreen);
  }
}

// Three things are followed: the service's mute switch, the panel's own flag and the icon. The
// service survives the scene change, the panel does not. A press flips the switch and the flag
// separately, so in the second scene the switch goes from true to false while the flag goes from
// false to true, and the icon follows the flag.
TEST(SettingsPanel, EachScenesPanelStartsUnmutedWhileTheServiceKeepsItsSwitches) {
  Scenes s;
  s.Load(kMenu);
  s.OpenSettings();
  s.Click("SplashCanvas/Settings/SoundButton");
  EXPECT_TRUE(SoundManager::instance->IsSFXMuted());
  EXPECT_TRUE(s.Settings().IsSFXMuted());
  EXPECT_EQ(s.Icon("SoundButton"), "icon_sound_off");
  EXPECT_EQ(s.Icon("MusicButton"), "icon_music_on");

  s.Load(kGameplay);
  s.OpenSettings();
  EXPECT_TRUE(SoundManager::instance->IsSFXMuted()) << "the kept service is still muted";
  EXPECT_FALSE(s.Settings().IsSFXMuted()) << "the new panel's flag starts off";
  EXPECT_EQ(s.Icon("SoundButton"), "icon_sound_on") << "the scene's initial sprite";
  s.Click("SplashCanvas/Settings/SoundButton");
  EXPECT_FALSE(SoundManager::instance->IsSFXMuted()) << "the press unmutes the effects";
  EXPECT_TRUE(s.Settings().IsSFXMuted());
  EXPECT_EQ(s.Icon("SoundButton"), "icon_sound_off");

  // The music was never touched before, so here one press mutes the service and the icon agrees
  // with it.
  s.Click("SplashCanvas/Settings/MusicButton");
  EXPECT_TRUE(SoundManager::instance->IsBGMuted());
  EXPECT_FALSE(SoundManager::instance->BgPlayer()->IsAudible());
  EXPECT_EQ(s.Icon("MusicButton"), "icon_music_off");
}

TEST(MainMenu, ASecondPlayTapWhileLoadingDoesNothing) {
  Scenes s;
  s.Load(kMenu);
  int clicks = 0;
  // Counts Click alone, so other sounds that are played do not disturb the number.
  SoundManager::instance->OnSoundPlayed.AddListener([&](SoundName name) { clicks += name == SoundName::Click ? 1 : 0; });
  s.Click("SplashCanvas/Menu/PlayButton");
  // The button is locked during the first click itself, with no frame in between, so even a second
  // tap in the same frame finds it disabled.
  EXPECT_FALSE(s.Object("SplashCanvas/Menu/PlayButton").GetComponent<engine::Button>()->IsInteractable());
  EXPECT_EQ(CanvasScriptSplash::instance->currentStats, CanvasStats::Loading);
  EXPECT_EQ(clicks, 1) << "the click sound ends the action";
  s.Click("SplashCanvas/Menu/PlayButton");
  EXPECT_EQ(clicks, 1) << "the non-interactable button does not call Play";
  // The first tap's load must still finish although the second was ignored.
  EXPECT_TRUE(s.w->StepUntil([&] { return s.w->Scenes().ActiveSceneIndex() == kGameplay; }, 10.0));
}

TEST(MainMenu, PageButtonsHandTheirAddressesToTheBrowser) {
  Scenes s;
  s.Load(kMenu);
  // A reference to the device's own list, so later clicks show up in it without asking again.
  // Refused addresses are listed too, which is why the size is 1 after the refusal.
  const auto& opened = s.w->GetSystem<engine::Device>().OpenedUrls();
  engine::LogCapture log;

  // Before any address is stored, Rate us hands empty text to the opener, which refuses it.
  s.Click("SplashCanvas/Menu/RateUsButton");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened.back(), "");
  EXPECT_EQ(log.Lines(engine::LogLevel::Warning), (std::vector<std::string>{"Refused to open '': only http and https addresses are opened"}));

  GlobalConstant::RateUsLink("https://example.org/rate");
  struct Case {
    const char* button;
    std::string address;
  };
  // The privacy address was not stored in this test, so its button is expected to hand over the
  // default.
  for (const Case& c : {Case{"RateUsButton", "https://example.org/rate"},
                        Case{"PrivacyPolicyButton", std::string(GlobalConstant::DefaultPrivacyPoliciesLink())},
                        Case{"MoreGamesButton", GlobalConstant::MoreGamesLink}}) {
    s.Click(std::string("SplashCanvas/Menu/") + c.button);
    EXPECT_EQ(opened.back(), c.address) << c.button;
  }
  // One refused attempt and three opened pages; a button that opened its page twice would raise
  // the number.
  EXPECT_EQ(opened.size(), 4u);
  EXPECT_EQ(CanvasScriptSplash::instance->currentStats, CanvasStats::MainScreen);
}

}  // namespace
