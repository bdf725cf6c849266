#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/common/EngineTypes.h"

// The main menu's buttons (the menu scene's MainScreen). Each ends with the click sound.
class MainMenuEventListener : public engine::Component {
 public:
  engine::Ref<engine::Button> playbutton;

  // Makes the Play button non-interactable (until the scene is left), then loads the
  // gameplay scene behind the loading screen.
  void Play();
  void Settings();
  // Open GlobalConstant's rate-us, privacy-policy and more-games addresses in the browser.
  void RateUs();
  void PrivacyPolicy();
  void MoreGame();
};
