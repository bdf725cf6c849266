/*
 * Registers the Outline component with its one camera reference.
 */
#include "engine/cinematics/Outline.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(engine::Outline, "Outline") { ENGINE_FIELDS(myvirtualCamera); }
