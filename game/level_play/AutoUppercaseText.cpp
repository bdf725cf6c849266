#include "game/level_play/AutoUppercaseText.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/common/TextCase.h"

ENGINE_REGISTER_COMPONENT(AutoUppercaseText, "AutoUppercaseText") {
  t.Method("ConvertTextToUppercase", &AutoUppercaseText::ConvertTextToUppercase);
}

namespace {

template <class Label>
void UppercaseLabel(const engine::GameObject& object) {
  if (auto* label = object.GetComponent<Label>())
    if (!label->text.empty()) label->text = ToUpperCurrentLocale(label->text);
}

}  // namespace

void AutoUppercaseText::Awake() { ConvertTextToUppercase(); }

// Each kind of label is looked up on its own, so an object carrying several kinds has
// each of them upper-cased. Texts set later are left as they are.
void AutoUppercaseText::ConvertTextToUppercase() {
  UppercaseLabel<engine::Text>(GetGameObject());
  UppercaseLabel<engine::RichText>(GetGameObject());
  UppercaseLabel<engine::RichText3D>(GetGameObject());
}
