#include "game/app_shell/InternetCheck.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "game/app_shell/CanvasScriptSplash.h"
#include "game/app_shell/SmoothLoading.h"
#include "game/remote_config_analytics/FirebaseRemoteConfig.h"

ENGINE_REGISTER_COMPONENT(InternetCheck, "InternetCheck") {
  ENGINE_FIELDS(tryAgain, isInitialize, remoteConfig);
  t.Method("Initlize", &InternetCheck::Initlize);
  t.Method("CheckInternet", &InternetCheck::CheckInternet);
  t.Method("Init", &InternetCheck::Init);
  t.Method("ShowPanel", &InternetCheck::ShowPanel);
  t.Method("HidePanel", &InternetCheck::HidePanel);
}

namespace {

constexpr const char* kPrivacyPolicyKey = "PrivacyPolicy";
constexpr int kMenuScene = 1;
constexpr double kWatchdogSeconds = 5.0;
// Real time between the main screen and the privacy panel on a first start.
constexpr double kPrivacyPanelDelay = 1.0;

}  // namespace

int InternetCheck::PrivacyPolicy() const { return GetWorld().GetSystem<engine::Preferences>().GetInt(kPrivacyPolicyKey, 0); }

void InternetCheck::PrivacyPolicy(int value) { GetWorld().GetSystem<engine::Preferences>().SetInt(kPrivacyPolicyKey, value); }

bool InternetCheck::ISNETWORKREACHABLE() const { return GetWorld().GetSystem<engine::Device>().IsReachable(); }

void InternetCheck::Start() {
  if (engine::Button* button = tryAgain.Get()) button->onClick.AddListener(*this, [this] { HidePanel(); });
  if (ISNETWORKREACHABLE()) {
    Initlize();
  } else {
    CheckInternet();
  }
}

void InternetCheck::Initlize() {
  isInitialize = true;
  // Remote configuration runs on its own from here; the gate learns nothing of it.
  if (FirebaseRemoteConfig* config = remoteConfig.Get()) {
    config->InternetAvailable();
  } else {
    engine::Log::Error("InternetCheck on '" + GetGameObject().Path() + "' has no remoteConfig: remote configuration is not started");
  }

  SmoothLoading& loading = *CanvasScriptSplash::instance->loading;
  // Anything but an acceptance asks again: the app only ever stores 1.
  if (PrivacyPolicy() == 1) {
    loading.StartLoading(kMenuScene);
    return;
  }
  loading.EmptyLoading(engine::WhileAlive(*this, [this] {
    engine::tween::DelayedCall(*this, kPrivacyPanelDelay, [] {
      if (CanvasScriptSplash* splash = CanvasScriptSplash::instance.Get()) splash->ChangeCanvas(CanvasStats::PrivacyPolicy);
    });
  }));
}

void InternetCheck::CheckInternet() {
  if (!ISNETWORKREACHABLE()) ShowPanel();
}

void InternetCheck::Init() { StartRoutine(CheckInternetRoutine()); }

engine::Routine InternetCheck::CheckInternetRoutine() {
  for (;;) {
    CheckInternet();
    co_await engine::WaitForSeconds{kWatchdogSeconds};
  }
}

void InternetCheck::ShowPanel() {
  GetWorld().GetTime().SetTimeScale(0.0f);
  CanvasScriptSplash& splash = *CanvasScriptSplash::instance;
  // Shown again over itself (a second watchdog, a repeated check), it keeps remembering
  // the state underneath: remembering the no-internet state would make try-again return
  // to it for ever.
  if (splash.currentStats != CanvasStats::InternetNotAvailable) cStats = splash.currentStats;
  splash.ChangeCanvas(CanvasStats::InternetNotAvailable);
}

void InternetCheck::HidePanel() {
  if (!ISNETWORKREACHABLE()) return;
  CanvasScriptSplash::instance->ChangeCanvas(cStats);
  GetWorld().GetTime().SetTimeScale(1.0f);
  if (!isInitialize) Initlize();
}
