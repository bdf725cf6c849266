#pragma once

// Whether a transform's world placement may have changed since a collider was last placed,
// without computing its world matrix.
//
// The physics world asks this of every collider at each sync. The transform itself does not
// (yet) say when its world placement last changed, so a tracker keeps a copy of the local
// pose and the parent of every transform up the collider's chain and compares them: a walk
// up the chain reading each transform's own fields, far cheaper than composing the world
// matrix. A chain deeper than kMaxDepth is not copied; for it the answer is always "maybe"
// and the caller compares the world matrix instead.
//
// Once transforms carry a world-placement version (bumped on any change of their local pose,
// their parent, or any ancestor's), Changed() becomes a comparison of that version with the
// one stored at Remember(), and the copies go.

#include <array>
#include <cstdint>
#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"

namespace engine::detail {

class PlacementTracker {
 public:
  static constexpr int kMaxDepth = 8;

  // True unless the whole chain (local poses and parents) is as at the last Remember().
  // Poses compare bit for bit: a NaN that stays is no change, -0 for 0 is one (and then
  // the caller's matrix comparison finds nothing moved).
  bool Changed(const Transform& t) const {
    if (depth_ == 0) return true;
    const Transform* at = &t;
    for (int i = 0; i < depth_; ++i, at = at->GetParent()) {
      const Link& link = links_[static_cast<std::size_t>(i)];
      if (at != link.transform || !SamePose(*at, link)) return true;
    }
    return at != nullptr;  // the chain grew a root above the copied one
  }

  // Copies the chain as it is now.
  void Remember(const Transform& t) {
    depth_ = 0;
    for (const Transform* at = &t; at; at = at->GetParent()) {
      if (depth_ == kMaxDepth) {
        depth_ = 0;  // too deep to copy: always compare matrices
        return;
      }
      Link& link = links_[static_cast<std::size_t>(depth_++)];
      link.transform = at;
      link.position = at->GetLocalPosition();
      link.rotation = at->GetLocalRotation();
      link.scale = at->GetLocalScale();
    }
  }

 private:
  // A transform's local pose as the tracker keeps it: the same three fields in the same
  // order as the transform holds them, so that one comparison of their bytes covers all.
  struct Link {
    const Transform* transform = nullptr;  // only compared, never followed
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
  };
  static constexpr std::size_t kPoseBytes = sizeof(glm::vec3) + sizeof(glm::quat) + sizeof(glm::vec3);

  // Whether the transform keeps position, rotation and scale side by side (it does today;
  // checked, not assumed).
  static bool PackedLike(const Transform& t, const Link& link) {
    const auto* p = reinterpret_cast<const char*>(&t.GetLocalPosition());
    const auto* lp = reinterpret_cast<const char*>(&link.position);
    return reinterpret_cast<const char*>(&t.GetLocalRotation()) - p == reinterpret_cast<const char*>(&link.rotation) - lp &&
           reinterpret_cast<const char*>(&t.GetLocalScale()) - p == reinterpret_cast<const char*>(&link.scale) - lp &&
           reinterpret_cast<const char*>(&link.scale) - lp + sizeof(glm::vec3) == kPoseBytes;
  }

  static bool SamePose(const Transform& t, const Link& link) {
    static const bool packed = PackedLike(t, link);
    if (packed) return std::memcmp(&t.GetLocalPosition(), &link.position, kPoseBytes) == 0;
    return std::memcmp(&t.GetLocalPosition(), &link.position, sizeof(glm::vec3)) == 0 &&
           std::memcmp(&t.GetLocalRotation(), &link.rotation, sizeof(glm::quat)) == 0 &&
           std::memcmp(&t.GetLocalScale(), &link.scale, sizeof(glm::vec3)) == 0;
  }

  std::array<Link, kMaxDepth> links_{};
  int depth_ = 0;
};

}  // namespace engine::detail
