/*
 * Drives the mother as a state machine that Update steps through. OnTVTurnedOn takes her from Idle
 * to Distracted and sends the agent to tvPosition; Update then waits for her arrival, counts
 * alertTimer up to alertDuration and switches to WatchingTV. In both of these states IsBoyVisible
 * tests for a catch, which raises the caught event and puts her back to Idle. A catch also sets
 * the executed latch, which nothing here clears, so later sight checks report nothing.
 */
#include "game/level_play/MomAi.h"

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/common/TextCase.h"
#include "game/level_play/BoyCaughtEventListener.h"
#include "game/level_play/ReferenceManager.h"

ENGINE_REGISTER_ENUM(MomAi::MomState, "MomAi.MomState",
                     {{"Idle", MomAi::MomState::Idle},
                      {"Distracted", MomAi::MomState::Distracted},
                      {"Alert", MomAi::MomState::Alert},
                      {"WatchingTV", MomAi::MomState::WatchingTV}});
ENGINE_REGISTER_ENUM(MomAi::AnimationState, "MomAi.AnimationState",
                     {{"Idle", MomAi::AnimationState::Idle},
                      {"Distracted", MomAi::AnimationState::Distracted},
                      {"Alert", MomAi::AnimationState::Alert},
                      {"WatchingTV", MomAi::AnimationState::WatchingTV}});

ENGINE_REGISTER_COMPONENT(MomAi, "MomAi") {
  ENGINE_FIELDS(agent, isWalkingToTV, currentState, tvPosition, boy, safePoint, alertDuration, detectionRange,
                viewAngle, alertTimer, boyCaught, animator, tVPosition, mycollider, next, current, prev,
                currentAnimationState, prevAnimationState, tvPositionLookAt, executed);
  t.Method("LookTowardsTV", &MomAi::LookTowardsTV);
  t.Method("OnTVTurnedOn", &MomAi::OnTVTurnedOn);
}

namespace _ProvidedAssets::Scripts::Ai {

namespace {

// The animator bool of each animation state carries the state's name.
std::string_view BoolName(MomAi::AnimationState state) {
  switch (state) {
    case MomAi::AnimationState::Idle: return "Idle";
    case MomAi::AnimationState::Distracted: return "Distracted";
    case MomAi::AnimationState::Alert: return "Alert";
    case MomAi::AnimationState::WatchingTV: return "WatchingTV";
  }
  // Reached only by a value outside the four enumerators, such as one cast from an integer.
  return "Idle";
}

}  // namespace

void MomAi::Start() { PlayAnimation(AnimationState::Idle); }

void MomAi::Update() {
  switch (currentState) {
    case MomState::Idle:
      agent->SetEnabled(true);
      PlayAnimation(AnimationState::Idle);
      break;

    case MomState::Alert:
      break;

    case MomState::Distracted: {
      agent->SetEnabled(true);
      if (isWalkingToTV && agent->remainingDistance() <= agent->stoppingDistance) {
        // Arrived at the TV: the wait before watching counts from here.
        isWalkingToTV = false;
        // The timer below also runs during the walk. Without this reset a 3 second walk would
        // leave only 2 of the default 5 seconds of waiting.
        alertTimer = 0.0f;
        PlayAnimation(AnimationState::Idle);
      }
      alertTimer += GetWorld().GetTime().DeltaTime();
      // The walking flag keeps a walk longer than alertDuration from starting the watching before
      // she arrives.
      if (!isWalkingToTV && alertTimer >= alertDuration) {
        currentState = MomState::WatchingTV;
        PlayAnimation(AnimationState::WatchingTV);
      }
      // Detection runs in the frame of the switch too; a catch then wins over watching.
      if (IsBoyVisible()) {
        agent->speed = 0.0f;
        agent->stoppingDistance = detectionRange;
        agent->SetDestination(boy->GetPosition());
        PlayAnimation(AnimationState::Alert);
        boyCaught = true;
      }
      break;
    }

    case MomState::WatchingTV:
      PlayAnimation(AnimationState::WatchingTV);
      // Set again on every watching frame, so she stays pinned to tvPosition.
      GetTransform().SetPositionAndRotation(tvPosition->GetPosition(), boy->GetRotation());
      // A catch skips the turn to the TV: she keeps the boy's rotation of this frame.
      if (IsBoyVisible()) break;
      mycollider->SetEnabled(false);
      LookTowardsTV();
      break;
  }
}

void MomAi::PlayAnimation(AnimationState newStateName) {
  engine::Animator* anim = animator.Get();
  if (!anim) return;
  prev = current;
  current = newStateName;
  // The old bool is cleared before the new one is set because both can be the same. Update asks
  // for Idle on every idle frame, so prev and current are both Idle; in the reverse order the bool
  // would end up false.
  anim->SetBool(BoolName(prev), false);
  anim->SetBool(BoolName(current), true);
}

// More than a query: a hit also raises the caught event, moves the state to Idle and closes the
// latch, so a caller gets true once and must react to it at once.
bool MomAi::IsBoyVisible() {
  engine::Physics::OverlapSphere(GetTransform().GetPosition(), detectionRange, sightHits_);
  for (engine::Collider* hit : sightHits_) {
    // Only a collider on the boy's own transform counts, and only while the latch is open.
    if (boy != &hit->GetTransform() || executed) continue;
    engine::Log::Info(hit->GetGameObject().GetName() + " is in boy");
    ReferenceManager::Instance->boyCaughtEventListener->BoyCaughtEvent(ToUpperCurrentLocale("Boy GOT Caught by mom!"));
    currentState = MomState::Idle;
    executed = true;
    return true;
  }
  return false;
}

void MomAi::LookTowardsTV() { GetTransform().LookAt(tvPositionLookAt->GetTransform().GetPosition(), glm::vec3(0.0f, 1.0f, 0.0f)); }

void MomAi::OnTVTurnedOn() {
  // Accepted only from Idle, so a second call during the walk or the watching restarts neither the
  // route nor the timer.
  if (currentState != MomState::Idle) return;
  currentState = MomState::Distracted;
  alertTimer = 0.0f;
  isWalkingToTV = true;
  agent->SetDestination(tvPosition->GetPosition());
  PlayAnimation(AnimationState::Alert);
  engine::Log::Info("Mom heard the loud TV!");
}

// Straight-line distance with height included; exactly 1.0 does not count as reached.
bool MomAi::HasReachedSafePoint() const { return glm::distance(boy->GetPosition(), safePoint->GetPosition()) < 1.0f; }

}  // namespace _ProvidedAssets::Scripts::Ai
