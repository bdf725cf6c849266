#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/World.h"

int main() {
  engine::Log::AddConsoleSink();
  engine::World world;
  world.StepFrames(1);
  return 0;
}
