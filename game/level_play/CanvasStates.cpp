/*
 * Ties each panel state to a text name in the engine's type registry; a state added to the enum
 * needs its own line here to be known by name.
 */
#include "game/level_play/CanvasStates.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_ENUM(CanvasStates, "CanvasStates",
                     {{"Controls", CanvasStates::Controls},
                      {"Win", CanvasStates::Win},
                      {"Lose", CanvasStates::Lose},
                      {"Pause", CanvasStates::Pause},
                      {"Objectives", CanvasStates::Objectives},
                      {"FadePanel", CanvasStates::FadePanel},
                      {"Caught", CanvasStates::Caught},
                      {"TakingHint", CanvasStates::TakingHint},
                      {"Resume", CanvasStates::Resume}});
