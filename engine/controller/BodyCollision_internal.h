#pragma once

#include <optional>

#include <glm/glm.hpp>

namespace engine {
class Collider;
}

namespace engine::detail {

// How far, and which way, a sphere at `center` of `radius` (world space) must move to stop
// overlapping `collider`: nullopt when they do not overlap or the collider has no shape
// this knows (box, sphere, capsule). A sphere whose centre is inside a box leaves through
// the nearest face.
std::optional<glm::vec3> SpherePushOut(const Collider& collider, const glm::vec3& center, float radius);

}  // namespace engine::detail
