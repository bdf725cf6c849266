/*
 * Builds the flat tree the queries walk by halving the colliders' bounds recursively. Build takes
 * the items over and starts BuildRange on the whole range. Each call appends its own node, then
 * the subtree of its first half, then that of its second, reordering items_ so that a leaf's items
 * end up contiguous.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/QueryTree_internal.h"

namespace engine::detail {
namespace {

glm::vec3 Centre(const QueryTree::Item& item) {
  const glm::vec3 c = (item.min + item.max) * 0.5f;
  // Bounds of a collider placed at a non-finite pose still sort (they touch nothing).
  return {std::isfinite(c.x) ? c.x : 0.0f, std::isfinite(c.y) ? c.y : 0.0f, std::isfinite(c.z) ? c.z : 0.0f};
}

}  // namespace

void QueryTree::Build(std::vector<Item>& items) {
  items_.swap(items);
  items.clear();
  nodes_.clear();
  if (items_.empty()) return;
  // An estimate, not a limit: 20 items reserve 12 nodes but split into 15.
  nodes_.reserve(2 * (items_.size() / kLeafSize + 1));
  BuildRange(0, static_cast<std::uint32_t>(items_.size()), 0);
}

void QueryTree::BuildRange(std::uint32_t begin, std::uint32_t end, int depth) {
  // Kept as an index because the recursion appends to nodes_, which may move its storage.
  const auto index = static_cast<std::uint32_t>(nodes_.size());
  nodes_.emplace_back();
  glm::vec3 min(std::numeric_limits<float>::max());
  glm::vec3 max(-std::numeric_limits<float>::max());
  // The split axis comes from the spread of centres, so one huge box does not decide it.
  glm::vec3 cMin(std::numeric_limits<float>::max());
  glm::vec3 cMax(-std::numeric_limits<float>::max());
  for (std::uint32_t i = begin; i < end; ++i) {
    min = glm::min(min, items_[i].min);
    max = glm::max(max, items_[i].max);
    const glm::vec3 c = Centre(items_[i]);
    cMin = glm::min(cMin, c);
    cMax = glm::max(cMax, c);
  }
  nodes_[index].min = min;
  nodes_[index].max = max;
  // Median splits keep the depth at log2 of the count, well within the walks' stacks.
  if (end - begin <= kLeafSize || depth >= 40) {
    nodes_[index].first = begin;
    nodes_[index].count = end - begin;
    return;
  }
  const glm::vec3 extent = cMax - cMin;
  const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : extent.y >= extent.z ? 1 : 2;
  const std::uint32_t mid = begin + (end - begin) / 2;
  // Splits by count, so equal centres still divide: 5 items give 2 and 3.
  std::nth_element(items_.begin() + begin, items_.begin() + mid, items_.begin() + end,
                   [axis](const Item& a, const Item& b) { return Centre(a)[axis] < Centre(b)[axis]; });
  BuildRange(begin, mid, depth + 1);
  const auto second = static_cast<std::uint32_t>(nodes_.size());
  BuildRange(mid, end, depth + 1);
  nodes_[index].first = second;
  // Zero marks an inner node; leaves always hold at least one item.
  nodes_[index].count = 0;
}

}  // namespace engine::detail
