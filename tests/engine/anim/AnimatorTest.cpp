/*
 * Checks the animator's parameters: the hash that turns names into ids, bools and triggers reached
 * by either, and the warnings for undeclared names and wrong kinds. The fixture gives each test a
 * fresh world and one animator with known parameters. A LogCapture opened before the calls shows
 * which of them warn and which stay silent. The last tests read the parameters from a scene file
 * instead of setting them in code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

namespace {

using engine::Animator;
using engine::AnimatorParameter;
using engine::AnimatorParameterKind;

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() : animator_(w_->CreateObject("Dog").AddComponent<Animator>()) {
    // Idle starts as true so that reading a declared default can be told from a plain false.
    animator_.parameters = {{"Walk", AnimatorParameterKind::Bool, false},
                            {"Idle", AnimatorParameterKind::Bool, true},
                            {"CatchBoy", AnimatorParameterKind::Trigger, false}};
  }

  // The world must stay above the animator: members are initialised in the order of declaration,
  // and the reference is made from an object of that world.
  testing_support::TestWorld w_;
  Animator& animator_;
};

TEST(AnimatorHash, IsThirtyTwoBitFnv1a) {
  struct Case {
    const char* name;
    int hash;
  };
  // The ids are the unsigned hash read as a signed int: 0x811c9dc5 is 2166136261, and less 2^32
  // that is -2128831035. "Walk" stays positive because its top bit is clear. Ids kept anywhere
  // outside the code depend on these exact values.
  const Case cases[] = {{"", -2128831035},          // 0x811c9dc5, the offset basis
                        {"a", -468965076},          // 0xe40c292c
                        {"foobar", -1080231576},    // 0xbf9cf968
                        {"inventoryAnim", -667082842},
                        {"Walk", 583849776}};
  for (const Case& c : cases) EXPECT_EQ(Animator::StringToHash(c.name), c.hash) << c.name;
}

TEST_F(AnimatorTest, BoolsRoundTripByNameAndById) {
  engine::LogCapture log;
  const int walk = Animator::StringToHash("Walk");
  EXPECT_FALSE(animator_.GetBool("Walk"));
  EXPECT_TRUE(animator_.GetBool("Idle"));  // declared default
  // Writing by name and reading by id, then the reverse, shows that both reach the same value.
  animator_.SetBool("Walk", true);
  EXPECT_TRUE(animator_.GetBool(walk));
  animator_.SetBool(walk, false);
  EXPECT_FALSE(animator_.GetBool("Walk"));
  animator_.SetBool(Animator::StringToHash("Idle"), false);
  EXPECT_FALSE(animator_.GetBool("Idle"));
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AnimatorTest, TriggersAreRecordedInOrderAndStaySetUntilReset) {
  engine::LogCapture log;
  const int catchBoy = Animator::StringToHash("CatchBoy");
  EXPECT_FALSE(animator_.IsTriggerSet("CatchBoy"));
  animator_.SetTrigger("CatchBoy");
  // This sets a trigger that is already set. It still adds an entry to the fired list, and the
  // entry carries the name although the call used the id.
  animator_.SetTrigger(catchBoy);
  EXPECT_TRUE(animator_.IsTriggerSet(catchBoy));
  animator_.ResetTrigger(catchBoy);
  EXPECT_FALSE(animator_.IsTriggerSet("CatchBoy"));
  animator_.SetTrigger("CatchBoy");
  animator_.ResetTrigger("CatchBoy");
  EXPECT_FALSE(animator_.IsTriggerSet(catchBoy));
  // Three SetTrigger calls give three entries; the resets between them clear the state but not the
  // record.
  EXPECT_EQ(animator_.FiredTriggers(), (std::vector<std::string>{"CatchBoy", "CatchBoy", "CatchBoy"}));
  animator_.ClearFired();
  EXPECT_TRUE(animator_.FiredTriggers().empty());
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AnimatorTest, UndeclaredParametersWarnOnceAndAreStillRecorded) {
  engine::LogCapture log;
  animator_.SetBool("Run", true);
  animator_.SetBool("Run", false);
  // The id leads back to the name "Run", so this third call adds no second warning.
  animator_.SetBool(Animator::StringToHash("Run"), true);
  EXPECT_TRUE(animator_.GetBool("Run"));
  animator_.SetTrigger("Show");
  animator_.SetTrigger(Animator::StringToHash("Show"));
  EXPECT_TRUE(animator_.IsTriggerSet("Show"));
  // An id no name has been used for yet.
  const int stranger = Animator::StringToHash("Hide");
  animator_.SetTrigger(stranger);
  EXPECT_TRUE(animator_.IsTriggerSet(stranger));
  // Hashing "Hide" does not make the name known to the animator, so the entry is "#" followed by
  // the id.
  EXPECT_EQ(animator_.FiredTriggers(), (std::vector<std::string>{"Show", "Show", "#" + std::to_string(stranger)}));
  // Six setter calls give three warnings, one for each parameter, in the order of first use.
  EXPECT_EQ(log.Lines(engine::LogLevel::Warning),
            (std::vector<std::string>{"Animator on 'Dog': parameter 'Run' does not exist",
                                      "Animator on 'Dog': parameter 'Show' does not exist",
                                      "Animator on 'Dog': parameter '#" + std::to_string(stranger) + "' does not exist"}));
}

TEST_F(AnimatorTest, WrongKindWarnsOnceAndChangesNothing) {
  engine::LogCapture log;
  // Unlike an undeclared name, a declared parameter of the other kind refuses the call: no value
  // changes and nothing enters the fired list. The repeat shows that the warning comes once.
  animator_.SetTrigger("Walk");
  animator_.SetTrigger("Walk");
  animator_.SetBool("CatchBoy", true);
  EXPECT_FALSE(animator_.GetBool("Walk"));
  EXPECT_FALSE(animator_.IsTriggerSet("CatchBoy"));
  EXPECT_TRUE(animator_.FiredTriggers().empty());
  EXPECT_EQ(log.Lines(engine::LogLevel::Warning),
            (std::vector<std::string>{"Animator on 'Dog': parameter 'Walk' is a bool, not a trigger",
                                      "Animator on 'Dog': parameter 'CatchBoy' is a trigger, not a bool"}));
}

TEST(AnimatorScene, ParametersComeFromSceneData) {
  testing_support::TestWorld w;
  const auto file = w.data.Write("scene.json", R"({"objects": [{"name": "Mother", "components": [{"type": "Animator",
    "fields": {"parameters": [{"name": "Alert", "kind": "Bool", "defaultBool": true},
                              {"name": "Show", "kind": "Trigger"}]}}]}]})");
  ASSERT_TRUE(w->Scenes().LoadSceneFileNow(file)) << w->Scenes().LastError();
  auto* animator = w->Find("Mother")->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  // The capture opens after the load, so it covers only the use of the parameters.
  engine::LogCapture log;
  EXPECT_TRUE(animator->GetBool("Alert"));
  animator->SetTrigger("Show");
  EXPECT_EQ(animator->FiredTriggers(), std::vector<std::string>{"Show"});
  EXPECT_TRUE(log.Entries().empty());
}

TEST(AnimatorScene, UnknownKindIsASceneError) {
  testing_support::TestWorld w;
  engine::LogCapture log;
  // One parameter of an unknown kind makes the whole load fail; it is not skipped.
  const auto file = w.data.Write("scene.json", R"({"objects": [{"name": "Mother", "components": [{"type": "Animator",
    "fields": {"parameters": [{"name": "Alert", "kind": "Float"}]}}]}]})");
  EXPECT_FALSE(w->Scenes().LoadSceneFileNow(file));
}

}  // namespace
