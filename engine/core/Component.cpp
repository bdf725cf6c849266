/*
 * Forwards routine requests to the world's scheduler, passing the component itself as owner when
 * starting or stopping all its routines.
 */
#include "engine/core/Component.h"

#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"

namespace engine {

RoutineId Component::StartRoutine(Routine routine) { return GetWorld().Routines().Start(*this, std::move(routine)); }

void Component::StopRoutine(RoutineId id) { GetWorld().Routines().Stop(id); }

void Component::StopAllRoutines() { GetWorld().Routines().StopAllOf(*this); }

}  // namespace engine
