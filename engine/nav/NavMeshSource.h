#pragma once

#include "engine/core/Component.h"

namespace engine {

// Markers that say what a scene's navigation meshes are built from (see NavMeshSystem).
// Each takes the solid volume of every non-trigger BoxCollider on its own object (switched
// on or not: the box is the object's shape), in the object's pose and lossy scale, when the
// mesh of its area is built. A marker that is switched off counts as absent; an object with
// both markers is walkable. Other colliders (doors, pick-ups, characters) never shape the
// mesh.

// Floors, stairs and ramps: the upward faces of the boxes, up to the agents' slope limit,
// are walkable; agents step between them within the climb height. Waking (its object is
// active in the hierarchy for the first time), it makes sure the world's NavMeshSystem
// exists and tells it that its area can be walked now, so the area's mesh is built (and an
// area without walkable surface reported) even before any agent wakes.
class NavWalkable final : public Component {
 public:
  void Awake() override;
};

// Walls and furniture: the boxes block agents. Top faces within the climb height of a
// walkable surface (kerbs, a low step) can still be walked over.
class NavObstacle final : public Component {};

}  // namespace engine
