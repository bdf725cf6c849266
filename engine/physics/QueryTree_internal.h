#pragma once

// The tree the physics queries walk: a bounding volume hierarchy over the colliders that
// stood still since it was built, stored as two flat arrays (nodes in depth-first order,
// items in leaf order), so that a query touches few cache lines. Colliders that moved or
// joined since then are kept aside by PhysicsWorld and tested one by one; it rebuilds the
// tree when they grow many. Bullet's own tree still drives the trigger pairs.

#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace engine::detail {

struct ColliderEntry;

class QueryTree {
 public:
  struct Item {
    glm::vec3 min;
    ColliderEntry* entry;
    glm::vec3 max;
  };

  // Builds over `items`, taking them over (reordered); `items` is left empty with the
  // tree's previous storage, so that rebuilding with one reused vector allocates nothing.
  void Build(std::vector<Item>& items);
  void Clear() {
    nodes_.clear();
    items_.clear();
  }
  std::size_t Size() const { return items_.size(); }

  // Calls visit(entry) for every item whose bounds come within `reach` of `center`. Nodes
  // are tested against the sphere's box (cheaper, and as selective in a walk), items
  // against the sphere itself, so fewer of them reach the caller's exact test.
  template <class Visit>
  void OverlapSphere(const glm::vec3& center, float reach, Visit&& visit) const {
    if (nodes_.empty()) return;
    const glm::vec3 min = center - reach;
    const glm::vec3 max = center + reach;
    if (!Touches(nodes_[0].min, nodes_[0].max, min, max)) return;
    std::uint32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const std::uint32_t index = stack[--top];
      const Node& n = nodes_[index];
      if (n.count > 0) {
        for (std::uint32_t i = n.first; i < n.first + n.count; ++i)
          if (WithinReach(items_[i].min, items_[i].max, center, reach)) visit(items_[i].entry);
        continue;
      }
      const Node& a = nodes_[index + 1];
      const Node& b = nodes_[n.first];
      if (Touches(b.min, b.max, min, max)) stack[top++] = n.first;
      if (Touches(a.min, a.max, min, max)) stack[top++] = index + 1;
    }
  }

  // Whether the box [min, max] comes within `reach` of `point`: its squared distance, with
  // a relative margin for float rounding, so a box is never found farther than it is.
  static bool WithinReach(const glm::vec3& min, const glm::vec3& max, const glm::vec3& point, float reach) {
    const glm::vec3 d = glm::max(glm::max(min - point, point - max), glm::vec3(0.0f));
    return d.x * d.x + d.y * d.y + d.z * d.z <= reach * reach * (1.0f + 1e-4f);
  }

  // Calls visit(entry) for every item whose bounds the ray (origin, 1 / direction per
  // axis) enters no farther than `bound`, nearer nodes first; `visit` may lower `bound`
  // as it finds hits. The slab test keeps a small margin, so float rounding never drops an
  // item that a test of every collider would find.
  template <class Visit>
  void Ray(const glm::vec3& origin, const glm::vec3& inverse, const float& bound, Visit&& visit) const {
    if (nodes_.empty()) return;
    std::uint32_t stack[64];
    int top = 0;
    float t = 0.0f;
    if (!Enters(nodes_[0].min, nodes_[0].max, origin, inverse, bound, t)) return;
    stack[top++] = 0;
    while (top > 0) {
      const std::uint32_t index = stack[--top];
      const Node& n = nodes_[index];
      if (!Enters(n.min, n.max, origin, inverse, bound, t)) continue;
      if (n.count > 0) {
        for (std::uint32_t i = n.first; i < n.first + n.count; ++i)
          if (Enters(items_[i].min, items_[i].max, origin, inverse, bound, t)) visit(items_[i].entry);
        continue;
      }
      const std::uint32_t a = index + 1;
      const std::uint32_t b = n.first;
      float ta = 0.0f;
      float tb = 0.0f;
      const bool hitA = Enters(nodes_[a].min, nodes_[a].max, origin, inverse, bound, ta);
      const bool hitB = Enters(nodes_[b].min, nodes_[b].max, origin, inverse, bound, tb);
      if (hitA && hitB) {
        // The nearer child goes on top.
        stack[top++] = ta <= tb ? b : a;
        stack[top++] = ta <= tb ? a : b;
      } else if (hitA) {
        stack[top++] = a;
      } else if (hitB) {
        stack[top++] = b;
      }
    }
  }

  static bool Touches(const glm::vec3& aMin, const glm::vec3& aMax, const glm::vec3& bMin, const glm::vec3& bMax) {
    // One branch for the six comparisons: a walk's boxes pass or fail them in no order a
    // predictor can learn.
    return (aMin.x <= bMax.x) & (aMax.x >= bMin.x) & (aMin.y <= bMax.y) & (aMax.y >= bMin.y) & (aMin.z <= bMax.z) &
           (aMax.z >= bMin.z);
  }

  static bool Enters(const glm::vec3& min, const glm::vec3& max, const glm::vec3& origin, const glm::vec3& inverse, float bound,
                     float& t) {
    float t0 = 0.0f;
    float t1 = bound;
    for (int i = 0; i < 3; ++i) {
      float a = (min[i] - origin[i]) * inverse[i];
      float b = (max[i] - origin[i]) * inverse[i];
      if (a > b) std::swap(a, b);
      if (a > t0) t0 = a;
      if (b < t1) t1 = b;
    }
    t = t0;
    // NaN (an origin on a slab of a zero direction axis) counts as entering.
    return !(t0 > t1 * (1.0f + 1e-5f) + 1e-5f);
  }

 private:
  // An inner node's first child follows it; `first` is its second child. A leaf holds
  // items [first, first + count).
  struct Node {
    glm::vec3 min;
    std::uint32_t first = 0;
    glm::vec3 max;
    std::uint32_t count = 0;
  };
  static constexpr std::uint32_t kLeafSize = 4;

  void BuildRange(std::uint32_t begin, std::uint32_t end, int depth);

  std::vector<Node> nodes_;
  std::vector<Item> items_;
};

}  // namespace engine::detail
