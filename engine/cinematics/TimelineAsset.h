#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

// One entry of a cut scene's activation track: `target` is switched on while the playback
// time lies in [start, end) (seconds from the start of the cut scene) and off otherwise.
// In scene data: {"target": "Level/Cut/Handler", "start": 0, "end": 5}.
struct ActivationClip {
  Ref<GameObject> target;
  double start = 0.0;
  double end = 0.0;
};

// A cut scene as data, held by a scene object so that scenes can list their cut scenes and
// components can refer to them (Ref<TimelineAsset>). A PlayableDirector plays it; the asset
// itself does nothing and need not be active.
class TimelineAsset : public Component {
 public:
  // Length of the cut scene in seconds; the playback ends when its time reaches it.
  double duration = 0.0;
  std::vector<ActivationClip> clips;
};

}  // namespace engine

ENGINE_REFLECTED_STRUCT(engine::ActivationClip)
