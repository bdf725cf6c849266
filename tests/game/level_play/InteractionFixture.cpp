/*
 * Builds a sleeping gameplay scene, adds the view ray with its pick button and icon, and wakes the
 * whole once the references are in place. The helpers then drive and read that scene: a tap runs
 * frames until its release has completed, log lines are picked out by prefix, and buttons and
 * labels are read from the bar's children. SetUp has to succeed first, because the header's
 * accessors dereference the registry instance it checks for.
 */
#include "InteractionFixture.h"

#include "engine/physics/BoxCollider.h"

namespace interaction_test {

// Defined here rather than in the header, so that the Spawn template can call it without including
// the collider's header.
void AddBoxCollider(engine::GameObject& object) {
  auto& box = object.AddComponent<engine::BoxCollider>();
  box.size = glm::vec3(0.5f);
}

void InteractionFixture::SetUp() {
  testing_support::GameplayOptions options;
  options.players = 0;
  options.asleep = true;
  scene_ = std::make_unique<testing_support::GameplayScene>(world(), options);
  testing_support::GameplayScene& scene = *scene_;
  scene.level->objectives = {"Objective 0", "Objective 1", "Objective 2", "Objective 3",
                             "Objective 4", "Objective 5", "Objective 6", "Objective 7"};
  scene.level->checkPoint = scene.Make("CheckPoint", scene.levelRoot, false).AsRef();
  // Awake but disabled: the controller never plays its intro.
  scene.level->SetEnabled(false);
  scene.levelRoot->SetActive(true);

  engine::GameObject& controls = scene.Panel(CanvasStates::Controls);
  auto& pick = scene.Make("PickButton", &controls).AddComponent<CustomUiButton>();
  auto& icon = scene.Make("InteractionIcon", &controls).AddComponent<engine::Image>();
  engine::GameObject& eye = scene.Make("Eye", &scene.Make("Player"));
  viewRay_ = &eye.AddComponent<PlayerInteraction>();
  viewRay_->buttonPick = pick.AsRef<CustomUiButton>();
  viewRay_->interactionImage = icon.AsRef<engine::Image>();
  viewRay_->interactionLayer = engine::LayerMask::Of({kInteractableLayer});
  scene.registry->playerInteraction = viewRay_->AsRef<PlayerInteraction>();

  scene.Wake();
  ASSERT_TRUE(ReferenceManager::Instance);
  world().Step();
}

void InteractionFixture::TapAndWait(CustomUiButton& button) {
  // A refused tap ends this helper but not the calling test, since ASSERT returns from the
  // function it stands in.
  ASSERT_TRUE(world().GetSystem<engine::UiSystem>().Tap(button.GetGameObject()));
  world().StepFrames(32);  // the release at the next frame's start, then 0.5 s
}

std::vector<std::string> InteractionFixture::LinesStartingWith(const engine::LogCapture& log, std::string_view prefix) {
  std::vector<std::string> out;
  for (const std::string& line : log.Lines())
    if (std::string_view(line).starts_with(prefix)) out.push_back(line);
  return out;
}

int InteractionFixture::Completions(const engine::LogCapture& log) {
  return static_cast<int>(LinesStartingWith(log, "Objective Completed").size());
}

std::vector<CustomUiButton*> InteractionFixture::BarButtons() {
  std::vector<CustomUiButton*> out;
  // A rebuild can leave old buttons among the children until their destruction is carried out;
  // counting those would list items that are already gone.
  for (engine::Transform* child : bar().Children())
    if (!child->GetGameObject().IsDestroyPending()) out.push_back(child->GetGameObject().GetComponent<CustomUiButton>());
  return out;
}

std::vector<std::string> InteractionFixture::BarLabels() {
  std::vector<std::string> out;
  for (CustomUiButton* b : BarButtons()) out.push_back(b->buttonText->text);
  return out;
}

}  // namespace interaction_test
