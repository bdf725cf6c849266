#include <gtest/gtest.h>

#include "support/TestWorld.h"

TEST(World, Steps) {
  testing_support::TestWorld w;
  w.Step(3);
  EXPECT_EQ(w->GetTime().FrameCount(), 3);
}
