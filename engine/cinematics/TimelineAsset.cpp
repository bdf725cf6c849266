#include "engine/cinematics/TimelineAsset.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_STRUCT(engine::ActivationClip, "ActivationClip") {
  t.Field("target", &engine::ActivationClip::target)
      .Field("start", &engine::ActivationClip::start)
      .Field("end", &engine::ActivationClip::end);
}

ENGINE_REGISTER_COMPONENT(engine::TimelineAsset, "TimelineAsset") {
  t.Field("duration", &engine::TimelineAsset::duration).Field("clips", &engine::TimelineAsset::clips);
}
