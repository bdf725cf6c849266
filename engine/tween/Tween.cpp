/*
 * Creates tweens, timers and sequences as state records in a world's TweenSystem and changes them
 * through handles that hold only a link to that system and an id. The creation functions choose
 * the system, fill in a new record and, for tweens that carry a value, read the start value at
 * once. Settings made through a handle look the record up again on each call, so they have no
 * effect once the work has ended. Appending a tween to a sequence links the two records by id.
 */
#include "engine/tween/Tween.h"

#include <utility>

#include <fmt/format.h>

#include "engine/core/Check.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/tween/TweenState_internal.h"
#include "engine/tween/TweenSystem.h"

namespace engine::tween {

using detail::SequenceItem;
using detail::TweenKind;
using detail::TweenState;

// ---------------------------------------------------------------- values

namespace detail {

// Reads where the tween starts from. The kind, the transform or getter and, for rotations, the
// target angles and rotate mode must already be set. Rotations also get their per-axis differences
// and, when a single axis changes, a split that lets the tween turn about that axis alone.
void CaptureStart(TweenState& s) {
  switch (s.kind) {
    case TweenKind::Position: s.from = s.transform->GetPosition(); break;
    case TweenKind::LocalPosition: s.from = s.transform->GetLocalPosition(); break;
    case TweenKind::LocalScale: s.from = s.transform->GetLocalScale(); break;
    case TweenKind::Rotation:
    case TweenKind::LocalRotation: {
      s.fromRotation = s.kind == TweenKind::Rotation ? s.transform->GetRotation() : s.transform->GetLocalRotation();
      s.toRotation = EulerToQuat(s.targetEuler);
      s.fromEuler = QuatToEuler(s.fromRotation);
      int changing = 0;
      // If no angle differs, axis 1 stays chosen with a turn of 0 radians, so the split below
      // still describes the start rotation.
      s.turnAxis = 1;
      for (int axis = 0; axis < 3; ++axis) {
        const float difference = s.targetEuler[axis] - s.fromEuler[axis];
        // From 350 to 10 degrees the difference is -340. Fast wraps it to 20, the short way on
        // through 360, while FastBeyond360 keeps -340 and turns back nearly a full circle.
        s.deltaEuler[axis] = s.rotateMode == RotateMode::Fast ? WrapAngleSigned(difference) : difference;
        if (s.deltaEuler[axis] != 0.0f) {
          ++changing;
          s.turnAxis = axis;
        }
      }
      if (changing > 1) {
        // -1 says that no single axis describes the turn. Leaving here also keeps -1 from being
        // used as an index into deltaEuler below.
        s.turnAxis = -1;
        break;
      }
      // EulerToQuat(a) = Y(a.y) * X(a.x) * Z(a.z), so one changing angle splits off:
      // Y(y0 + d) X Z = Y(d) * [Y(y0) X Z], Y X(x0 + d) Z = [Y X(x0)] * X(d) * [Z], and
      // Y X Z(z0 + d) = [Y X Z(z0)] * Z(d).
      const glm::vec3 r = glm::radians(s.fromEuler);
      const glm::quat x = glm::angleAxis(r.x, kRight);
      const glm::quat y = glm::angleAxis(r.y, kUp);
      const glm::quat z = glm::angleAxis(r.z, kForward);
      // The scalar part comes first in this constructor, so this is the rotation that changes
      // nothing.
      const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
      // The rotation at any moment is turnBefore * (a turn about turnAxis) * turnAfter, and only
      // the middle factor varies. Going from (0, 350, 0) to (0, 10, 0) in Fast mode gives axis 1
      // and a turn of 20 degrees, about 0.349 radians, with the start rotation in turnAfter.
      s.turnRadians = glm::radians(s.deltaEuler[s.turnAxis]);
      switch (s.turnAxis) {
        case 0: s.turnBefore = y * x; s.turnAfter = z; break;
        case 1: s.turnBefore = identity; s.turnAfter = y * x * z; break;
        default: s.turnBefore = y * x * z; s.turnAfter = identity; break;
      }
      break;
    }
    case TweenKind::Custom: s.from = s.getter(); break;
    case TweenKind::Timer:
    case TweenKind::Sequence: break;
  }
}

}  // namespace detail

// ---------------------------------------------------------------- creation

namespace {

// An owner that is set but already gone has no world either, so its work is also created in the
// current world.
TweenSystem& SystemOf(const Owner& owner) {
  World* world = owner.GetWorld();
  return (world ? *world : World::Current()).GetSystem<TweenSystem>();
}

Tween MakeTransformTween(Transform& target, TweenKind kind, const glm::vec3& end, double duration,
                         RotateMode mode = RotateMode::Fast) {
  TweenSystem& system = target.GetGameObject().GetWorld().GetSystem<TweenSystem>();
  TweenState& s = system.Create(Owner(target));
  s.kind = kind;
  // A raw pointer is enough because the tween's owner is the transform's object, and the tween
  // ends with it.
  s.transform = &target;
  s.duration = duration;
  s.rotateMode = mode;
  if (kind == TweenKind::Rotation || kind == TweenKind::LocalRotation) {
    s.targetEuler = end;
  } else {
    s.to = end;
  }
  // Must come last: it reads the kind, the transform, the target angles and the rotate mode set
  // above.
  detail::CaptureStart(s);
  return Tween(system, s.id);
}

Tween MakeCustomTween(Owner owner, std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter,
                      const glm::vec3& end, double duration) {
  // The system is looked up before the owner is moved into the record, as SystemOf() still needs
  // it.
  TweenSystem& system = SystemOf(owner);
  TweenState& s = system.Create(std::move(owner));
  s.kind = TweenKind::Custom;
  s.duration = duration;
  s.to = end;
  s.getter = std::move(getter);
  s.setter = std::move(setter);
  // Calls the getter right away, so the getter must be in the record by now and usable at
  // creation.
  detail::CaptureStart(s);
  return Tween(system, s.id);
}

// A timer has no value, so no start is captured; the delayed work is simply its completion
// callback. Calling OnComplete() on the returned handle therefore replaces the delayed call
// itself.
Tween MakeTimer(Owner owner, double seconds, bool realTime, std::function<void()> callback) {
  TweenSystem& system = SystemOf(owner);
  TweenState& s = system.Create(std::move(owner));
  s.kind = TweenKind::Timer;
  s.duration = seconds;
  s.realTime = realTime;
  s.onComplete = std::move(callback);
  return Tween(system, s.id);
}

}  // namespace

Tween Move(Transform& target, const glm::vec3& position, double duration) {
  return MakeTransformTween(target, TweenKind::Position, position, duration);
}

Tween LocalMove(Transform& target, const glm::vec3& localPosition, double duration) {
  return MakeTransformTween(target, TweenKind::LocalPosition, localPosition, duration);
}

Tween Rotate(Transform& target, const glm::vec3& eulerDegrees, double duration, RotateMode mode) {
  return MakeTransformTween(target, TweenKind::Rotation, eulerDegrees, duration, mode);
}

Tween LocalRotate(Transform& target, const glm::vec3& eulerDegrees, double duration, RotateMode mode) {
  return MakeTransformTween(target, TweenKind::LocalRotation, eulerDegrees, duration, mode);
}

Tween LocalScale(Transform& target, const glm::vec3& scale, double duration) {
  return MakeTransformTween(target, TweenKind::LocalScale, scale, duration);
}

Tween To(Owner owner, std::function<float()> getter, std::function<void(float)> setter, float target, double duration) {
  // Checked before wrapping: the lambdas below make non-empty functions even around an empty
  // getter or setter, so a later test could not notice.
  ENGINE_CHECK(getter && setter, "a value tween needs a getter and a setter");
  // Custom tweens work on three components. The float travels in x, with y and z at 0 in both
  // start and end, and the setter wrapper hands on x alone.
  return MakeCustomTween(
      std::move(owner), [get = std::move(getter)] { return glm::vec3(get(), 0.0f, 0.0f); },
      [set = std::move(setter)](const glm::vec3& v) { set(v.x); }, glm::vec3(target, 0.0f, 0.0f), duration);
}

Tween To(Owner owner, std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 target,
         double duration) {
  ENGINE_CHECK(getter && setter, "a value tween needs a getter and a setter");
  // The two components travel in x and y, and z is 0 at both ends.
  return MakeCustomTween(
      std::move(owner), [get = std::move(getter)] { return glm::vec3(get(), 0.0f); },
      [set = std::move(setter)](const glm::vec3& v) { set(glm::vec2(v)); }, glm::vec3(target, 0.0f), duration);
}

Tween To(Owner owner, std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 target,
         double duration) {
  ENGINE_CHECK(getter && setter, "a value tween needs a getter and a setter");
  return MakeCustomTween(
      std::move(owner), std::move(getter), [set = std::move(setter)](const glm::vec3& v) { set(v); }, target,
      duration);
}

Tween Value(Owner owner, float from, float to, double duration, std::function<void(float)> setter) {
  // The getter returns the fixed `from`, so a start value read again inside a sequence is still
  // `from`, not the value last set.
  return To(std::move(owner), [from] { return from; }, std::move(setter), to, duration);
}

Tween DelayedCall(Owner owner, double seconds, std::function<void()> callback) {
  return MakeTimer(std::move(owner), seconds, true, std::move(callback));
}

Tween DelayedCall(double seconds, std::function<void()> callback) {
  return MakeTimer(Owner(), seconds, true, std::move(callback));
}

Tween DelayedMethodCall(Component& component, std::string method, double seconds) {
  // The timer only fires while the component lives, so the raw reference is safe then.
  Component* target = &component;
  // The callback owns the method name, since the parameter is gone when the timer fires. The name
  // is looked up only at that moment.
  return MakeTimer(Owner(component), seconds, false, [target, method = std::move(method)] {
    if (!TypeRegistry::Instance().InvokeMethod(*target, method))
      Log::Error(fmt::format("Delayed call of unknown method {}.{} on '{}'", target->TypeName(), method,
                             target->GetGameObject().Path()));
  });
}

TweenSequence Sequence(Owner owner) {
  TweenSystem& system = SystemOf(owner);
  TweenState& s = system.Create(std::move(owner));
  s.kind = TweenKind::Sequence;
  return TweenSequence(system, s.id);
}

// Looks in the current world only, and does nothing when there is no current world or it has no
// tween system.
void Kill(TweenId id) {
  if (World* world = World::CurrentOrNull())
    if (TweenSystem* system = world->FindSystem<TweenSystem>()) system->Kill(id);
}

// ---------------------------------------------------------------- handles

detail::TweenSystemLink::TweenSystemLink(TweenSystem& system) : system_(&system), world_(system.GetWorld().Serial()) {}

bool Tween::IsActive() const { return system_ && system_->IsActive(id_); }

Tween& Tween::SetEase(Ease ease) {
  // The link is tested before Find() because it yields a null pointer once its world is gone. The
  // other setters do the same.
  if (TweenState* s = system_ ? system_->Find(id_) : nullptr) s->ease = ease;
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  if (TweenState* s = system_ ? system_->Find(id_) : nullptr) {
    // Stores -1 for any negative count and at least 1 otherwise: -5 becomes -1, 0 becomes 1 and 3
    // stays 3.
    s->loops = count < 0 ? -1 : count == 0 ? 1 : count;
    s->loopType = type;
  }
  return *this;
}

Tween& Tween::SetUpdate(bool independentOfTimeScale) {
  if (TweenState* s = system_ ? system_->Find(id_) : nullptr) s->realTime = independentOfTimeScale;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (TweenState* s = system_ ? system_->Find(id_) : nullptr) s->onComplete = std::move(callback);
  return *this;
}

void Tween::Kill() {
  if (system_) system_->Kill(id_);
}

bool TweenSequence::IsActive() const { return system_ && system_->IsActive(id_); }

TweenSequence& TweenSequence::Append(const Tween& tween) {
  TweenState* s = system_ ? system_->Find(id_) : nullptr;
  // An ended sequence returns before the checks, so appending to it ignores even an unsuitable
  // tween.
  if (!s) return *this;
  // An empty tween handle passes this check and is then ignored below, as it has no record to
  // find.
  ENGINE_CHECK(tween.system_ == system_ || !tween.system_, "a sequence can only take tweens of its own world");
  TweenState* child = tween.system_ ? system_->Find(tween.id_) : nullptr;
  if (!child) return *this;
  // This also stops a sequence from being appended to itself.
  ENGINE_CHECK(child->kind != TweenKind::Sequence, "a sequence cannot be appended to a sequence");
  ENGINE_CHECK(child->sequence == 0, "this tween already belongs to a sequence");
  // Marks the tween as taken; 0 means free, which works because no valid id is 0. All checks come
  // first, so a failed one leaves both records unchanged.
  child->sequence = id_;
  SequenceItem item;
  item.kind = SequenceItem::Kind::Tween;
  // The item keeps the id rather than a pointer, so a tween that ends early can be found missing
  // and skipped.
  item.tween = child->id;
  s->items.push_back(std::move(item));
  return *this;
}

TweenSequence& TweenSequence::AppendInterval(double seconds) {
  if (TweenState* s = system_ ? system_->Find(id_) : nullptr) {
    SequenceItem item;
    item.kind = SequenceItem::Kind::Interval;
    // The wait exists only as an item in the list and needs no tween record of its own.
    item.seconds = seconds;
    s->items.push_back(std::move(item));
  }
  return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) {
  if (TweenState* s = system_ ? system_->Find(id_) : nullptr) {
    SequenceItem item;
    item.kind = SequenceItem::Kind::Callback;
    item.callback = std::move(callback);
    s->items.push_back(std::move(item));
  }
  return *this;
}

TweenSequence& TweenSequence::SetUpdate(bool independentOfTimeScale) {
  // Changes the sequence's own record only; the appended tweens keep their own setting.
  if (TweenState* s = system_ ? system_->Find(id_) : nullptr) s->realTime = independentOfTimeScale;
  return *this;
}

TweenSequence& TweenSequence::OnComplete(std::function<void()> callback) {
  // Belongs to the sequence's record, not to its item list, so items appended afterwards still run
  // before it.
  if (TweenState* s = system_ ? system_->Find(id_) : nullptr) s->onComplete = std::move(callback);
  return *this;
}

void TweenSequence::Kill() {
  if (system_) system_->Kill(id_);
}

}  // namespace engine::tween
