#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/common/EngineTypes.h"

// The father: watches TV, stands by the dog, or walks back from the dog to the TV; in any
// of these the boy is caught within his detection radius, every frame, without a latch.
class DadAi : public engine::Component {
 public:
  enum class DadState { WatchingTVStart = 0, AtDog = 1, ReturningToTV = 2, WatchingTV = 3 };
  enum class Animstate { Walk = 0, CatchBoy = 1, WatchingTV = 2, Idle = 3 };

  DadState currentState = DadState::WatchingTVStart;
  engine::Ref<engine::Transform> dogStartPosition;
  engine::Ref<engine::Transform> tvPosition;
  engine::Ref<engine::Transform> tvLookAt;
  engine::Ref<engine::Transform> boy;
  float detectionRange = 5.0f;
  float viewAngle = 60.0f;
  float delayBeforeReturn = 20.0f;
  float timer = 0.0f;
  bool hasTeleported = false;
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Collider> myCollider;
  engine::Ref<engine::GameObject> dogPosition;
  Animstate prevstate = Animstate::Walk;
  Animstate curentrstate = Animstate::Walk;

  void Start() override;
  void Update() override;

  void PlayAnimation(Animstate stateName);
  bool IsBoyVisible();
  void LookTowardsTV();
  void TeleportToDogPosition();

 private:
  void CatchTest();

  std::vector<engine::Collider*> sightHits_;  // reused by every sight check
};
