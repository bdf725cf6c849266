/*
 * Turns the privacy panel's two buttons into actions on the device, the boot gate and the loading
 * screen.
 */
#include "game/app_shell/PrivacyPoliciesLink.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "game/app_shell/CanvasScriptSplash.h"
#include "game/app_shell/GlobalConstant.h"
#include "game/app_shell/InternetCheck.h"
#include "game/app_shell/SmoothLoading.h"

ENGINE_REGISTER_COMPONENT(PrivacyPoliciesLink, "PrivacyPoliciesLink") {
  ENGINE_FIELDS(internetCheck);
  t.Method("PrivacyPolicyLink", &PrivacyPoliciesLink::PrivacyPolicyLink);
  t.Method("Accept", &PrivacyPoliciesLink::Accept);
}

namespace {
constexpr int kMenuScene = 1;
}

void PrivacyPoliciesLink::PrivacyPolicyLink() { GetWorld().GetSystem<engine::Device>().OpenURL(GlobalConstant::PrivacyPoliciesLInk()); }

void PrivacyPoliciesLink::Accept() {
  InternetCheck& gate = *internetCheck;
  // The gate compares this preference with 1 at its next start and then skips the panel.
  gate.PrivacyPolicy(1);
  CanvasScriptSplash& splash = *CanvasScriptSplash::instance;
  splash.ChangeCanvas(CanvasStats::Loading);
  splash.loading->StartLoading(kMenuScene);
  // Started on the gate, so the watchdog's life is tied to that object and not to this panel.
  gate.StartRoutine(gate.CheckInternetRoutine());
}
