#pragma once

// Exact shape tests behind the physics queries and trigger volumes. Bullet's broadphase
// picks the candidates; these decide. They are exact (closed-form, or a converging search
// for capsule against box), so a query and a trigger agree on what touches.

#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::detail {

enum class ShapeKind { Box, Sphere, Capsule };

// A collider's shape in its object's local space, before the object's pose and scale.
struct LocalShape {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};  // box: full edge lengths
  float radius = 0.5f;   // sphere, capsule
  float height = 2.0f;   // capsule: end to end, caps included
  int axis = 1;          // capsule: local axis 0 = X, 1 = Y, 2 = Z
  bool operator==(const LocalShape&) const = default;
};

// A shape placed in the world.
struct WorldShape {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 center{0.0f};           // box and sphere centre, capsule mid-point
  glm::quat rotation{1, 0, 0, 0};  // box and capsule orientation
  glm::vec3 halfExtents{0.0f};     // box
  float radius = 0.0f;             // sphere, capsule
  float halfSegment = 0.0f;        // capsule: half the distance between the caps' centres
  glm::vec3 segmentA{0.0f};        // capsule: centres of the two caps
  glm::vec3 segmentB{0.0f};
};

// Places a local shape with its object's pose. Scale follows the usual rules: a box scales
// per axis, a sphere by the largest axis, a capsule's length by its axis and its radius
// by the larger of the two others. Negative scales count by their size.
WorldShape PlaceShape(const LocalShape& local, const glm::mat4& localToWorld, const glm::quat& worldRotation,
                      const glm::vec3& lossyScale);

// The exact axis-aligned bounds.
void ShapeBounds(const WorldShape& shape, glm::vec3& min, glm::vec3& max);

// Contact within this distance counts as touching (float rounding of poses and sizes).
float TouchSlop(float size);

struct RayShapeHit {
  float distance = 0.0f;
  glm::vec3 normal{0.0f};
};

// Where the ray (origin, unit direction) first enters the shape within [0, maxDistance].
// Nothing when it misses or when the origin is inside the shape; an origin on the surface
// hits at distance 0 when the ray goes in.
std::optional<RayShapeHit> RayShape(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                    const WorldShape& shape);

// Whether a sphere touches the shape; contact at exactly the radius counts.
bool SphereTouches(const glm::vec3& center, float radius, const WorldShape& shape);

// Whether two shapes touch or overlap; contact counts.
bool ShapesTouch(const WorldShape& a, const WorldShape& b);

// Squared distances used by the tests above.
float PointSegmentDistanceSq(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b);
float SegmentSegmentDistanceSq(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0, const glm::vec3& q1);
// Segment against an oriented box (centre, rotation, half extents).
float SegmentBoxDistanceSq(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& center, const glm::quat& rotation,
                           const glm::vec3& halfExtents);

}  // namespace engine::detail
