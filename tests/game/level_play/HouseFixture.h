#pragma once

// A level built in code for the countdown and the parents' AI: the shared gameplay scene
// (registry, canvas, banner, countdown, objective panel, Caught panel, both inventories,
// level controller) and, under one root, a floor with a navigation mesh, the boy, the mother
// and the father with their spots, the key and the dog.
//
// Everything sleeps until Wake(), which wakes it all together, so that the fields are set
// before any component wakes. The level controller's object stays inactive: its methods are
// called directly and its own intro does not run.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/cinematics/Outline.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Text.h"
#include "game/level_play/BoyCaughtEventListener.h"
#include "game/level_play/DadAi.h"
#include "game/level_play/GamePlayCanvasManager.h"
#include "game/level_play/InstructionPanelEventListener.h"
#include "game/level_play/Inventory.h"
#include "game/level_play/LevelScripts.h"
#include "game/level_play/MomAi.h"
#include "game/level_play/ObjectivePanel.h"
#include "game/level_play/Pickables.h"
#include "game/level_play/PlayDogSound.h"
#include "game/level_play/ReferenceManager.h"
#include "game/level_play/Timer.h"
#include "support/TestWorld.h"
#include "support/game/GameplayScene.h"

namespace house_test {

inline std::vector<engine::AnimatorParameter> Bools(std::initializer_list<const char*> names) {
  std::vector<engine::AnimatorParameter> out;
  for (const char* n : names) out.push_back({n, engine::AnimatorParameterKind::Bool, false});
  return out;
}

struct House {
  testing_support::TestWorld w;
  testing_support::GameplayScene scene{*w, SceneOptions()};
  engine::GameObject& root = MakeRoot();

  static testing_support::GameplayOptions SceneOptions() {
    testing_support::GameplayOptions options;
    options.players = 0;
    options.saveService = false;
    options.soundService = false;
    options.asleep = true;
    return options;
  }

  engine::GameObject& MakeRoot() {
    engine::GameObject& o = w->CreateObject("House");
    o.SetActive(false);
    return o;
  }

  engine::GameObject& Make(const std::string& name, glm::vec3 position = glm::vec3(0.0f), bool active = true,
                           engine::GameObject* parent = nullptr) {
    engine::GameObject& o = w->CreateObject(name, parent ? &parent->GetTransform() : &root.GetTransform());
    o.GetTransform().SetPosition(position);
    o.SetActive(active);
    return o;
  }

  // The registry and what it holds (the shared scene's).
  ReferenceManager& registry = *scene.registry;
  GamePlayCanvasManager& canvas = *scene.canvas;
  InstructionPanelEventListener& banner = *scene.banner;
  engine::Animator& bannerAnimator = *scene.bannerAnimator;
  engine::GameObject& timerPanel = *scene.timerPanel;
  engine::GameObject& timerObject = scene.timer->GetGameObject();
  Timer& timer = *scene.timer;
  engine::Text& timerText = *scene.timerText;
  engine::RichText& dialogueText = *scene.dialogueText;
  ObjectivePanel& objectivePanel = *scene.objectivePanel;
  BoyCaughtEventListener& caught = *scene.caught;
  engine::RichText& caughtText = *scene.caughtText;
  engine::GameObject& inventoryObject = scene.inventory->GetGameObject();
  Inventory& pickableManager = *scene.inventory;
  engine::GameObject& inventoryBarObject = scene.inventoryFrame->GetGameObject();
  Inventory& inventoryBar = *scene.inventoryFrame;
  std::vector<engine::GameObject*>& panels = scene.panels;

  // The level's objects.
  engine::GameObject& levelObject = *scene.levelRoot;
  LevelScripts& level = *scene.level;
  engine::GameObject& carCheckPoint = Make("CarCheckPoint", {}, false);
  engine::GameObject& keyObject = Make("KeyObject", {}, false);
  engine::GameObject& portal = Make("Portal");
  engine::GameObject& keyItemObject = Make("Key", {30, 0, 30}, false);
  Pickables& keyItem = keyItemObject.AddComponent<Pickables>();
  engine::GameObject& dogObject = Make("DogSound");
  engine::AudioSource& dogSource = dogObject.AddComponent<engine::AudioSource>();
  PlayDogSound& dogSound = dogObject.AddComponent<PlayDogSound>();
  std::vector<engine::Outline*> hints;

  // The walkable floor: 40 x 40, top at y = 0.
  engine::GameObject& floor = Make("Floor", {0, -0.1f, 0});

  // The boy, far from both parents unless a test moves him.
  engine::GameObject& boyObject = Make("Boy", {0, 0, -18});
  engine::SphereCollider& boyCollider = boyObject.AddComponent<engine::SphereCollider>();

  // The mother, her TV spot ten units ahead and the point she faces while watching.
  engine::GameObject& momObject = Make("Mom", {10, 0, 0});
  engine::NavMeshAgent& momAgent = momObject.AddComponent<engine::NavMeshAgent>();
  engine::Animator& momAnimator = momObject.AddComponent<engine::Animator>();
  engine::SphereCollider& momCollider = momObject.AddComponent<engine::SphereCollider>();
  MomAi& mom = momObject.AddComponent<MomAi>();
  engine::GameObject& momTv = Make("MomTV", {10, 0, 10});
  engine::GameObject& momLookAt = Make("MomLookAt", {10, 0, 14});
  engine::GameObject& safePoint = Make("SafePoint", {0, 0, 12});

  // The father, his TV spot, the dog's spots.
  engine::GameObject& dadObject = Make("Dad", {-10, 0, 10});
  engine::NavMeshAgent& dadAgent = dadObject.AddComponent<engine::NavMeshAgent>();
  engine::Animator& dadAnimator = dadObject.AddComponent<engine::Animator>();
  engine::SphereCollider& dadCollider = dadObject.AddComponent<engine::SphereCollider>();
  DadAi& dad = dadObject.AddComponent<DadAi>();
  engine::GameObject& dadTv = Make("DadTV", {-10, 0, 10});
  engine::GameObject& dadLookAt = Make("DadLookAt", {-14, 0, 10});
  engine::GameObject& dogStart = Make("DogStart", {-10, 0, -6});
  engine::GameObject& dogSpot = Make("DogSpot", {-12, 0, -8});

  House() {
    // The countdown's own object starts switched off.
    timerObject.SetActive(false);
    registry.momAiHandler = mom.AsRef<MomAi>();

    // Timer.
    timer.keyObject = keyObject.AsRef();
    timer.portalObjects = portal.AsRef();
    timer.pickables = keyItem.AsRef<Pickables>();
    timer.dogAudioSource = dogSound.AsRef<PlayDogSound>();
    dogSource.clip = w->GetSystem<engine::AudioClipLibrary>().Register("test_bark", 1.0);
    dogSource.playOnAwake = false;
    dogSound.audioSource = dogSource.AsRef<engine::AudioSource>();

    // Level controller.
    for (int i = 0; i < 8; ++i) {
      engine::GameObject& hint = Make("Hint" + std::to_string(i), {}, true, &levelObject);
      auto& outline = hint.AddComponent<engine::Outline>();
      hints.push_back(&outline);
      level.levelHintObjects.push_back(outline.AsRef<engine::Outline>());
    }
    level.carCheckPoint = carCheckPoint.AsRef();
    level.momAi = mom.AsRef<MomAi>();
    level.dadAi = dad.AsRef<DadAi>();
    level.objectives = {"t0", "t1", "t2", "t3", "t4", "t5", "Find the gate key", "t7"};
    keyItem.itemName = "Key";

    // Floor and navigation.
    auto& floorBox = floor.AddComponent<engine::BoxCollider>();
    floorBox.size = {40.0f, 0.2f, 40.0f};
    floor.AddComponent<engine::NavWalkable>();

    boyCollider.radius = 0.3f;

    momAnimator.parameters = Bools({"Idle", "Distracted", "Alert", "WatchingTV"});
    momCollider.radius = 0.4f;
    mom.agent = momAgent.AsRef<engine::NavMeshAgent>();
    mom.animator = momAnimator.AsRef<engine::Animator>();
    mom.mycollider = momCollider.AsRef<engine::Collider>();
    mom.tvPosition = momTv.GetTransform().AsRef();
    mom.tvPositionLookAt = momLookAt.AsRef();
    mom.safePoint = safePoint.GetTransform().AsRef();
    mom.boy = boyObject.GetTransform().AsRef();

    dadAnimator.parameters = Bools({"Walk", "CatchBoy", "WatchingTV", "Idle"});
    dadCollider.radius = 0.4f;
    dadTv.GetTransform().SetRotation(engine::EulerToQuat({0, 45, 0}));
    dogStart.GetTransform().SetRotation(engine::EulerToQuat({0, 180, 0}));
    dogSpot.GetTransform().SetRotation(engine::EulerToQuat({0, -90, 0}));
    dad.agent = dadAgent.AsRef<engine::NavMeshAgent>();
    dad.animator = dadAnimator.AsRef<engine::Animator>();
    dad.myCollider = dadCollider.AsRef<engine::Collider>();
    dad.tvPosition = dadTv.GetTransform().AsRef();
    dad.tvLookAt = dadLookAt.GetTransform().AsRef();
    dad.dogStartPosition = dogStart.GetTransform().AsRef();
    dad.dogPosition = dogSpot.AsRef();
    dad.boy = boyObject.GetTransform().AsRef();
  }

  // Wakes everything, builds the navigation mesh and makes this level the running one.
  void Wake() {
    scene.Wake();
    root.SetActive(true);
    // Coarse voxels: the floor is flat and open, and the build stays quick.
    auto& nav = w->GetSystem<engine::NavMeshSystem>();
    engine::NavMeshSettings settings = nav.Settings();
    settings.cellSize = 0.25f;
    nav.SetSettings(settings);
    EXPECT_TRUE(nav.Build(floor.SceneId()));
    ReferenceManager::CurrentLevelScript = level.AsRef<LevelScripts>();
  }

  void PutBoy(glm::vec3 position) { boyObject.GetTransform().SetPosition(position); }
  glm::vec3 Position(const engine::GameObject& o) const { return o.GetTransform().GetPosition(); }
};

inline float RotationGap(const glm::quat& a, const glm::quat& b) { return 1.0f - std::abs(glm::dot(a, b)); }

}  // namespace house_test
