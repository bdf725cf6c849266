/*
 * Steps a small test house frame by frame and checks how the mother and the father notice the boy,
 * move and animate. Each house test builds its own House and calls Wake before stepping, so fields
 * written before Wake stand for scene values and later writes interrupt a running state. For the
 * mother, three helpers chain her states from the TV coming on to watching, and catches are
 * counted by a log line. For the father, the caught text is cleared and read again. The last test
 * loads both components from JSON instead.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "HouseFixture.h"

namespace {

using house_test::House;
using house_test::RotationGap;
using MomState = MomAi::MomState;
using DadState = DadAi::DadState;

// Counting this line tells one catch from several, which the caught text cannot do because a
// repeated catch writes the same words.
constexpr const char* kMomCatchLine = "Boy is in boy";
constexpr const char* kMomReason = "BOY GOT CAUGHT BY MOM!";
constexpr const char* kDadReason = "BOY CAUGHT BY DAD!";

// ---------------------------------------------------------------------------------------
// The mother

// Walking to the TV: a few frames after the TV came on.
void Walking(House& h) {
  // Ten frames at 60 per second cover about 0.6 of the ten units to the TV at speed 3.5, so she is
  // still well on her way. A failed ASSERT in these helpers leaves only the helper; the calling
  // test runs on.
  h.mom.OnTVTurnedOn();
  h.w.Step(10);
  ASSERT_TRUE(h.mom.isWalkingToTV);
}
// Waiting at the TV spot.
void Waiting(House& h) {
  h.mom.OnTVTurnedOn();
  // The walk takes about 2.9 seconds, so the ten-second limit is reached only if she does not
  // arrive.
  ASSERT_TRUE(h.w->StepUntil([&] { return !h.mom.isWalkingToTV; }, 10.0));
  h.w.Step(10);
  ASSERT_EQ(h.mom.currentState, MomState::Distracted);
}
// Watching the TV.
void Watching(House& h) {
  Waiting(h);
  ASSERT_TRUE(h.w->StepUntil([&] { return h.mom.currentState == MomState::WatchingTV; }, 10.0));
  // The state changes first and the animator flag and collider follow a frame later, so a few more
  // frames let watching settle.
  h.w.Step(5);
}

// The boy two units to her side.
void BoyBesideMom(House& h) { h.PutBoy(h.Position(h.momObject) + glm::vec3(2.0f, 0.0f, 0.0f)); }

TEST(MomAi, WalksToTheTvWaitsThereAndThenWatches) {
  House h;
  h.Wake();
  h.w.Step();
  EXPECT_TRUE(h.momAnimator.GetBool("Idle"));
  engine::LogCapture log;
  h.mom.OnTVTurnedOn();
  // Three is a marker. It has to survive the second call, and the log count has to stay at one.
  h.mom.alertTimer = 3.0f;
  h.mom.OnTVTurnedOn();  // no longer Idle: ignored
  EXPECT_EQ(log.Count("Mom heard the loud TV!"), 1);
  EXPECT_EQ(h.mom.alertTimer, 3.0f);
  EXPECT_TRUE(h.momAnimator.GetBool("Alert"));
  EXPECT_FALSE(h.momAnimator.GetBool("Idle"));

  int frames = 0;
  // The cap of 600 frames, ten seconds, keeps the loop from hanging if she does not arrive; the
  // ASSERT after it then reports the failure.
  while (h.mom.isWalkingToTV && frames < 600) {
    h.w.Step();
    ++frames;
  }
  ASSERT_FALSE(h.mom.isWalkingToTV);
  // 10 / 3.5 is about 2.86 seconds or 171 frames, and the tolerance of 0.1 seconds allows six
  // frames either way.
  EXPECT_NEAR(frames / 60.0, 10.0 / 3.5, 0.1) << "ten units at the agent's speed";
  EXPECT_LT(glm::distance(h.Position(h.momObject), h.Position(h.momTv)), 0.05f);
  EXPECT_TRUE(h.momAnimator.GetBool("Idle"));
  // The marker of 3 is gone by now, and 0.02 leaves room for a single frame of 1/60 second.
  EXPECT_LT(h.mom.alertTimer, 0.02f) << "the wait counts from arrival";

  // alertDuration seconds after arrival she watches, collider off, facing the look-at point.
  h.w.StepSeconds(4.9);
  EXPECT_EQ(h.mom.currentState, MomState::Distracted);
  // 4.9 seconds is just short of the five-second wait and 4.9 + 0.15 = 5.05 just past it, so the
  // pair pins the moment of the switch.
  h.w.StepSeconds(0.15);
  EXPECT_EQ(h.mom.currentState, MomState::WatchingTV);
  h.w.Step();
  EXPECT_TRUE(h.momAnimator.GetBool("WatchingTV"));
  EXPECT_FALSE(h.momAnimator.GetBool("Idle"));
  EXPECT_FALSE(h.momCollider.IsEnabled());
  // Arrival was allowed an error of 0.05, but watching places her exactly on the spot, hence the
  // strict comparison.
  EXPECT_EQ(h.Position(h.momObject), h.Position(h.momTv));
  const glm::vec3 toLookAt = glm::normalize(h.Position(h.momLookAt) - h.Position(h.momObject));
  EXPECT_GT(glm::dot(h.momObject.GetTransform().Forward(), toLookAt), 0.9999f);
  EXPECT_EQ(log.Count(kMomCatchLine), 0);
}

TEST(MomAi, NoCatchWhileIdleOrAlert) {
  for (MomState state : {MomState::Idle, MomState::Alert}) {
    SCOPED_TRACE(static_cast<int>(state));
    House h;
    // Her state is set before Wake and survives it, unlike the father's, which start-up replaces.
    h.mom.currentState = state;
    h.Wake();
    BoyBesideMom(h);
    engine::LogCapture log;
    h.w.Step(30);
    EXPECT_EQ(log.Count(kMomCatchLine), 0);
    EXPECT_EQ(h.mom.currentState, state);
    EXPECT_FALSE(h.mom.executed);
    EXPECT_TRUE(h.caughtText.text.empty());
  }
}

TEST(MomAi, OneCatchWhileWalkingWaitingOrWatching) {
  struct Case {
    const char* name;
    std::function<void(House&)> reach;
    bool distracted;  // caught in Distracted (sets boyCaught) rather than WatchingTV
  };
  const Case cases[] = {{"walking", Walking, true}, {"waiting", Waiting, true}, {"watching", Watching, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    House h;
    h.Wake();
    c.reach(h);
    // The odd angle gives the boy a rotation of his own, so the rotation check for the watching
    // case cannot pass by chance.
    h.boyObject.GetTransform().SetRotation(engine::EulerToQuat({0, 33, 0}));
    BoyBesideMom(h);
    engine::LogCapture log;
    h.w.Step();
    EXPECT_EQ(log.Count(kMomCatchLine), 1);
    EXPECT_EQ(h.caughtText.text, kMomReason);
    EXPECT_EQ(h.mom.currentState, MomState::Idle);
    EXPECT_TRUE(h.mom.executed);
    // A catch while watching shows the same caught text but leaves boyCaught false, so the flag
    // alone does not tell whether she has caught him.
    EXPECT_EQ(h.mom.boyCaught, c.distracted);
    if (c.distracted) {
      // Her agent is given the boy as its destination but no speed, so she stays where she is.
      EXPECT_EQ(h.momAgent.speed, 0.0f);
      EXPECT_EQ(h.momAgent.stoppingDistance, h.mom.detectionRange);
      EXPECT_LT(glm::distance(h.momAgent.GetDestination(), h.Position(h.boyObject)), 0.05f);
      EXPECT_TRUE(h.momAnimator.GetBool("Alert"));
    } else {
      // When caught from watching, she ends the frame with the boy's own rotation, here the 33
      // degrees set above.
      EXPECT_LT(RotationGap(h.momObject.GetTransform().GetRotation(), h.boyObject.GetTransform().GetRotation()), 1e-6f)
          << "the look at the TV is skipped in the frame of the catch";
    }
    // Idle from the next frame on; the latch holds while the boy stays in reach.
    h.w.Step(60);
    EXPECT_EQ(log.Count(kMomCatchLine), 1);
    EXPECT_TRUE(h.momAnimator.GetBool("Idle"));
  }
}

TEST(MomAi, TheLatchHoldsUntilTheResumeClearsIt) {
  House h;
  h.Wake();
  Waiting(h);
  BoyBesideMom(h);
  engine::LogCapture log;
  h.w.Step();
  ASSERT_EQ(log.Count(kMomCatchLine), 1);
  const float waited = h.mom.alertTimer;

  // A resume that leaves the latch set: she carries on to watching, and catches nobody.
  h.mom.currentState = MomState::Distracted;
  // Waiting and the catch used up roughly 0.2 seconds, so about 4.8 remain. The two steps stop
  // 0.05 before and 0.05 after that point.
  const double left = h.mom.alertDuration - waited;
  h.w.StepSeconds(left - 0.05);
  EXPECT_EQ(h.mom.currentState, MomState::Distracted) << "alertTimer kept its value from before the catch";
  h.w.StepSeconds(0.1);
  EXPECT_EQ(h.mom.currentState, MomState::WatchingTV);
  // The boy is placed anew beside her present position, so only the latch can explain why no
  // second catch follows.
  BoyBesideMom(h);
  h.w.Step(30);
  EXPECT_EQ(log.Count(kMomCatchLine), 1);

  // Clearing the latch re-arms her.
  h.mom.executed = false;
  h.w.Step();
  EXPECT_EQ(log.Count(kMomCatchLine), 2);
  EXPECT_EQ(h.mom.currentState, MomState::Idle);
}

TEST(MomAi, OnlyAColliderOnTheBoysOwnTransformCounts) {
  House h;
  h.Wake();
  Watching(h);
  // The boy stays out of reach; a collider on a child of his object reaches into hers.
  engine::GameObject& hand = h.Make("Hand", {}, true, &h.boyObject);
  // One unit away with a radius of 0.3 is nearer than the boy stands in the catch tests, so
  // distance is not what rules the hand out.
  hand.AddComponent<engine::SphereCollider>().radius = 0.3f;
  hand.GetTransform().SetPosition(h.Position(h.momObject) + glm::vec3(1.0f, 0.0f, 0.0f));
  engine::LogCapture log;
  h.w.Step(30);
  EXPECT_EQ(log.Count(kMomCatchLine), 0);
  // The log line starts with the name of the object found, so a catch of the hand would read this
  // way.
  EXPECT_EQ(log.Count("Hand is in boy"), 0);
  EXPECT_EQ(h.mom.currentState, MomState::WatchingTV);
}

TEST(MomAi, TheSwitchToWatchingAndACatchInOneFrameEndIdle) {
  House h;
  h.Wake();
  Waiting(h);
  // The wait is left 0.001 seconds short, less than one frame, so the next step ends it while the
  // boy is already in reach.
  h.mom.alertTimer = h.mom.alertDuration - 0.001f;
  BoyBesideMom(h);
  engine::LogCapture log;
  h.w.Step();
  EXPECT_EQ(log.Count(kMomCatchLine), 1);
  EXPECT_EQ(h.mom.currentState, MomState::Idle);
  EXPECT_TRUE(h.mom.boyCaught) << "caught in the Distracted step";
  // The pair records the order within the frame: the watching animation was chosen first, then the
  // catch replaced it with Alert.
  EXPECT_EQ(h.mom.prev, MomAi::AnimationState::WatchingTV);
  EXPECT_EQ(h.mom.current, MomAi::AnimationState::Alert);
}

TEST(MomAi, SafePointAndLookQueries) {
  House h;
  h.Wake();
  // The two distances show that 0.9 counts as reached and exactly 1.0 no longer does.
  h.PutBoy(h.Position(h.safePoint) + glm::vec3(0.9f, 0.0f, 0.0f));
  EXPECT_TRUE(h.mom.HasReachedSafePoint());
  h.PutBoy(h.Position(h.safePoint) + glm::vec3(1.0f, 0.0f, 0.0f));
  EXPECT_FALSE(h.mom.HasReachedSafePoint());
  h.mom.boyCaught = true;
  EXPECT_TRUE(h.mom.IsBoyCaught());
  h.momLookAt.GetTransform().SetPosition(h.Position(h.momObject) + glm::vec3(-3.0f, 0.0f, 0.0f));
  // One call turns her all the way to the look-at point, with no frame stepped in between.
  h.mom.LookTowardsTV();
  EXPECT_GT(glm::dot(h.momObject.GetTransform().Forward(), glm::vec3(-1.0f, 0.0f, 0.0f)), 0.9999f);
}

TEST(MomAi, WithoutAnAnimatorNoAnimationPlays) {
  House h;
  // Cleared before Wake, so start-up too runs without an animator. Walking and waiting must still
  // work, as Waiting asserts.
  h.mom.animator = nullptr;
  h.Wake();
  engine::LogCapture log;
  Waiting(h);
  EXPECT_EQ(h.mom.current, MomAi::AnimationState::Idle);
  EXPECT_FALSE(log.HasErrors());
}

// ---------------------------------------------------------------------------------------
// The father

TEST(DadAi, StartsWatchingTvWhateverTheSceneSays) {
  House h;
  h.dad.currentState = DadState::AtDog;
  h.Wake();
  h.w.Step();
  EXPECT_EQ(h.dad.currentState, DadState::WatchingTV);
  EXPECT_FALSE(h.dadAgent.IsEnabled());
  EXPECT_FALSE(h.dadCollider.IsEnabled());
  EXPECT_TRUE(h.dadAnimator.GetBool("WatchingTV"));
  EXPECT_EQ(h.Position(h.dadObject), h.Position(h.dadTv));
  EXPECT_LT(RotationGap(h.dadObject.GetTransform().GetRotation(), h.dadTv.GetTransform().GetRotation()), 1e-6f)
      << "the TV spot's rotation replaces the look at the TV";
}

TEST(DadAi, CaughtFromBehindWithinReachInEachOfHisStates) {
  struct Case {
    const char* name;
    DadState state;
    float behind;  // distance behind his back
    bool caught;
  };
  // Four and six units lie on either side of his reach. Standing behind him shows that a catch
  // does not depend on which way he faces.
  const Case cases[] = {
      {"watching, 4 behind", DadState::WatchingTV, 4.0f, true},     {"watching, 6 behind", DadState::WatchingTV, 6.0f, false},
      {"at the dog, 4 behind", DadState::AtDog, 4.0f, true},         {"at the dog, 6 behind", DadState::AtDog, 6.0f, false},
      {"walking back, 4 behind", DadState::ReturningToTV, 4.0f, true}, {"walking back, 6 behind", DadState::ReturningToTV, 6.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    House h;
    h.Wake();
    h.w.Step();
    if (c.state == DadState::AtDog) h.dad.currentState = DadState::AtDog;
    // The teleport is used because walking back also needs the agent and collider switched on,
    // which setting the state alone would not do.
    if (c.state == DadState::ReturningToTV) h.dad.TeleportToDogPosition();
    h.w.Step();
    ASSERT_EQ(h.dad.currentState, c.state);
    const engine::Transform& dad = h.dadObject.GetTransform();
    // Measured only after the state has had its frame, since that may move him. On the way back he
    // walks about 0.3 units in five frames, so 4 becomes at most 4.3 and stays in reach.
    h.PutBoy(dad.GetPosition() - dad.Forward() * c.behind);
    // No latch: every frame within reach calls the Caught panel again.
    for (int frame = 0; frame < 5; ++frame) {
      // Emptied before each step, so text found afterwards was written in that very frame.
      h.caughtText.text.clear();
      h.w.Step();
      EXPECT_EQ(h.caughtText.text, c.caught ? kDadReason : "") << "frame " << frame;
    }
    EXPECT_EQ(h.dad.currentState, c.state) << "a catch does not change his state";
  }
}

TEST(DadAi, RepeatedCatchesEndOnceTheBoysObjectIsHidden) {
  House h;
  // With the boy registered as one of the player objects, the catch hides him, and a hidden boy is
  // not caught again.
  h.registry.playerObject = {h.Make("Player0").AsRef(), h.boyObject.AsRef(), h.Make("Player2").AsRef()};
  h.Wake();
  h.w.Step();
  h.PutBoy(h.Position(h.dadObject) + glm::vec3(0.0f, 0.0f, 3.0f));
  h.w.Step();
  EXPECT_EQ(h.caughtText.text, kDadReason);
  EXPECT_FALSE(h.boyObject.ActiveSelf());
  h.caughtText.text.clear();
  h.w.Step(10);
  EXPECT_TRUE(h.caughtText.text.empty());
}

TEST(DadAi, TeleportsToTheDogAndWalksBackToSnapOntoTheTvSpot) {
  House h;
  h.Wake();
  h.w.Step();
  engine::LogCapture log;
  // The checks up to the remaining distance run without a step, so the call itself must move him,
  // switch on agent and collider and set the path.
  h.dad.TeleportToDogPosition();
  EXPECT_EQ(h.Position(h.dadObject), h.Position(h.dogStart));
  EXPECT_LT(RotationGap(h.dadObject.GetTransform().GetRotation(), h.dogStart.GetTransform().GetRotation()), 1e-6f);
  EXPECT_EQ(h.dad.currentState, DadState::ReturningToTV);
  EXPECT_TRUE(h.dadAgent.IsEnabled());
  EXPECT_TRUE(h.dadCollider.IsEnabled());
  EXPECT_TRUE(h.dadAnimator.GetBool("Walk"));
  EXPECT_FALSE(h.dadAnimator.GetBool("WatchingTV"));
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"Dad teleported to dog & started walking back to TV."});
  EXPECT_NEAR(h.dadAgent.remainingDistance(), 16.0f, 0.05f);

  h.w.Step(60);
  EXPECT_EQ(h.dad.currentState, DadState::ReturningToTV);
  // Sixty frames are one second, so 16 - 3.5 = 12.5 units remain, about 3.6 seconds more and well
  // within the limit below.
  EXPECT_NEAR(h.dadAgent.remainingDistance(), 16.0f - 3.5f, 0.1f);
  ASSERT_TRUE(h.w->StepUntil([&] { return h.dad.currentState == DadState::WatchingTV; }, 10.0));
  EXPECT_EQ(h.Position(h.dadObject), h.Position(h.dadTv)) << "arrival snaps exactly onto the TV spot";
  EXPECT_LT(RotationGap(h.dadObject.GetTransform().GetRotation(), h.dadTv.GetTransform().GetRotation()), 1e-6f);
  EXPECT_FALSE(h.dadAgent.IsEnabled());
  EXPECT_FALSE(h.dadCollider.IsEnabled());
  EXPECT_TRUE(h.dadAnimator.GetBool("WatchingTV"));
  EXPECT_FALSE(h.dadAnimator.GetBool("Walk"));
  h.w.Step(30);
  EXPECT_EQ(h.Position(h.dadObject), h.Position(h.dadTv));
}

TEST(DadAi, HeldAtTheDogWhileAtDogWhateverTheAgentDoes) {
  House h;
  h.Wake();
  h.w.Step();
  h.dad.TeleportToDogPosition();
  h.w.Step(20);
  h.dad.currentState = DadState::AtDog;  // set during the walk: agent and collider stay on
  // The agent is still on and may carry him one frame's walk, about 0.06 units, from the spot.
  // Without being put back each frame he could drift some seven units in 120 frames.
  const float oneFrameWalk = h.dadAgent.speed / 60.0f + 1e-3f;
  for (int frame = 0; frame < 120; ++frame) {
    h.w.Step();
    // He is held at dogSpot, whereas the teleport sets him down at dogStart.
    ASSERT_LE(glm::distance(h.Position(h.dadObject), h.Position(h.dogSpot)), oneFrameWalk) << "frame " << frame;
  }
  EXPECT_TRUE(h.dadAnimator.GetBool("Idle"));
  EXPECT_FALSE(h.dadAnimator.GetBool("Walk"));
  EXPECT_TRUE(h.dadAgent.IsEnabled());
  EXPECT_TRUE(h.dadCollider.IsEnabled());
}

// ---------------------------------------------------------------------------------------
// Scene data

TEST(ParentsSceneData, StatesAreNamedByTheirValues) {
  testing_support::TestWorld w;
  // The object is inactive and the world is not stepped, so the values read back are those of the
  // file. The father's start-up would turn AtDog into WatchingTV.
  const auto file = w.data.Write("parents.json", R"({"objects": [{"name": "Parents", "active": false, "components": [
      {"type": "MomAi", "fields": {"currentState": "WatchingTV", "current": "Alert", "alertDuration": 2.5}},
      {"type": "DadAi", "fields": {"currentState": "AtDog", "curentrstate": "Idle", "detectionRange": 3}}]}]})");
  ASSERT_TRUE(w->Scenes().LoadSceneFileNow(file));
  engine::GameObject* parents = w->Find("Parents");
  ASSERT_NE(parents, nullptr);
  const MomAi* mom = parents->GetComponent<MomAi>();
  const DadAi* dad = parents->GetComponent<DadAi>();
  ASSERT_TRUE(mom && dad);
  EXPECT_EQ(mom->currentState, MomState::WatchingTV);
  EXPECT_EQ(mom->current, MomAi::AnimationState::Alert);
  EXPECT_EQ(mom->alertDuration, 2.5f);
  // The file gives the mother no detectionRange, so this is the component's default.
  EXPECT_EQ(mom->detectionRange, 5.0f);
  EXPECT_EQ(dad->currentState, DadState::AtDog);
  // The JSON key has to match the member's spelling letter for letter.
  EXPECT_EQ(dad->curentrstate, DadAi::Animstate::Idle);
  EXPECT_EQ(dad->detectionRange, 3.0f);
}

}  // namespace
