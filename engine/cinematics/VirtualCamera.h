#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

// A camera pose the scene camera can follow: the pose is this object's world position and
// rotation. It is live while its object is active in the hierarchy and the component is
// enabled. Camera brains follow the live one of highest priority; among equal priorities
// the one that went live most recently wins.
class VirtualCamera : public Component {
 public:
  int priority = 10;

  bool IsLive() const { return IsActiveAndEnabled(); }
  // Grows each time a virtual camera of the world goes live; 0 before this one ever did.
  std::uint64_t ActivationStamp() const { return activationStamp_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::uint64_t activationStamp_ = 0;
};

}  // namespace engine
