/*
 * Gives tween tests a world, a way to start work in the middle of a frame, and two vector
 * comparisons. Tests step the world through the fixture, and a hook object carries a callback into
 * the update phase of such a step.
 */
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "support/TestWorld.h"

namespace tween_test {

// Runs `once` in its next update, to create work in the middle of a frame.
struct FrameHook : engine::Component {
  std::function<void()> once;
  void Update() override {
    if (!once) return;
    // A callback may set a new `once` while it runs. Emptying the member before the call keeps
    // that new one for a later update.
    std::function<void()> run = std::move(once);
    once = nullptr;
    run();
  }
};

class TweenFixture : public ::testing::Test {
 protected:
  engine::World& World() { return *w_; }
  engine::GameObject& Make(const std::string& name = "Target") { return w_->CreateObject(name); }
  long Frame() { return w_->GetTime().FrameCount(); }
  void Step(int frames = 1) { w_.Step(frames); }
  engine::tween::TweenSystem& Tweens() { return w_->GetSystem<engine::tween::TweenSystem>(); }
  // Runs `fn` inside the update phase of the next frame.
  void DuringNextUpdate(std::function<void()> fn) {
    // The hook object stays in the world afterwards; with its callback spent, its updates return
    // at once.
    Make("Hook").AddComponent<FrameHook>().once = std::move(fn);
    Step();
  }

  testing_support::TestWorld w_;
};

inline void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float eps = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// Compares with ==, without a tolerance: 0.0 equals -0.0, and a NaN fails even against itself.
inline void ExpectSameBits(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
  EXPECT_EQ(actual.z, expected.z);
}

}  // namespace tween_test
