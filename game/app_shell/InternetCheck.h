#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/app_shell/CanvasStats.h"
#include "game/common/EngineTypes.h"

class FirebaseRemoteConfig;

// The boot gate: checks network reachability, starts remote configuration once and then
// shows the privacy-policy panel (until the policy is accepted) or loads the menu scene.
// Without reachability it freezes game time and shows the no-internet state until the
// try-again button finds a network. Every screen change goes through the scene's splash
// canvas and its loading screen.
class InternetCheck : public engine::Component {
 public:
  engine::Ref<engine::Button> tryAgain;  // may be absent
  bool isInitialize = false;             // Initlize has begun; never reset

 private:
  // The splash-canvas state to return to when the network is back.
  CanvasStats cStats = CanvasStats::MainScreen;

 public:
  engine::Ref<FirebaseRemoteConfig> remoteConfig;  // required

  // The stored preference "PrivacyPolicy": 0 (nothing stored) not accepted, 1 accepted.
  int PrivacyPolicy() const;
  void PrivacyPolicy(int value);

  // Whether the device reports any network (carrier data or a local network); sends no
  // request.
  bool ISNETWORKREACHABLE() const;
  // The one-time start: remote configuration, then the privacy decision.
  void Initlize();
  // Shows the no-internet state when the device reports no network.
  void CheckInternet();
  // Starts a connectivity watchdog on this component.
  void Init();
  // The watchdog, unstarted: checks at once, then every 5 s of game time, for ever (it
  // ends with this component's object).
  engine::Routine CheckInternetRoutine();
  // Freezes game time and shows the no-internet state, remembering the state it covers.
  void ShowPanel();
  // The try-again button: with a network back, restores the remembered state and game
  // time, and starts the gate if it never started.
  void HidePanel();

  // Adds the try-again listener, then starts the gate or shows the no-internet state.
  void Start() override;

  // The state that the no-internet state covers.
  CanvasStats CoveredState() const { return cStats; }
};
