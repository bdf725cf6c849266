#include "game/level_play/TaskScript.h"

#include "engine/core/TypeRegistry.h"

// No fields and no behaviour; scenes may carry it as a marker.
ENGINE_REGISTER_COMPONENT(TaskScript, "TaskScript") {}
