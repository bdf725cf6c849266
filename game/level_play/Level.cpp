/*
 * Registers the level names as text with the engine's type registry.
 */
#include "game/level_play/Level.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_ENUM(Level, "Level", {{"Pilot", Level::Pilot}, {"Wexhollow", Level::Wexhollow}});
