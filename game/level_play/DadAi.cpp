/*
 * Runs Dad as a state machine: Start seats him at the TV, and Update acts on currentState each
 * frame. TeleportToDogPosition puts him at the dog and sends the nav agent to the TV; Update
 * notices the arrival and seats him again. The agent and his collider are switched on for that
 * walk and off on arrival, while in the TV and dog states Update writes his pose directly. In
 * WatchingTVStart he is not moved and the boy is not looked for.
 */
#include "game/level_play/DadAi.h"

#include <string_view>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/level_play/BoyCaughtEventListener.h"
#include "game/level_play/ReferenceManager.h"

ENGINE_REGISTER_ENUM(DadAi::DadState, "DadAi.DadState",
                     {{"WatchingTVStart", DadAi::DadState::WatchingTVStart},
                      {"AtDog", DadAi::DadState::AtDog},
                      {"ReturningToTV", DadAi::DadState::ReturningToTV},
                      {"WatchingTV", DadAi::DadState::WatchingTV}});
ENGINE_REGISTER_ENUM(DadAi::Animstate, "DadAi.Animstate",
                     {{"Walk", DadAi::Animstate::Walk},
                      {"CatchBoy", DadAi::Animstate::CatchBoy},
                      {"WatchingTV", DadAi::Animstate::WatchingTV},
                      {"Idle", DadAi::Animstate::Idle}});

ENGINE_REGISTER_COMPONENT(DadAi, "DadAi") {
  ENGINE_FIELDS(currentState, dogStartPosition, tvPosition, tvLookAt, boy, detectionRange, viewAngle,
                delayBeforeReturn, timer, hasTeleported, agent, animator, myCollider, dogPosition, prevstate,
                curentrstate);
  t.Method("LookTowardsTV", &DadAi::LookTowardsTV);
  t.Method("TeleportToDogPosition", &DadAi::TeleportToDogPosition);
}

namespace {

// The animator bool of each animation state carries the state's name.
std::string_view BoolName(DadAi::Animstate state) {
  switch (state) {
    case DadAi::Animstate::Walk: return "Walk";
    case DadAi::Animstate::CatchBoy: return "CatchBoy";
    case DadAi::Animstate::WatchingTV: return "WatchingTV";
    case DadAi::Animstate::Idle: return "Idle";
  }
  return "Walk";
}

}  // namespace

void DadAi::Start() {
  timer = 0.0f;
  currentState = DadState::WatchingTV;
  agent->SetEnabled(false);
  PlayAnimation(Animstate::WatchingTV);
  myCollider->SetEnabled(false);
}

void DadAi::Update() {
  switch (currentState) {
    case DadState::AtDog: {
      PlayAnimation(Animstate::Idle);
      // The pose is copied again each frame, so Dad follows dogPosition if that object moves, and
      // the catch test measures from the new place.
      const engine::Transform& spot = dogPosition->GetTransform();
      GetTransform().SetPositionAndRotation(spot.GetPosition(), spot.GetRotation());
      CatchTest();
      break;
    }
    case DadState::WatchingTV:
      PlayAnimation(Animstate::WatchingTV);
      LookTowardsTV();
      // The TV spot's rotation replaces the look at the TV.
      GetTransform().SetPositionAndRotation(tvPosition->GetPosition(), tvPosition->GetRotation());
      CatchTest();
      break;
    case DadState::ReturningToTV:
      // Arrival means the distance left is at or below stoppingDistance. The agent goes off before
      // the final pose is written, so it no longer steers him, and the catch test below already
      // measures from the TV spot.
      if (agent->remainingDistance() <= agent->stoppingDistance) {
        currentState = DadState::WatchingTV;
        agent->SetEnabled(false);
        PlayAnimation(Animstate::WatchingTV);
        GetTransform().SetPositionAndRotation(tvPosition->GetPosition(), tvPosition->GetRotation());
        myCollider->SetEnabled(false);
      }
      CatchTest();
      break;
    case DadState::WatchingTVStart:
      break;
  }
}

void DadAi::PlayAnimation(Animstate stateName) {
  engine::Animator* anim = animator.Get();
  if (!anim) return;
  // The old bool is cleared before the new one is set because Update repeats the same state every
  // frame: with WatchingTV twice in a row the bool goes false, then true. In the opposite order it
  // would end false.
  prevstate = curentrstate;
  curentrstate = stateName;
  anim->SetBool(BoolName(prevstate), false);
  anim->SetBool(BoolName(curentrstate), true);
}

// Distance alone decides, not facing or walls. Transforms are compared by identity, so a collider
// on a child object of the boy does not count.
bool DadAi::IsBoyVisible() {
  engine::Physics::OverlapSphere(GetTransform().GetPosition(), detectionRange, sightHits_);
  for (engine::Collider* hit : sightHits_)
    if (boy == &hit->GetTransform()) return true;
  return false;
}

void DadAi::LookTowardsTV() { GetTransform().LookAt(tvLookAt->GetPosition(), glm::vec3(0.0f, 1.0f, 0.0f)); }

void DadAi::TeleportToDogPosition() {
  agent->SetEnabled(true);
  GetTransform().SetPosition(dogStartPosition->GetPosition());
  GetTransform().SetRotation(dogStartPosition->GetRotation());
  currentState = DadState::ReturningToTV;
  agent->SetDestination(tvPosition->GetPosition());
  myCollider->SetEnabled(true);
  PlayAnimation(Animstate::Walk);
  engine::Log::Info("Dad teleported to dog & started walking back to TV.");
}

// No latch: the call repeats in every frame in which the boy is within reach.
void DadAi::CatchTest() {
  if (IsBoyVisible()) ReferenceManager::Instance->boyCaughtEventListener->BoyCaughtEvent("Boy caught by Dad!");
}
