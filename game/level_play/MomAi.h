#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/common/EngineTypes.h"

namespace _ProvidedAssets::Scripts::Ai {

// The mother: when the TV is switched on she walks to it, waits and watches; while she is
// distracted or watching, the boy is caught within her detection radius.
class MomAi : public engine::Component {
 public:
  enum class MomState { Idle = 0, Distracted = 1, Alert = 2, WatchingTV = 3 };
  enum class AnimationState { Idle = 0, Distracted = 1, Alert = 2, WatchingTV = 3 };

  engine::Ref<engine::NavMeshAgent> agent;
  bool isWalkingToTV = false;
  MomState currentState = MomState::Idle;
  engine::Ref<engine::Transform> tvPosition;
  engine::Ref<engine::Transform> boy;
  engine::Ref<engine::Transform> safePoint;
  float alertDuration = 5.0f;
  float detectionRange = 5.0f;
  float viewAngle = 60.0f;
  float alertTimer = 0.0f;
  bool boyCaught = false;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> tVPosition;
  engine::Ref<engine::Collider> mycollider;
  AnimationState next = AnimationState::Idle;
  AnimationState current = AnimationState::Idle;
  AnimationState prev = AnimationState::Idle;
  MomState currentAnimationState = MomState::Idle;
  MomState prevAnimationState = MomState::Idle;
  engine::Ref<engine::GameObject> tvPositionLookAt;
  bool executed = false;

  void Start() override;
  void Update() override;

  void PlayAnimation(AnimationState newStateName);
  bool IsBoyVisible();
  void LookTowardsTV();
  void OnTVTurnedOn();
  bool IsBoyCaught() const { return boyCaught; }
  bool HasReachedSafePoint() const;

 private:
  std::vector<engine::Collider*> sightHits_;  // reused by every sight check
};

}  // namespace _ProvidedAssets::Scripts::Ai

using _ProvidedAssets::Scripts::Ai::MomAi;
