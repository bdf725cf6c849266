/*
 * Handles the main menu's button presses by passing each on to a shared service: the splash canvas
 * for screens and scene loads, the device for web pages. Handlers keep no state of their own, and
 * web addresses are read from GlobalConstant at the moment of the press, so a value changed after
 * the menu appeared still takes effect.
 */
#include "game/app_shell/MainMenuEventListener.h"

#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/ui/Button.h"
#include "game/app_shell/CanvasScriptSplash.h"
#include "game/app_shell/GlobalConstant.h"
#include "game/app_shell/SmoothLoading.h"
#include "game/app_shell/SoundManager.h"

ENGINE_REGISTER_COMPONENT(MainMenuEventListener, "MainMenuEventListener") {
  ENGINE_FIELDS(playbutton);
  t.Method("Play", &MainMenuEventListener::Play);
  t.Method("Settings", &MainMenuEventListener::Settings);
  t.Method("RateUs", &MainMenuEventListener::RateUs);
  t.Method("PrivacyPolicy", &MainMenuEventListener::PrivacyPolicy);
  t.Method("MoreGame", &MainMenuEventListener::MoreGame);
}

namespace {

constexpr int kGameplayScene = 2;

void ClickSound() { Quillmere::SoundManager::PlayIfRunning(Quillmere::SoundName::Click); }

}  // namespace

void MainMenuEventListener::Play() {
  // A second tap while the gameplay scene loads finds the button non-interactable.
  if (engine::Button* button = playbutton.Get()) button->SetInteractable(false);
  // Needs a live splash canvas with its loading screen. The new scene is held until the bar fills,
  // so the click below is requested before the menu goes away.
  CanvasScriptSplash::instance->loading->StartLoading(kGameplayScene);
  ClickSound();
}

void MainMenuEventListener::Settings() {
  CanvasScriptSplash::instance->ChangeCanvas(CanvasStats::Settings);
  ClickSound();
}

void MainMenuEventListener::RateUs() {
  // With no address stored, OpenURL receives empty text.
  GetWorld().GetSystem<engine::Device>().OpenURL(GlobalConstant::RateUsLink());
  ClickSound();
}

void MainMenuEventListener::PrivacyPolicy() {
  GetWorld().GetSystem<engine::Device>().OpenURL(GlobalConstant::PrivacyPoliciesLInk());
  ClickSound();
}

void MainMenuEventListener::MoreGame() {
  GetWorld().GetSystem<engine::Device>().OpenURL(GlobalConstant::MoreGamesLink);
  ClickSound();
}
