#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

// Chooses which level root of the gameplay scene is shown.
class LevelManager : public engine::Component {
 public:
  // Entry n holds everything of level n; the roots are inactive as loaded.
  std::vector<engine::Ref<engine::GameObject>> currentLevelObject;
  // A test switch of the scene: when set, level 1 always plays.
  bool isTest = false;

  // Hides every root, shows the chosen one and records it as ReferenceManager::CurrentLevel.
  // A saved index that names no root (an edited save file) plays level 0 with a warning,
  // and the in-memory saved index becomes 0 too.
  void Init();
};
