// Every test of a game test program starts with the game's statics reset (the fuzz
// targets call the reset themselves, without the test framework).

#include <gtest/gtest.h>

#include "support/game/GameStatics.h"

namespace testing_support {

namespace {

class ResetBeforeEachTest final : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ResetGameStatics(); }
};

// Installed while the test program starts, before any test runs.
[[maybe_unused]] const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
  return true;
}();

}  // namespace

}  // namespace testing_support
