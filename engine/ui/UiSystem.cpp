#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// A control stands in for a screen point: its anchored position when it has one.
glm::vec2 PositionOf(const GameObject* object) {
  if (!object) return glm::vec2(0.0f);
  const RectTransform* rect = object->GetComponent<RectTransform>();
  return rect ? rect->anchoredPosition : glm::vec2(0.0f);
}

// Calls `send` on every component of `object` that is a Handler, in component order. Each
// is checked just before its call, since an earlier handler may disable it, deactivate the
// object or destroy things.
template <class Handler, class Send>
void Deliver(GameObject& object, const char* hook, Send send) {
  std::vector<Ref<Component>> components;
  for (Component* c : object.Components()) components.push_back(c->AsRef());
  for (const Ref<Component>& ref : components) {
    Component* c = ref.Get();
    auto* handler = dynamic_cast<Handler*>(c);
    if (!handler || c->IsDestroyPending() || !c->IsActiveAndEnabled()) continue;
    object.GetWorld().Guard(*c, hook, [&] { send(*handler); });
  }
}

}  // namespace

std::vector<UiSystem::Press>::iterator UiSystem::FindPress(int pointerId) {
  return std::find_if(presses_.begin(), presses_.end(), [pointerId](const Press& p) { return p.pointerId == pointerId; });
}

std::vector<UiSystem::Press>::const_iterator UiSystem::FindPress(int pointerId) const {
  return std::find_if(presses_.begin(), presses_.end(), [pointerId](const Press& p) { return p.pointerId == pointerId; });
}

bool UiSystem::PressControl(GameObject& control, int pointerId) {
  if (auto earlier = FindPress(pointerId); earlier != presses_.end())
    ReleasePointer(pointerId, earlier->releaseOnNextFrame ? earlier->control.Get() : nullptr);
  if (!control.ActiveInHierarchy() || control.IsDestroyPending()) return false;
  Press press;
  press.pointerId = pointerId;
  press.control = control.AsRef();
  press.position = PositionOf(&control);
  presses_.push_back(press);

  PointerEventData data;
  data.position = press.position;
  data.pointerId = pointerId;
  data.pointerPress = press.control;
  data.pointerCurrent = press.control;
  Deliver<IPointerDownHandler>(control, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  return true;
}

void UiSystem::ReleasePointer(int pointerId, GameObject* over) {
  const auto it = FindPress(pointerId);
  if (it == presses_.end()) return;
  const Press press = *it;
  // Forgotten before any handler runs, so a handler may press again.
  presses_.erase(it);
  GameObject* control = press.control.Get();
  if (!control || control->IsDestroyPending() || !control->ActiveInHierarchy()) return;

  PointerEventData data;
  data.position = over ? PositionOf(over) : press.position;
  data.pointerId = pointerId;
  data.pointerPress = press.control;
  if (over) data.pointerCurrent = over->AsRef();
  Deliver<IPointerUpHandler>(*control, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  // An up handler may have hidden the control: then there is no click either.
  if (over != control || !control->ActiveInHierarchy() || control->IsDestroyPending()) return;
  Deliver<IPointerClickHandler>(*control, "OnPointerClick", [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

bool UiSystem::Tap(GameObject& control, int pointerId) {
  if (!PressControl(control, pointerId)) return false;
  // The down handlers may have released or moved this pointer already.
  const auto it = FindPress(pointerId);
  if (it == presses_.end() || it->control.Get() != &control) return true;
  it->releaseOnNextFrame = true;
  it->tapFrame = GetWorld().GetTime().FrameCount();
  return true;
}

void UiSystem::Click(Button& button, int pointerId) {
  GameObject& object = button.GetGameObject();
  if (!PressControl(object, pointerId)) return;
  ReleasePointer(pointerId, &object);
}

void UiSystem::BeginFrame(const Time& time) {
  std::vector<int> due;
  for (const Press& p : presses_)
    if (p.releaseOnNextFrame && time.FrameCount() > p.tapFrame) due.push_back(p.pointerId);
  for (int pointerId : due) {
    const auto it = FindPress(pointerId);
    // An earlier release in this loop may have pressed or released this pointer again.
    if (it == presses_.end() || !it->releaseOnNextFrame) continue;
    ReleasePointer(pointerId, it->control.Get());
  }
}

bool UiSystem::IsPointerDown(int pointerId) const { return FindPress(pointerId) != presses_.end(); }

GameObject* UiSystem::PressedControl(int pointerId) const {
  const auto it = FindPress(pointerId);
  return it == presses_.end() ? nullptr : it->control.Get();
}

}  // namespace engine
