#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/cinematics/CameraBrain.h"
#include "engine/cinematics/Outline.h"
#include "engine/cinematics/PlayableDirector.h"
#include "engine/cinematics/TimelineAsset.h"
#include "engine/cinematics/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ad_mediation/KVZ_Admob.h"
#include "game/ad_mediation/KvzAdsManager.h"
#include "game/app_shell/CanvasScriptSplash.h"
#include "game/app_shell/CustomUiButton.h"
#include "game/app_shell/SaveAndLoadSystem.h"
#include "game/app_shell/SmoothLoading.h"
#include "game/app_shell/SoundManager.h"
#include "game/common/TextCase.h"
#include "game/level_play/CutSceneHandler.h"
#include "game/level_play/GamePlayCanvasManager.h"
#include "game/level_play/InstructionPanelEventListener.h"
#include "game/level_play/Inventory.h"
#include "game/level_play/LevelScripts.h"
#include "game/level_play/MomAi.h"
#include "game/level_play/ObjectivePanel.h"
#include "game/level_play/ReferenceManager.h"
#include "game/level_play/Timer.h"
#include "support/TestWorld.h"
#include "support/game/GameplayScene.h"

namespace level_flow_test {

constexpr int kPanelCount = 9;
constexpr int kObjectiveCount = 8;
// Cut scenes of the fixture run this long, so that nothing ends them by accident.
constexpr double kCutSceneSeconds = 3.0;

using testing_support::EnableCounter;

// A carried item that does nothing.
class TestItem : public engine::Component, public IInteractable {
 public:
  void Interact() override {}
  void PickUp() override {}
  void Drop() override {}
  engine::Sprite GetInteractionSprite() override { return {}; }
  engine::Sprite GetInventorySprite() override { return {}; }
  std::string GetItsName() override { return GetGameObject().GetName(); }
};

// The gameplay scene's level-flow part: the shared gameplay scene (registry, canvas with its
// nine panels, objective panel, banner, countdown, inventory, save service, three player
// objects, the level root), plus the cut-scene player with the scene camera as its first
// child, the cut-scene handler, and a level controller with eight objectives, cut scenes
// and hint entries.
struct Flow {
  struct Options {
    Level level = Level::Pilot;
    // The intro cut scene switches the handler on (the real flow); without it the intro
    // plays nothing and the level simply waits at objective 0.
    bool bracketedIntro = false;
    // A camera brain on the scene camera, so that it travels to live virtual cameras.
    bool cameraBrain = false;
  };

  testing_support::TempDir assets;
  testing_support::TestWorld w;
  testing_support::GameplayScene scene;
  SaveAndLoadSystem* save = scene.save;
  ReferenceManager* registry = scene.registry;
  GamePlayCanvasManager* canvas = scene.canvas;
  std::vector<engine::GameObject*>& panels = scene.panels;
  std::vector<EnableCounter*>& panelEnables = scene.panelEnables;
  CustomUiButton* hintButton = scene.hintButton;
  ObjectivePanel* objectivePanel = scene.objectivePanel;
  engine::Text* objectiveLabel = scene.objectiveLabel;
  InstructionPanelEventListener* banner = scene.banner;
  engine::Animator* bannerAnimator = scene.bannerAnimator;
  engine::Text* bannerText = scene.bannerText;
  engine::GameObject* timerPanel = scene.timerPanel;
  Timer* timer = scene.timer;
  Inventory* inventory = scene.inventory;
  engine::PlayableDirector* director = nullptr;
  engine::GameObject* sceneCamera = nullptr;
  engine::GameObject* handlerObject = nullptr;
  CutSceneHandler* handler = nullptr;
  engine::GameObject* character = nullptr;
  std::vector<engine::GameObject*>& players = scene.players;
  engine::GameObject* levelRoot = scene.levelRoot;
  LevelScripts* level = scene.level;
  std::vector<engine::TimelineAsset*> cutScenes;
  std::vector<engine::Outline*> hints;
  std::vector<engine::GameObject*> hintCameras;
  engine::GameObject* checkPoint = nullptr;
  engine::GameObject* carCheckPoint = nullptr;
  engine::GameObject* levelPosition = nullptr;
  engine::GameObject* extraPosition = nullptr;

  explicit Flow(Options options) : w(AssetsWithScenes()), scene(*w, SceneOptions(options)) { Build(options); }
  Flow() : Flow(Options{}) {}

  engine::World& World() { return *w; }

  // Shows the level root: the controller wakes now and starts (and plays its intro) in the
  // next frame.
  void WakeLevel() { levelRoot->SetActive(true); }
  // Wakes the level and lets its clip-less intro run out.
  void WakeAndSettle() {
    WakeLevel();
    w.StepSeconds(0.2);
  }

  // Wakes the level, lets its clip-less intro run out and shows the player objects again
  // (the first frame hid them): the level then waits at objective 0 on the Controls panel.
  void StartQuietly() {
    WakeAndSettle();
    for (auto* p : players) p->SetActive(true);
  }

  static std::string Objective(int i) { return "find thing " + std::to_string(i); }
  static std::string Typed(int i) { return ToUpperCurrentLocale(Objective(i)); }

  // Frames until a text of `characters` characters stands, with one frame to spare.
  void StepThroughTyping(std::size_t characters) {
    w.StepSeconds(static_cast<double>(characters) * objectivePanel->typingSpeed + 1.0 / 60.0);
  }

  engine::GameObject& Make(const std::string& name, engine::GameObject* parent = nullptr, bool active = true) {
    return scene.Make(name, parent, active);
  }

  // A splash canvas with its loading screen, registered as the scene's.
  CanvasScriptSplash& AddSplash() {
    engine::GameObject& root = Make("Splash", nullptr, false);
    auto& splash = root.AddComponent<CanvasScriptSplash>();
    for (int i = 0; i < 5; ++i) splash.canvasState.push_back(Make("SplashPanel" + std::to_string(i), &root, i == 1).AsRef());
    splash.currentStats = CanvasStats::MainScreen;
    auto& loading = root.AddComponent<SmoothLoading>();
    loading.progressBar = Make("Bar", &root).AddComponent<engine::Image>().AsRef<engine::Image>();
    loading.bg = Make("Bg", &root).AddComponent<engine::RectTransform>().AsRef<engine::RectTransform>();
    splash.loading = loading.AsRef<SmoothLoading>();
    root.SetActive(true);
    CanvasScriptSplash::instance = splash.AsRef<CanvasScriptSplash>();
    return splash;
  }

  // A sound service with `count` records whose stored volumes are 1, kept inactive so
  // that it builds nothing.
  Quillmere::SoundManager& AddSoundService(int count) {
    auto& sound = Make("Sound", nullptr, false).AddComponent<Quillmere::SoundManager>();
    sound.sounds.resize(static_cast<std::size_t>(count));
    for (auto& s : sound.sounds) s.volume = 1.0f;
    Quillmere::SoundManager::instance = sound.AsRef<Quillmere::SoundManager>();
    return sound;
  }

  // An ads facade whose requests do nothing, registered by hand and kept asleep so that
  // nothing of its own start-up runs.
  KvzAdsManager& AddAdsFacade() {
    auto& ads = Make("Ads", nullptr, false).AddComponent<KvzAdsManager>();
    KvzAdsManager::_Instance = ads.AsRef<KvzAdsManager>();
    return ads;
  }

  // An item carried in the inventory (placed in its list directly).
  engine::Ref<IInteractable> Carry(const std::string& name) {
    auto& item = Make(name).AddComponent<TestItem>();
    engine::Ref<IInteractable> ref(item.AsRef<TestItem>());
    inventory->interactables.push_back(ref);
    return ref;
  }

  bool PanelShown(CanvasStates s) const { return scene.PanelShown(s); }
  int ShownPanelCount() const { return scene.ShownPanelCount(); }

 private:
  static testing_support::GameplayOptions SceneOptions(const Options& options) {
    testing_support::GameplayOptions scene;
    scene.level = options.level;
    scene.soundService = false;
    return scene;
  }

  std::filesystem::path AssetsWithScenes() {
    assets.Write("scenes/build.json", R"({"scenes": [{"name": "Boot", "file": "empty.json"},
        {"name": "Menu", "file": "menu.json"}, {"name": "Gameplay", "file": "empty.json"}]})");
    assets.Write("scenes/empty.json", R"({"objects": []})");
    assets.Write("scenes/menu.json", R"({"objects": [{"name": "MenuMarker"}]})");
    return assets.Path();
  }

  void Build(const Options& options) {
    // The countdown's own object starts switched off here, with 12 s on it.
    timer->GetGameObject().SetActive(false);
    timer->timeRemaining = 12.0f;

    // The cut-scene player, inactive until the level starts; its first child is the camera.
    engine::GameObject& directorObject = Make("CutScenePlayer", nullptr, false);
    sceneCamera = &Make("MainCamera", &directorObject);
    if (options.cameraBrain) sceneCamera->AddComponent<engine::CameraBrain>();
    director = &directorObject.AddComponent<engine::PlayableDirector>();
    registry->playableDirector = director->AsRef<engine::PlayableDirector>();

    handlerObject = &Make("CutSceneHandler", nullptr, false);
    handler = &handlerObject->AddComponent<CutSceneHandler>();
    character = &Make("CutSceneCharacter", nullptr, false);
    registry->cutsceneCharacterOnbject = character->AsRef();

    // The level root stays inactive, as loaded.
    auto& mom = Make("Mom", levelRoot, false).AddComponent<MomAi>();
    level->momAi = mom.AsRef<MomAi>();
    levelPosition = &Make("LevelPosition", levelRoot);
    levelPosition->GetTransform().SetPosition({3, 0, 4});
    levelPosition->GetTransform().SetEulerAngles({0, 90, 0});
    extraPosition = &Make("ExtraPosition", levelRoot);
    extraPosition->GetTransform().SetPosition({-7, 1, 2});
    extraPosition->GetTransform().SetEulerAngles({0, -45, 0});
    level->levelPosition = levelPosition->AsRef();
    level->extraPlayerPosition = extraPosition->AsRef();
    checkPoint = &Make("CheckPoint", levelRoot, false);
    carCheckPoint = &Make("CarCheckPoint", levelRoot, false);
    level->checkPoint = checkPoint->AsRef();
    level->carCheckPoint = carCheckPoint->AsRef();
    for (int i = 0; i < kObjectiveCount; ++i) {
      level->objectives.push_back(Objective(i));

      auto& asset = Make("CutScene" + std::to_string(i), levelRoot).AddComponent<engine::TimelineAsset>();
      const bool bracketed = i != 0 || options.bracketedIntro;
      asset.duration = bracketed ? kCutSceneSeconds : 0.05;
      if (bracketed) asset.clips.push_back({handlerObject->AsRef(), 0.0, kCutSceneSeconds});
      cutScenes.push_back(&asset);
      level->timelineAssets.push_back(asset.AsRef<engine::TimelineAsset>());

      engine::GameObject& hintObject = Make("Hint" + std::to_string(i), levelRoot);
      engine::GameObject& camera = Make("HintCamera", &hintObject, false);
      camera.GetTransform().SetPosition({10.0f * static_cast<float>(i + 1), 2, 0});
      auto& outline = hintObject.AddComponent<engine::Outline>();
      outline.myvirtualCamera = camera.AddComponent<engine::VirtualCamera>().AsRef<engine::VirtualCamera>();
      hints.push_back(&outline);
      hintCameras.push_back(&camera);
      level->levelHintObjects.push_back(outline.AsRef<engine::Outline>());
    }
  }
};

}  // namespace level_flow_test
