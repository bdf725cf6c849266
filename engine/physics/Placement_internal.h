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

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"

namespace engine::detail {

class PlacementTracker {
 public:
  static constexpr int kMaxDepth = 8;

  // True unless the whole chain (local poses and parents) is as at the last Remember().
  bool Changed(const Transform& t) const {
    if (depth_ == 0) return true;
    const Transform* at = &t;
    for (int i = 0; i < depth_; ++i, at = at->GetParent()) {
      const Link& link = links_[static_cast<std::size_t>(i)];
      if (at != link.transform || at->GetLocalPosition() != link.position || at->GetLocalRotation() != link.rotation ||
          at->GetLocalScale() != link.scale)
        return true;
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
      links_[static_cast<std::size_t>(depth_++)] = {at, at->GetLocalPosition(), at->GetLocalRotation(), at->GetLocalScale()};
    }
  }

 private:
  struct Link {
    const Transform* transform = nullptr;  // only compared, never followed
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
  };
  std::array<Link, kMaxDepth> links_{};
  int depth_ = 0;
};

}  // namespace engine::detail
