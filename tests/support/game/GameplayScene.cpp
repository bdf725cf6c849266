/*
 * Builds the gameplay objects in code and wires their references by hand, in place of a scene
 * load. The constructor creates everything through Make, which keeps top-level objects switched
 * off and notes the state each one should have. Once the panels, timer, banner, inventories,
 * players and level are connected to the canvas and the registry, Wake applies those states.
 * Components therefore wake with their references already set. With the asleep option the caller
 * makes that last call, after adding objects of its own.
 */
#include "support/game/GameplayScene.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "support/game/GameStatics.h"

namespace testing_support {

namespace {
// The order is a rule: Panel() uses the CanvasStates value as an index into the panels built from
// this list, so a new state needs its name at the same position.
constexpr const char* kPanelNames[] = {"Controls", "Win", "Lose", "Pause", "Objectives", "FadePanel", "Caught", "TakingHint", "Resume"};
// The constructor casts 0 to 10 to SoundName, so a sound name added past Win gets a record only if
// this count grows.
constexpr int kSoundNames = 11;  // SoundName::Pick ... SoundName::Win

// Falls back to the number when the enum is not registered or the value has no name there, so a
// value of 3 without a name is recorded as "3".
std::string NameOf(Quillmere::SoundName name) {
  const engine::EnumInfo* info = engine::TypeRegistry::Instance().FindEnum(typeid(Quillmere::SoundName));
  const std::string* text = info ? info->NameOf(static_cast<long long>(name)) : nullptr;
  return text ? *text : std::to_string(static_cast<int>(name));
}
}  // namespace

GameplayScene::GameplayScene(engine::World& w, GameplayOptions options) : world(w) {
  // Runs before any object exists, as a later reset would wipe the singletons registered on
  // waking, and before the level is set, as it puts the level back to Pilot.
  ResetGameStatics();
  ReferenceManager::CurrentLevel = options.level;

  if (options.soundService) {
    engine::GameObject& object = Make("SoundManager");
    mixer = &object.AddComponent<engine::AudioMixer>();
    mixer->groups = {"Master", "SFX", "Background"};
    sound = &object.AddComponent<Quillmere::SoundManager>();
    sound->masterMixer = mixer->AsRef<engine::AudioMixer>();
    for (int i = 0; i < kSoundNames; ++i) {
      Quillmere::Sound record;
      record.name = static_cast<Quillmere::SoundName>(i);
      record.volume = 1.0f;
      record.pitch = 1.0f;
      sound->sounds.push_back(record);
    }
    // The listener keeps a pointer to this scene, so the scene must stay alive while the service
    // can still play sounds; copying is deleted in the header.
    sound->OnSoundPlayed.AddListener([this](Quillmere::SoundName name) { sounds_.push_back(NameOf(name)); });
  }
  if (options.saveService) save = &Make("SaveAndLoadSystem").AddComponent<SaveAndLoadSystem>();

  registry = &Make("GameManager").AddComponent<ReferenceManager>();

  canvasObject = &Make("GameCanvas");
  canvas = &canvasObject->AddComponent<GamePlayCanvasManager>();
  objectivePanel = &canvasObject->AddComponent<ObjectivePanel>();
  for (const char* name : kPanelNames) {
    // panels is empty only in the first pass, so Controls starts shown and the other eight hidden.
    engine::GameObject& panel = Make(name, canvasObject, panels.empty());
    panels.push_back(&panel);
    panelEnables.push_back(&panel.AddComponent<EnableCounter>());
    canvas->AllUiPanel.push_back(panel.AsRef());
  }
  // Panel() reads the panels vector, so lookups like this one must come after the loop above.
  hintButton = &Make("HintButton", &Panel(CanvasStates::Controls)).AddComponent<CustomUiButton>();
  canvas->customUIButton = hintButton->AsRef<CustomUiButton>();
  objectiveLabel = &Make("ObjectiveText", &Panel(CanvasStates::Objectives)).AddComponent<engine::Text>();
  objectivePanel->objectiveText = objectiveLabel->AsRef<engine::Text>();
  caught = &Panel(CanvasStates::Caught).AddComponent<BoyCaughtEventListener>();
  caughtText = &Make("Reason", &Panel(CanvasStates::Caught)).AddComponent<engine::RichText>();
  caught->text = caughtText->AsRef<engine::RichText>();
  resume = &Panel(CanvasStates::Resume).AddComponent<ResumeFinalEventListener>();
  resumeText = &Make("Question", &Panel(CanvasStates::Resume)).AddComponent<engine::Text>();
  resume->text = resumeText->AsRef<engine::Text>();

  // Only the panel is switched off. The Timer below has its own flag on, so showing the panel is
  // enough to bring it to life.
  timerPanel = &Make("TimerPanel", canvasObject, false);
  engine::GameObject& timerObject = Make("Timer", timerPanel);
  timer = &timerObject.AddComponent<Timer>();
  timerText = &Make("TimeLabel", &timerObject).AddComponent<engine::Text>();
  dialogueText = &Make("DialogueLabel", &timerObject).AddComponent<engine::RichText>();
  timer->timerText = timerText->AsRef<engine::Text>();
  timer->dialogueText = dialogueText->AsRef<engine::RichText>();
  canvas->timerPanel = timerPanel->AsRef();
  canvas->timer = timer->AsRef<Timer>();

  bannerObject = &Make("InstructionBanner", canvasObject, false);
  bannerAnimator = &bannerObject->AddComponent<engine::Animator>();
  bannerAnimator->parameters = {{"Show", engine::AnimatorParameterKind::Trigger, false},
                                {"Hide", engine::AnimatorParameterKind::Trigger, false},
                                {"instruction", engine::AnimatorParameterKind::Bool, false}};
  banner = &bannerObject->AddComponent<InstructionPanelEventListener>();
  bannerText = &Make("Message", bannerObject).AddComponent<engine::Text>();
  banner->animator = bannerAnimator->AsRef<engine::Animator>();
  banner->tnstructionText = bannerText->AsRef<engine::Text>();
  canvas->instructionPanelEventListener = banner->AsRef<InstructionPanelEventListener>();

  // The button's own flag stays on; it is kept out of use by its inactive parent alone.
  engine::GameObject& templates = Make("Templates", canvasObject, false);
  engine::GameObject& buttonObject = Make("InventoryButton", &templates);
  buttonObject.AddComponent<engine::Image>();
  buttonTemplate = &buttonObject.AddComponent<CustomUiButton>();
  buttonTemplate->buttonText = Make("Label", &buttonObject).AddComponent<engine::Text>().AsRef<engine::Text>();

  engine::GameObject& barObject = Make("InventoryBar", canvasObject);
  inventory = &barObject.AddComponent<Inventory>();
  inventoryAnimator = &barObject.AddComponent<engine::Animator>();
  inventoryAnimator->parameters = {{"inventoryAnim", engine::AnimatorParameterKind::Trigger, false}};
  inventorySlots = &Make("Slots", &barObject).GetTransform();
  inventory->inventoryPanel = inventorySlots->AsRef();
  inventory->buttonTemplate = buttonTemplate->AsRef<CustomUiButton>();
  engine::GameObject& frameObject = Make("InventoryFrame", canvasObject);
  inventoryFrame = &frameObject.AddComponent<Inventory>();
  inventoryFrame->inventoryPanel = Make("Slots", &frameObject).GetTransform().AsRef();
  // Both inventories share one button template but fill separate Slots objects.
  inventoryFrame->buttonTemplate = buttonTemplate->AsRef<CustomUiButton>();

  // The default of 3 gives Player0 to Player2; 0 leaves the registry's list empty.
  for (int i = 0; i < options.players; ++i) {
    players.push_back(&Make("Player" + std::to_string(i)));
    registry->playerObject.push_back(players.back()->AsRef());
  }

  // Asking for inactive here also holds through Wake(), which applies the noted state rather than
  // switching everything on.
  levelRoot = &Make("Level", nullptr, false);
  level = &levelRoot->AddComponent<LevelScripts>();

  registry->gamePlayCanvasManager = canvas->AsRef<GamePlayCanvasManager>();
  registry->objectivePanel = objectivePanel->AsRef<ObjectivePanel>();
  registry->boyCaughtEventListener = caught->AsRef<BoyCaughtEventListener>();
  registry->pickableManager = inventory->AsRef<Inventory>();
  registry->inventory = inventoryFrame->AsRef<Inventory>();
  registry->inventoryAnim = inventoryAnimator->AsRef<engine::Animator>();

  // The registry and the services register themselves when they wake; the level
  // controller would only once its (inactive) object wakes, so it is registered here.
  ReferenceManager::CurrentLevelScript = level->AsRef<LevelScripts>();

  // Must stay last: waking runs component code that may read any of the references set above.
  if (!options.asleep) Wake();
}

engine::GameObject& GameplayScene::Make(const std::string& name, engine::GameObject* parent, bool active) {
  engine::GameObject& object = world.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
  // A child takes its state at once, since its sleeping top-level ancestor keeps it from waking. A
  // top-level object has no such cover, so while the scene sleeps it is switched off and its wish
  // stored: GameManager as true, Level as false.
  if (parent || awake_) {
    object.SetActive(active);
  } else {
    object.SetActive(false);
    sleeping_.emplace_back(object.AsRef(), active);
  }
  return object;
}

void GameplayScene::Wake() {
  if (awake_) return;
  // Set before the loop, so that a top-level object made through Make() by code that is waking
  // goes active directly instead of growing sleeping_ while it is being walked.
  awake_ = true;
  // Goes in order of creation, so the services and the registry wake before the canvas, and a
  // fixture's later objects after the scene's own. An object destroyed in the meantime is skipped.
  for (const auto& [object, active] : sleeping_)
    if (engine::GameObject* o = object.Get()) o->SetActive(active);
  sleeping_.clear();
}

// Counts each panel's own flag, not whether its parents are active, so a scene left asleep already
// reports 1 for Controls.
int GameplayScene::ShownPanelCount() const {
  int n = 0;
  for (const engine::GameObject* p : panels) n += p->ActiveSelf() ? 1 : 0;
  return n;
}

}  // namespace testing_support
