/*
 * Works out the push that frees a sphere from a box, sphere or capsule collider. SpherePushOut
 * picks the routine by the collider's type; spheres and capsules both reduce to a core point with
 * a radius, while boxes are solved in their own axes. Results are world-space offsets, and nothing
 * is moved here.
 */
#include "engine/controller/BodyCollision_internal.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine::detail {
namespace {

constexpr float kEpsilon = 1e-6f;

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }
float MaxAbs(const glm::vec3& v) { return std::max(std::fabs(v.x), MaxAbs(v.y, v.z)); }

// The push that takes a sphere off a rounded shape: a point (sphere) or a segment
// (capsule) `core` thickened by `coreRadius`.
std::optional<glm::vec3> PushOffRounded(const glm::vec3& core, float coreRadius, const glm::vec3& center, float radius) {
  const glm::vec3 away = center - core;
  const float distance = glm::length(away);
  // Radii 0.5 and 0.3 at distance 0.6 overlap by 0.2, the length of the push; shapes that just
  // touch give 0 and no push.
  const float overlap = coreRadius + radius - distance;
  if (overlap <= 0.0f) return std::nullopt;
  // Centres on top of each other: any way out will do; take the horizontal X axis.
  const glm::vec3 direction = distance > kEpsilon ? away / distance : glm::vec3(1.0f, 0.0f, 0.0f);
  return direction * overlap;
}

std::optional<glm::vec3> PushOffBox(const BoxCollider& box, const glm::vec3& center, float radius) {
  const Transform& t = box.GetTransform();
  const glm::quat rotation = t.GetRotation();
  const glm::vec3 boxCenter = t.TransformPoint(box.center);
  // Scale is folded into the half extents, so local distances stay in world units. The absolute
  // value keeps a mirrored scale from turning the clamp range below upside down.
  const glm::vec3 half = glm::abs(box.size * t.GetLossyScale()) * 0.5f;
  // The sphere's centre in the box's own axes (unscaled), relative to its centre.
  const glm::vec3 local = glm::inverse(rotation) * (center - boxCenter);
  const glm::vec3 clamped = glm::clamp(local, -half, half);
  const glm::vec3 outside = local - clamped;
  const float distance = glm::length(outside);
  // Clamping leaves a centre inside the box unchanged, so a distance near 0 means inside or on the
  // surface, where there is no direction to normalise.
  if (distance > kEpsilon) {
    if (distance >= radius) return std::nullopt;
    return rotation * (outside / distance * (radius - distance));
  }
  // Inside: leave through the nearest face.
  int axis = 0;
  float depth = half.x - std::fabs(local.x);
  for (int i = 1; i < 3; ++i) {
    const float d = half[i] - std::fabs(local[i]);
    if (d < depth) {
      depth = d;
      axis = i;
    }
  }
  glm::vec3 normal(0.0f);
  normal[axis] = local[axis] < 0.0f ? -1.0f : 1.0f;
  // With half extents of 1, a centre at x = 0.7 and radius 0.3, the depth is 0.3 and the push 0.6,
  // which puts the centre at 1.3, just touching the face.
  return rotation * (normal * (depth + radius));
}

std::optional<glm::vec3> PushOffCapsule(const CapsuleCollider& capsule, const glm::vec3& center, float radius) {
  const Transform& t = capsule.GetTransform();
  const glm::vec3 scale = t.GetLossyScale();
  // The axis indexes the vectors below, so values outside 0 to 2 are brought into range.
  const int axis = std::clamp(capsule.direction, 0, 2);
  const float axisScale = std::fabs(scale[axis]);
  // The larger of the two side scales is used, which keeps the cross-section round under uneven
  // scaling.
  const float sideScale = MaxAbs(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  const float capRadius = capsule.radius * sideScale;
  // Height includes the caps: height 2 and radius 0.5 leave a half segment of 0.5. A height below
  // twice the radius gives 0, and the capsule acts as a sphere.
  const float halfSegment = std::max(0.0f, capsule.height * 0.5f * axisScale - capRadius);
  glm::vec3 localAxis(0.0f);
  localAxis[axis] = 1.0f;
  const glm::vec3 direction = t.GetRotation() * localAxis;
  const glm::vec3 middle = t.TransformPoint(capsule.center);
  // The nearest point on the segment becomes the core, so beyond either end the cap's centre is
  // used.
  const float along = std::clamp(glm::dot(center - middle, direction), -halfSegment, halfSegment);
  return PushOffRounded(middle + direction * along, capRadius, center, radius);
}

}  // namespace

std::optional<glm::vec3> SpherePushOut(const Collider& collider, const glm::vec3& center, float radius) {
  if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) return PushOffBox(*box, center, radius);
  if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
    const Transform& t = sphere->GetTransform();
    // A sphere stays round under uneven scale by taking its largest component.
    return PushOffRounded(t.TransformPoint(sphere->center), sphere->radius * MaxAbs(t.GetLossyScale()), center, radius);
  }
  if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) return PushOffCapsule(*capsule, center, radius);
  return std::nullopt;
}

}  // namespace engine::detail
