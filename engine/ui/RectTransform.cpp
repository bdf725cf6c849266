/*
 * Registers the 2D placement component with its position and size fields.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(engine::RectTransform, "RectTransform") { ENGINE_FIELDS(anchoredPosition, sizeDelta); }
