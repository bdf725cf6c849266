#pragma once

#include "engine/core/Component.h"
#include "game/level_play/CanvasStates.h"

// Brackets a cut scene: a cut scene switches this object on at its start and off at its
// end (or the skip button switches it off early). On: the start panel, player objects
// hidden, the cut-scene character shown. Off: the end panel first, then the level's
// CutSceneEndAction callbacks, then the player objects back and the character hidden.
class CutSceneHandler : public engine::Component {
 public:
  CanvasStates cutSceneStartState = CanvasStates::FadePanel;
  CanvasStates cutSceneEndState = CanvasStates::Objectives;

  void OnEnable() override;
  void OnDisable() override;
};
