#pragma once

namespace testing_support {

// Puts every static the game keeps across worlds back to its start-up value: the
// registered singletons (which outlive the world that made them) and the static switches
// and settings. Every test of a game test program starts with it (a listener calls it
// before each test); a fixture may call it again. A static added to the game is reset here.
void ResetGameStatics();

}  // namespace testing_support
