#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// Axes: +X right, +Y up, +Z forward. Euler angles are in degrees and apply Z, then X,
// then Y (rotation = Y * X * Z), the convention scene files and tweens use.
inline constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};

glm::quat EulerToQuat(const glm::vec3& degrees);
// Angles normalised to [0, 360).
glm::vec3 QuatToEuler(const glm::quat& q);
// Wraps an angle in degrees to [0, 360).
float WrapAngle(float degrees);
// Wraps an angle in degrees to (-180, 180].
float WrapAngleSigned(float degrees);
// A rotation whose forward axis points along `direction`, with `up` as the up hint.
// Returns identity for a zero direction.
glm::quat LookRotation(const glm::vec3& direction, const glm::vec3& up = kUp);
bool NearlyEqual(const glm::vec3& a, const glm::vec3& b, float epsilon = 1e-4f);
// True when both rotations turn vectors the same way (q and -q are the same rotation).
bool SameRotation(const glm::quat& a, const glm::quat& b, float epsilon = 1e-4f);

}  // namespace engine
