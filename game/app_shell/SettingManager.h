#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"
#include "game/common/EngineTypes.h"

class CustomUiButton;

// The settings panel (the splash canvas's Settings state, one per scene): the effects and
// music toggles, OK, and Home (shown only in the gameplay scene). Each button ends with the
// click sound.
//
// The panel's two flags start off in every scene and are never read from the sound
// service: each toggle press flips the panel's flag and the service's switch together, so
// they agree only as long as they started in step.
class SettingManager : public engine::Component {
 public:
  engine::Ref<engine::Button> sfxToggleButton;
  engine::Ref<engine::Button> bgToggleButton;
  engine::Ref<engine::Image> sfxIcon;
  engine::Ref<engine::Image> bgIcon;
  engine::Sprite sfxOnSprite;   // while the panel's effects flag is off
  engine::Sprite sfxOffSprite;  // while it is on
  engine::Sprite bgOnSprite;
  engine::Sprite bgOffSprite;

 private:
  bool isSFXMuted = false;
  bool isBGMuted = false;

 public:
  engine::Ref<CustomUiButton> homeButton;

  // Shows the Home button only when the active scene is the gameplay scene.
  void OnEnable() override;
  // Adds the two toggles' click listeners.
  void Start() override;

  void ToggleSFX();
  void ToggleBackground();
  // Closes the panel: back to MainScreen.
  void OKButton();
  // Loads the menu scene behind the loading screen; the time scale is not touched.
  void HomeButton();

  bool IsSFXMuted() const { return isSFXMuted; }
  bool IsBGMuted() const { return isBGMuted; }
};
