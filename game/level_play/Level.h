#pragma once

// The levels, in play order; the saved level index uses the same numbers.
enum class Level { Pilot = 0, Wexhollow = 1 };
