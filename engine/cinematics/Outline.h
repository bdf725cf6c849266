#pragma once

#include "engine/cinematics/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

// Highlights its object with an outline while the component is enabled. Without a
// renderer nothing is drawn: the enabled switch is the whole state.
class Outline : public Component {
 public:
  // The virtual camera that frames this object, for code that shows it to the player.
  Ref<VirtualCamera> myvirtualCamera;
};

}  // namespace engine
