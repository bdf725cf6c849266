/*
 * Registers a text name for each kind of pickable item, spelled exactly like its enumerator,
 * including the lower-case start of carKeys.
 */
#include "game/level_play/PickableName.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_ENUM(PickableName, "PickableName",
                     {{"Key", PickableName::Key},
                      {"Remote", PickableName::Remote},
                      {"Battery", PickableName::Battery},
                      {"TennisBall", PickableName::TennisBall},
                      {"carKeys", PickableName::carKeys}});
