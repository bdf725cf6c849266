/*
 * Runs the settings panel: the toggles flip a local flag, pass the same flip to the sound service
 * and redraw their icon from the local flag, while OK and Home leave through the splash canvas.
 * The sound service and the icons may be absent, but OK and Home need the splash canvas.
 */
#include "game/app_shell/SettingManager.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/app_shell/CanvasScriptSplash.h"
#include "game/app_shell/CustomUiButton.h"
#include "game/app_shell/SmoothLoading.h"
#include "game/app_shell/SoundManager.h"

ENGINE_REGISTER_COMPONENT(SettingManager, "SettingManager") {
  ENGINE_FIELDS(sfxToggleButton, bgToggleButton, sfxIcon, bgIcon, sfxOnSprite, sfxOffSprite, bgOnSprite, bgOffSprite,
                homeButton);
  t.Method("ToggleSFX", &SettingManager::ToggleSFX);
  t.Method("ToggleBackground", &SettingManager::ToggleBackground);
  t.Method("OKButton", &SettingManager::OKButton);
  t.Method("HomeButton", &SettingManager::HomeButton);
}

namespace {

constexpr int kMenuScene = 1;
constexpr int kGameplayScene = 2;

void ClickSound() { Quillmere::SoundManager::PlayIfRunning(Quillmere::SoundName::Click); }

// The toggles need the sound service; without one (a scene that holds none) they change
// only the panel.
void ToggleService(Quillmere::SoundType type) {
  if (Quillmere::SoundManager* service = Quillmere::SoundManager::instance.Get()) service->ToggleMute(type);
}

void ShowSprite(const engine::Ref<engine::Image>& icon, const engine::Sprite& sprite) {
  if (engine::Image* image = icon.Get()) image->sprite = sprite;
}

}  // namespace

void SettingManager::OnEnable() {
  // Checked at each enable, against the active scene's index, so the button's visibility does not
  // depend on what an earlier enable left.
  if (CustomUiButton* home = homeButton.Get()) home->GetGameObject().SetActive(GetWorld().Scenes().ActiveSceneIndex() == kGameplayScene);
}

void SettingManager::Start() {
  // A listener added twice would flip the flag twice in one press and cancel it, so this belongs
  // in Start rather than OnEnable.
  if (engine::Button* button = sfxToggleButton.Get()) button->onClick.AddListener(*this, [this] { ToggleSFX(); });
  if (engine::Button* button = bgToggleButton.Get()) button->onClick.AddListener(*this, [this] { ToggleBackground(); });
}

void SettingManager::ToggleSFX() {
  isSFXMuted = !isSFXMuted;
  ToggleService(Quillmere::SoundType::SFX);
  ShowSprite(sfxIcon, isSFXMuted ? sfxOffSprite : sfxOnSprite);
  // Requested after the switch has flipped: if the Click record is of type SFX, the press that
  // mutes effects is silent and the press that unmutes them is heard.
  ClickSound();
}

void SettingManager::ToggleBackground() {
  isBGMuted = !isBGMuted;
  // The service mutes the current track instead of stopping it, and applies the switch to later
  // tracks as they start.
  ToggleService(Quillmere::SoundType::Background);
  ShowSprite(bgIcon, isBGMuted ? bgOffSprite : bgOnSprite);
  ClickSound();
}

void SettingManager::OKButton() {
  CanvasScriptSplash::instance->ChangeCanvas(CanvasStats::MainScreen);
  ClickSound();
}

void SettingManager::HomeButton() {
  // Ignored by the loading screen while another load is still held.
  CanvasScriptSplash::instance->loading->StartLoading(kMenuScene);
  ClickSound();
}
