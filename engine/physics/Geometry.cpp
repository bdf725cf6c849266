/*
 * Decides whether rays, spheres and pairs of shapes meet, working on shapes already placed in the
 * world. PlaceShape comes first: it folds pose and scale into a WorldShape, filling the fields
 * that the shape's kind needs. RayShape, SphereTouches and ShapesTouch then pick a helper by kind.
 * A capsule is treated as a segment with a radius, and a box is mostly tested in its own frame,
 * where it is axis-aligned. The touch tests widen their reach by TouchSlop; the ray tests do not.
 * No state is kept between calls.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/physics/Geometry_internal.h"

namespace engine::detail {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

glm::vec3 Axis(int i) {
  glm::vec3 a(0.0f);
  a[i] = 1.0f;
  return a;
}

float MaxComponent(const glm::vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// Solves t*t + 2*b*t + cc = 0 for the nearer root, which holds only for a unit d. From (-5, 0, 0)
// along +X at a unit sphere in the origin: b = -5, cc = 24, disc = 1, so t = 4.
std::optional<RayShapeHit> RaySphere(const glm::vec3& o, const glm::vec3& d, float maxDistance, const glm::vec3& c, float r) {
  const glm::vec3 m = o - c;
  const float b = glm::dot(m, d);
  const float cc = glm::dot(m, m) - r * r;
  if (cc < 0.0f) return std::nullopt;  // starts inside
  if (b > 0.0f) return std::nullopt;   // outside (or on the surface) and heading away
  const float disc = b * b - cc;
  if (disc < 0.0f) return std::nullopt;
  // For an origin on the surface the root is 0, and rounding may push it just below; the clamp
  // keeps the distance from going negative.
  const float t = std::max(0.0f, -b - std::sqrt(disc));
  if (t > maxDistance) return std::nullopt;
  const glm::vec3 n = o + d * t - c;
  const float len = glm::length(n);
  // A sphere of radius 0 can give a zero-length n, so the normal falls back to facing the ray
  // instead of dividing by zero.
  return RayShapeHit{t, len > 0.0f ? n / len : -d};
}

// Slab test in the box's frame: the ray is inside the box where its intervals between the three
// pairs of faces overlap. The conjugate serves as the inverse rotation, which requires a unit
// quaternion.
std::optional<RayShapeHit> RayBox(const glm::vec3& o, const glm::vec3& d, float maxDistance, const WorldShape& s) {
  const glm::quat inv = glm::conjugate(s.rotation);
  const glm::vec3 lo = inv * (o - s.center);
  const glm::vec3 ld = inv * d;
  const glm::vec3& h = s.halfExtents;
  float tNear = -kInfinity;
  float tFar = kInfinity;
  int axis = -1;
  float sign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces never crosses them: it either stays between them, and
    // the axis sets no limit, or misses the box. This also avoids dividing by zero.
    if (std::abs(ld[i]) < 1e-12f) {
      if (lo[i] < -h[i] || lo[i] > h[i]) return std::nullopt;
      continue;
    }
    // With h = 1, lo = -3 and ld = 1 this gives t1 = 2 and t2 = 4, an entry through the negative
    // face. With lo = 3 and ld = -1 the values come out as 4 and 2 and are swapped, so the entry
    // face is the positive one.
    float t1 = (-h[i] - lo[i]) / ld[i];
    float t2 = (h[i] - lo[i]) / ld[i];
    float faceSign = -1.0f;  // entering through the -h face
    if (t1 > t2) {
      std::swap(t1, t2);
      faceSign = 1.0f;
    }
    // The slab entered last is where the ray enters the box, so its axis and sign give the normal.
    // On a tie at an edge or corner the earlier axis stays.
    if (t1 > tNear) {
      tNear = t1;
      axis = i;
      sign = faceSign;
    }
    tFar = std::min(tFar, t2);
    if (tNear > tFar) return std::nullopt;
  }
  // tNear < 0: the origin is inside (or the box lies behind the ray).
  if (axis < 0 || tNear < 0.0f || tFar <= 0.0f || tNear > maxDistance) return std::nullopt;
  // The normal was found in the box's frame and is turned back into world space.
  return RayShapeHit{tNear, s.rotation * (Axis(axis) * sign)};
}

std::optional<RayShapeHit> RayCapsule(const glm::vec3& o, const glm::vec3& d, float maxDistance, const WorldShape& s) {
  const float r = s.radius;
  // The comparison is strict, so an origin exactly on the surface goes on to the tests below and
  // can hit at distance 0.
  if (PointSegmentDistanceSq(o, s.segmentA, s.segmentB) < r * r) return std::nullopt;  // starts inside
  std::optional<RayShapeHit> best;
  // The side of the cylinder between the caps' centres.
  const glm::vec3 axis = s.segmentB - s.segmentA;
  const float length = glm::length(axis);
  // A capsule whose caps share a centre has no side and no usable axis; the cap tests below cover
  // it as a sphere.
  if (length > 1e-6f) {
    const glm::vec3 n = axis / length;
    const glm::vec3 w = o - s.segmentA;
    const float dn = glm::dot(d, n);
    const float wn = glm::dot(w, n);
    // Removing the parts along the axis leaves a ray against a circle in the plane across it. Here
    // dd is not a unit vector, so its squared length a stays in the quadratic.
    const glm::vec3 dd = d - n * dn;
    const glm::vec3 ww = w - n * wn;
    const float a = glm::dot(dd, dd);
    const float b = glm::dot(dd, ww);
    const float c = glm::dot(ww, ww) - r * r;
    // A ray along the axis has a near 0 and cannot enter through the side; it is left to the caps.
    if (a > 1e-12f) {
      const float disc = b * b - a * c;
      if (disc >= 0.0f) {
        const float t = (-b - std::sqrt(disc)) / a;
        const float along = wn + t * dn;
        // The quadratic describes an endless cylinder, so the hit must also lie between the cap
        // centres. With length = 2, a hit at along = 2.3 is dropped and the cap test decides.
        if (t >= 0.0f && t <= maxDistance && along >= 0.0f && along <= length) {
          const glm::vec3 p = o + d * t;
          const glm::vec3 radial = p - (s.segmentA + n * along);
          const float len = glm::length(radial);
          best = RayShapeHit{t, len > 0.0f ? radial / len : -d};
        }
      }
    }
  }
  // The two caps (the origin is outside both, so the nearest entry of the union is the
  // nearest entry of its parts).
  for (const glm::vec3& cap : {s.segmentA, s.segmentB}) {
    if (auto hit = RaySphere(o, d, maxDistance, cap, r); hit && (!best || hit->distance < best->distance)) best = hit;
  }
  return best;
}

// Squared distance from a point to an axis-aligned box centred at the origin.
float PointAabbDistanceSq(const glm::vec3& p, const glm::vec3& h) {
  // Clamping gives the nearest point of the box, and p itself when p is inside, which makes the
  // distance 0. For p = (3, 0, 0) and h = (1, 1, 1) the result is 4.
  const glm::vec3 q = glm::clamp(p, -h, h);
  const glm::vec3 diff = p - q;
  return glm::dot(diff, diff);
}

// Whether the segment p0-p1 passes through the origin-centred box of half extents h.
bool SegmentHitsAabb(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& h) {
  const glm::vec3 d = p1 - p0;
  // The range starts as the whole segment and shrinks with each slab. Equal ends still count, so a
  // segment that just grazes a face or corner passes.
  float tMin = 0.0f;
  float tMax = 1.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (p0[i] < -h[i] || p0[i] > h[i]) return false;
      continue;
    }
    float t1 = (-h[i] - p0[i]) / d[i];
    float t2 = (h[i] - p0[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return false;
  }
  return true;
}

// Separating axis test: two boxes are apart exactly when their projections are disjoint on a face
// normal of either box or on a cross product of an edge from each.
bool BoxesTouch(const WorldShape& a, const WorldShape& b) {
  const glm::mat3 ra = glm::mat3_cast(a.rotation);
  const glm::mat3 rb = glm::mat3_cast(b.rotation);
  const glm::vec3 t = b.center - a.center;
  const float slop = TouchSlop(std::max(MaxComponent(a.halfExtents), MaxComponent(b.halfExtents)));
  auto separated = [&](const glm::vec3& axis) {
    const float lenSq = glm::dot(axis, axis);
    if (lenSq < 1e-10f) return false;  // parallel edges: covered by the face axes
    float projA = 0.0f;
    float projB = 0.0f;
    for (int i = 0; i < 3; ++i) {
      projA += a.halfExtents[i] * std::abs(glm::dot(ra[i], axis));
      projB += b.halfExtents[i] * std::abs(glm::dot(rb[i], axis));
    }
    // Cross products are not unit vectors, so both projections and the centre distance carry the
    // axis length. The slop is multiplied by the same length to keep its meaning as a distance.
    return std::abs(glm::dot(t, axis)) > projA + projB + slop * std::sqrt(lenSq);
  };
  for (int i = 0; i < 3; ++i)
    if (separated(ra[i]) || separated(rb[i])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (separated(glm::cross(ra[i], rb[j]))) return false;
  return true;
}

}  // namespace

// Grows with size because float rounding does: 2e-5 for a size of 1, 1e-3 for 99.
float TouchSlop(float size) { return 1e-5f * (1.0f + std::abs(size)); }

WorldShape PlaceShape(const LocalShape& local, const glm::mat4& localToWorld, const glm::quat& worldRotation,
                      const glm::vec3& lossyScale) {
  const glm::vec3 scale = glm::abs(lossyScale);
  WorldShape s;
  s.kind = local.kind;
  // The centre goes through the full matrix, so a negative scale mirrors its offset even though
  // the sizes below use absolute scale.
  s.center = glm::vec3(localToWorld * glm::vec4(local.center, 1.0f));
  s.rotation = worldRotation;
  switch (local.kind) {
    case ShapeKind::Box:
      s.halfExtents = glm::abs(local.size) * scale * 0.5f;
      break;
    case ShapeKind::Sphere:
      s.radius = std::abs(local.radius) * MaxComponent(scale);
      break;
    case ShapeKind::Capsule: {
      const int axis = std::clamp(local.axis, 0, 2);
      // The modulo picks the two axes other than the capsule's own: for axis 1 they are 2 and 0.
      const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      s.radius = std::abs(local.radius) * across;
      // Height 2 and radius 0.5 at scale 1 give 1 - 0.5 = 0.5. With an X scale of 3 on a Y capsule
      // the radius becomes 1.5, the difference is negative, and the clamp leaves a sphere.
      s.halfSegment = std::max(0.0f, std::abs(local.height) * scale[axis] * 0.5f - s.radius);
      const glm::vec3 dir = worldRotation * Axis(axis);
      s.segmentA = s.center - dir * s.halfSegment;
      s.segmentB = s.center + dir * s.halfSegment;
      break;
    }
  }
  return s;
}

void ShapeBounds(const WorldShape& s, glm::vec3& min, glm::vec3& max) {
  switch (s.kind) {
    case ShapeKind::Box: {
      const glm::mat3 r = glm::mat3_cast(s.rotation);
      glm::vec3 extent(0.0f);
      // Each turned box axis adds its absolute reach along the world axes. A box with half extents
      // of 1 turned 45 degrees about Z reaches about 0.707 + 0.707 = 1.414 in X and Y.
      for (int i = 0; i < 3; ++i) extent += glm::abs(r[i]) * s.halfExtents[i];
      min = s.center - extent;
      max = s.center + extent;
      return;
    }
    case ShapeKind::Sphere:
      min = s.center - glm::vec3(s.radius);
      max = s.center + glm::vec3(s.radius);
      return;
    case ShapeKind::Capsule:
      min = glm::min(s.segmentA, s.segmentB) - glm::vec3(s.radius);
      max = glm::max(s.segmentA, s.segmentB) + glm::vec3(s.radius);
      return;
  }
}

// The direction must already be unit length: the sphere and capsule tests rely on it, and the
// distances would otherwise not be in world units.
std::optional<RayShapeHit> RayShape(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                    const WorldShape& shape) {
  switch (shape.kind) {
    case ShapeKind::Box:
      return RayBox(origin, direction, maxDistance, shape);
    case ShapeKind::Sphere:
      return RaySphere(origin, direction, maxDistance, shape.center, shape.radius);
    case ShapeKind::Capsule:
      return RayCapsule(origin, direction, maxDistance, shape);
  }
  return std::nullopt;
}

bool SphereTouches(const glm::vec3& center, float radius, const WorldShape& shape) {
  float reach = radius;
  float distSq = 0.0f;
  switch (shape.kind) {
    case ShapeKind::Box:
      // Brings the sphere's centre into the box's frame, where the box is axis-aligned around the
      // origin.
      distSq = PointAabbDistanceSq(glm::conjugate(shape.rotation) * (center - shape.center), shape.halfExtents);
      break;
    case ShapeKind::Sphere: {
      const glm::vec3 diff = center - shape.center;
      distSq = glm::dot(diff, diff);
      reach += shape.radius;
      break;
    }
    case ShapeKind::Capsule:
      distSq = PointSegmentDistanceSq(center, shape.segmentA, shape.segmentB);
      reach += shape.radius;
      break;
  }
  // The slop is added once, to the summed radii, before squaring; adding it to the squared value
  // would not be a distance.
  reach += TouchSlop(reach);
  return distSq <= reach * reach;
}

// The result does not depend on argument order. Spheres go first because SphereTouches takes any
// other kind, leaving box and capsule pairs for the cases below.
bool ShapesTouch(const WorldShape& a, const WorldShape& b) {
  if (a.kind == ShapeKind::Sphere) return SphereTouches(a.center, a.radius, b);
  if (b.kind == ShapeKind::Sphere) return SphereTouches(b.center, b.radius, a);
  if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Box) return BoxesTouch(a, b);
  if (a.kind == ShapeKind::Capsule && b.kind == ShapeKind::Capsule) {
    float reach = a.radius + b.radius;
    // The segment lengths enter the slop because the rounding of the cap centres grows with them,
    // not just with the radii.
    reach += TouchSlop(reach + a.halfSegment + b.halfSegment);
    return SegmentSegmentDistanceSq(a.segmentA, a.segmentB, b.segmentA, b.segmentB) <= reach * reach;
  }
  // One capsule and one box remain, in either order.
  const WorldShape& capsule = a.kind == ShapeKind::Capsule ? a : b;
  const WorldShape& box = a.kind == ShapeKind::Capsule ? b : a;
  const float reach = capsule.radius + TouchSlop(capsule.radius + capsule.halfSegment + MaxComponent(box.halfExtents));
  return SegmentBoxDistanceSq(capsule.segmentA, capsule.segmentB, box.center, box.rotation, box.halfExtents) <= reach * reach;
}

float PointSegmentDistanceSq(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 ab = b - a;
  const float lenSq = glm::dot(ab, ab);
  // A segment of zero length, as in a capsule that is a sphere, is treated as the point a.
  float t = lenSq > 0.0f ? glm::dot(p - a, ab) / lenSq : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  const glm::vec3 diff = p - (a + ab * t);
  return glm::dot(diff, diff);
}

float SegmentSegmentDistanceSq(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0, const glm::vec3& q1) {
  // Closest points of two segments, clamping the parameters of both to [0, 1].
  const glm::vec3 d1 = p1 - p0;
  const glm::vec3 d2 = q1 - q0;
  const glm::vec3 r = p0 - q0;
  const float a = glm::dot(d1, d1);
  const float e = glm::dot(d2, d2);
  const float f = glm::dot(d2, r);
  constexpr float kEps = 1e-12f;
  float s = 0.0f;
  float t = 0.0f;
  if (a <= kEps && e <= kEps) {
    s = t = 0.0f;
  } else if (a <= kEps) {
    // The first segment is a point, so s stays 0 and the point is projected onto the second.
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kEps) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      // Parallel segments have many closest pairs, so s = 0 is taken and t follows from it; the
      // end cases below correct s when t falls outside the segment.
      s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // Once t is moved to an end, the earlier s no longer fits and is solved again for that end
      // point. For (0,0,0)-(1,0,0) against (2,1,0)-(2,3,0), t comes out as -0.5, becomes 0, s is 1
      // and the squared distance is 2.
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  const glm::vec3 diff = (p0 + d1 * s) - (q0 + d2 * t);
  return glm::dot(diff, diff);
}

float SegmentBoxDistanceSq(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& center, const glm::quat& rotation,
                           const glm::vec3& halfExtents) {
  const glm::quat inv = glm::conjugate(rotation);
  const glm::vec3 a = inv * (p0 - center);
  const glm::vec3 b = inv * (p1 - center);
  // Settles overlap exactly; the search below would only come close to 0.
  if (SegmentHitsAabb(a, b, halfExtents)) return 0.0f;
  // The distance to a convex set along a segment is convex in the segment parameter, so
  // a golden-section search finds its minimum.
  auto at = [&](float t) { return PointAabbDistanceSq(a + (b - a) * t, halfExtents); };
  // With this ratio one of the two probes, at first about 0.382 and 0.618, lands where the next
  // step needs it, so each step evaluates one new point.
  constexpr float kRatio = 0.6180339887f;
  float lo = 0.0f;
  float hi = 1.0f;
  float x1 = hi - kRatio * (hi - lo);
  float x2 = lo + kRatio * (hi - lo);
  float f1 = at(x1);
  float f2 = at(x2);
  // The range shrinks to about 0.618 of itself each step and gets below 1e-7 after some 34 steps;
  // the count bounds the loop if rounding stops the progress.
  for (int i = 0; i < 60 && hi - lo > 1e-7f; ++i) {
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kRatio * (hi - lo);
      f1 = at(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kRatio * (hi - lo);
      f2 = at(x2);
    }
  }
  // The probes only close in on an end of the segment, so both ends are tested as well for a
  // minimum that lies there.
  return std::min({f1, f2, at(0.0f), at(1.0f)});
}

}  // namespace engine::detail
