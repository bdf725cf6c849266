#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class InternetCheck;

// The privacy-policy panel's buttons: open the policy page, or accept it and leave the
// boot scene.
class PrivacyPoliciesLink : public engine::Component {
 public:
  engine::Ref<InternetCheck> internetCheck;

  // Opens GlobalConstant::PrivacyPoliciesLInk in the system browser.
  void PrivacyPolicyLink();
  // Stores the acceptance, shows the loading screen and loads the menu scene, then starts
  // the connectivity watchdog. The watchdog goes last so that, without a network, its
  // first check brings the no-internet state over the loading screen (time frozen, load
  // held) and try-again returns to the loading, which then completes.
  void Accept();
};
