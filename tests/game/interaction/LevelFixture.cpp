/*
 * Builds a small but fully wired level scene from JSON text, loads it for each test and offers
 * helpers that tap buttons, read the inventory bar and sift the captured log. SetUp resets the
 * global settings and the static level before the load, and TearDown puts the level back, since
 * statics outlive the world. The scene's SoundManager has no sound records, so a requested sound
 * leaves a "not found" line, from which Sounds recovers the name.
 */
#include "LevelFixture.h"

#include <algorithm>
#include <cctype>

#include "engine/physics/BoxCollider.h"

namespace interaction_test {

namespace {

const char* const kPanels[] = {"Controls", "Win", "Lose", "Pause", "Objectives", "FadePanel", "Caught", "TakingHint", "Resume"};

// Each panel name yields both an entry in the AllUiPanel list and an object under Canvas/Panels,
// so the paths and the objects cannot drift apart. Only Controls starts active, in line with the
// canvas manager's initial currentState.
std::string SceneText() {
  std::string panelPaths;
  std::string panels;
  for (const char* p : kPanels) {
    const std::string name = p;
    if (!panelPaths.empty()) {
      panelPaths += ", ";
      panels += ", ";
    }
    panelPaths += "\"Canvas/Panels/" + name + "\"";
    // This panel needs its own branch because the ReferenceManager's objectivePanel path points at
    // it, and the ObjectivePanel component in turn refers to a Text child.
    if (name == "Objectives") {
      panels += R"({"name": "Objectives", "active": false, "components": [
          {"type": "ObjectivePanel", "fields": {"objectiveText": "./Text"}}],
          "children": [{"name": "Text", "components": [{"type": "Text"}]}]})";
    } else {
      panels += R"({"name": ")" + name + R"(", "active": )" + (name == "Controls" ? "true" : "false") + "}";
    }
  }
  // Paths such as Canvas/Inventory start at a root object and those beginning with "./" at the
  // component's own object, so renaming or moving an object means changing each path that leads to
  // it.
  return R"({"objects": [
    {"name": "Services", "components": [{"type": "SaveAndLoadSystem"}, {"type": "SoundManager"}]},
    {"name": "GameManager", "components": [{"type": "ReferenceManager", "fields": {
        "pickableManager": "Canvas/Inventory", "gamePlayCanvasManager": "Canvas",
        "objectivePanel": "Canvas/Panels/Objectives", "inventoryAnim": "Canvas/Inventory",
        "playerInteraction": "Player/Eye"}}]},
    {"name": "Canvas", "components": [{"type": "GamePlayCanvasManager", "fields": {
        "currentState": "Controls", "AllUiPanel": [)" +
         panelPaths + R"(],
        "customUIButton": "Canvas/HintButton", "instructionPanelEventListener": "Canvas/Banner"}}],
     "children": [
       {"name": "Panels", "children": [)" +
         panels + R"(]},
       {"name": "HintButton", "components": [{"type": "CustomUiButton"}]},
       {"name": "Banner", "active": false, "components": [
          {"type": "InstructionPanelEventListener", "fields": {"tnstructionText": "./Text", "animator": "."}},
          {"type": "Animator", "fields": {"parameters": [{"name": "Show", "kind": "Trigger"}, {"name": "Hide", "kind": "Trigger"}]}}],
        "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
       {"name": "Inventory", "components": [
          {"type": "Inventory", "fields": {"inventoryPanel": "Canvas/Inventory/Bar", "buttonTemplate": "Canvas/Template"}},
          {"type": "Animator", "fields": {"parameters": [{"name": "inventoryAnim", "kind": "Trigger"}]}}],
        "children": [{"name": "Bar"}]},
       {"name": "Template", "components": [{"type": "CustomUiButton", "fields": {"buttonText": "./Label"}}, {"type": "Image"}],
        "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
       {"name": "PickButton", "components": [{"type": "CustomUiButton"}]},
       {"name": "Icon", "components": [{"type": "Image"}]}]},
    {"name": "Level", "components": [{"type": "LevelScripts", "enabled": false, "fields": {
        "objectives": ["Objective 0", "Objective 1", "Objective 2", "Objective 3", "Objective 4", "Objective 5", "Objective 6", "Objective 7"],
        "checkPoint": "Level/CheckPoint"}}],
     "children": [{"name": "CheckPoint", "active": false}]},
    {"name": "Player", "children": [{"name": "Eye", "components": [{"type": "PlayerInteraction", "fields": {
        "buttonPick": "Canvas/PickButton", "interactionImage": "Canvas/Icon", "interactionLayer": [8]}}]}]}
  ]})";
}

}  // namespace

void AddBoxCollider(engine::GameObject& object) {
  auto& box = object.AddComponent<engine::BoxCollider>();
  box.size = glm::vec3(0.5f);
}

void LevelFixture::SetUp() {
  GlobalConstant::ResetToDefaults();
  ReferenceManager::CurrentLevel = Level::Pilot;
  ASSERT_TRUE(world().Scenes().LoadSceneFileNow(w_.data.Write("interaction.json", SceneText())));
  // The controller registers itself when it wakes; the fixture does not rely on that.
  ReferenceManager::CurrentLevelScript = world().Find("Level")->GetComponent<LevelScripts>()->AsRef<LevelScripts>();
  // A fatal failure in SetUp makes gtest skip the test body, so no test runs without the manager.
  ASSERT_TRUE(ReferenceManager::Instance);
  // Lets one frame pass so that tests begin after the scene's first-frame work.
  world().Step();
}

void LevelFixture::TearDown() { ReferenceManager::CurrentLevel = Level::Pilot; }

// A failed tap returns from this helper before any frame is stepped, but the calling test itself
// carries on.
void LevelFixture::TapAndWait(CustomUiButton& button) {
  ASSERT_TRUE(world().GetSystem<engine::UiSystem>().Tap(button.GetGameObject()));
  // At 60 frames a second the half second is 30 frames; one more covers the release and one is
  // spare.
  world().StepFrames(32);  // the release at the next frame's start, then 0.5 s
}

std::vector<std::string> LevelFixture::LinesStartingWith(const engine::LogCapture& log, std::string_view prefix) {
  std::vector<std::string> out;
  for (const std::string& line : log.Lines())
    if (std::string_view(line).starts_with(prefix)) out.push_back(line);
  return out;
}

// Cuts the name out by length: "Sound: Win not found!" has 21 characters, less 7 for the prefix
// and 11 for the suffix, which leaves the 3 of "Win". Names come out in log order, repeats
// included.
std::vector<std::string> LevelFixture::Sounds(const engine::LogCapture& log) {
  std::vector<std::string> out;
  constexpr std::string_view kPrefix = "Sound: ";
  constexpr std::string_view kSuffix = " not found!";
  for (const std::string& line : log.Lines())
    if (std::string_view(line).starts_with(kPrefix) && std::string_view(line).ends_with(kSuffix))
      out.push_back(line.substr(kPrefix.size(), line.size() - kPrefix.size() - kSuffix.size()));
  return out;
}

int LevelFixture::Completions(const engine::LogCapture& log) {
  return static_cast<int>(LinesStartingWith(log, "Objective Completed").size());
}

// Destroyed buttons stay among the children until their removal completes, so those already
// pending are left out. The result follows the bar's child order, and a child without a
// CustomUiButton would appear as a null entry.
std::vector<CustomUiButton*> LevelFixture::BarButtons() {
  std::vector<CustomUiButton*> out;
  for (engine::Transform* child : bar().Children())
    if (!child->GetGameObject().IsDestroyPending()) out.push_back(child->GetGameObject().GetComponent<CustomUiButton>());
  return out;
}

// Relies on each remaining bar child having a CustomUiButton whose buttonText is set, as the
// scene's template provides.
std::vector<std::string> LevelFixture::BarLabels() {
  std::vector<std::string> out;
  for (CustomUiButton* b : BarButtons()) out.push_back(b->buttonText->text);
  return out;
}

}  // namespace interaction_test
