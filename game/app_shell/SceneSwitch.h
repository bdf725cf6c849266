#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

// Loads a scene by name one second after its button is pressed, without the loading
// screen.
class SceneSwitch : public engine::Component {
 public:
  engine::Ref<engine::GameObject> loadingPanel;
  std::string sceneToLoad;

  void OnButtonClick();

 private:
  engine::Routine LoadAfterDelay();
};
