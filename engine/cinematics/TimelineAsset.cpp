/*
 * Registers the clip struct and the asset component with their data fields.
 */
#include "engine/cinematics/TimelineAsset.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_STRUCT(engine::ActivationClip, "ActivationClip") { ENGINE_FIELDS(target, start, end); }

ENGINE_REGISTER_COMPONENT(engine::TimelineAsset, "TimelineAsset") { ENGINE_FIELDS(duration, clips); }
