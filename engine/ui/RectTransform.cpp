#include "engine/ui/RectTransform.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(engine::RectTransform, "RectTransform") {
  t.Field("anchoredPosition", &engine::RectTransform::anchoredPosition).Field("sizeDelta", &engine::RectTransform::sizeDelta);
}
