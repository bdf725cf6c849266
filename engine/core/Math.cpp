/*
 * Converts Euler degrees to quaternions and back, wraps angles, builds look rotations and compares
 * values within a tolerance, all without state, with EulerToQuat and QuatToEuler bound to the same
 * Y * X * Z order so that a round trip keeps the rotation.
 */
#include "engine/core/Math.h"

#include <cmath>

namespace engine {

glm::quat EulerToQuat(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, kRight);
  const glm::quat qy = glm::angleAxis(r.y, kUp);
  const glm::quat qz = glm::angleAxis(r.z, kForward);
  return glm::normalize(qy * qx * qz);
}

float WrapAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  // fmod keeps the sign of its input, so -90 is still -90 here and becomes 270.
  if (a < 0.0f) a += 360.0f;
  // A tiny negative such as -1e-9 rounds to exactly 360 in the addition above; this brings it back
  // to 0.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

float WrapAngleSigned(float degrees) {
  float a = WrapAngle(degrees);
  if (a > 180.0f) a -= 360.0f;
  return a;
}

glm::vec3 QuatToEuler(const glm::quat& in) {
  const glm::quat q = glm::normalize(in);
  const float sinX = 2.0f * (q.w * q.x - q.y * q.z);
  float x, y, z;
  if (std::abs(sinX) < 0.99999f) {
    x = std::asin(sinX);
    y = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    z = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
  } else {
    // With x at 90 or -90 degrees, Y and Z turn about the same axis, so z is fixed at 0 and y
    // takes the whole remaining turn.
    x = std::copysign(glm::half_pi<float>(), sinX);
    y = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    z = 0.0f;
  }
  return {WrapAngle(glm::degrees(x)), WrapAngle(glm::degrees(y)), WrapAngle(glm::degrees(z))};
}

glm::quat LookRotation(const glm::vec3& direction, const glm::vec3& up) {
  if (glm::dot(direction, direction) < 1e-12f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 f = glm::normalize(direction);
  // The operand order sets the handedness: up +Y and f +Z give r +X.
  glm::vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) {
    // Looking straight along the up hint: any right axis perpendicular to it will do.
    r = glm::cross(std::abs(f.x) < 0.9f ? kRight : kForward, f);
  }
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

bool NearlyEqual(const glm::vec3& a, const glm::vec3& b, float epsilon) {
  return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(epsilon)));
}

bool SameRotation(const glm::quat& a, const glm::quat& b, float epsilon) {
  return std::abs(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) - 1.0f) <= epsilon;
}

}  // namespace engine
