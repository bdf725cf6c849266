#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/common/EngineTypes.h"

class Pickables;

// The Resume panel: Ok asks for a rewarded ad whose reward puts the player at the
// checkpoint of the current objective; Cross shows the Lose panel.
class ResumeFinalEventListener : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> checkPoint;
  std::vector<engine::Ref<engine::GameObject>> checkPointLevel2;
  engine::Ref<engine::Text> text;
  engine::Ref<Pickables> pickableToGive;

  void OnEnable() override;
  void Ok();
  void Cross();
  // The reward callback of Ok's rewarded ad.
  void OnRewarded();
};
