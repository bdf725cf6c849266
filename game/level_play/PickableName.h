#pragma once

// The kinds of pickable item; the kind chooses the item's pick-up handler.
enum class PickableName { Key = 0, Remote = 1, Battery = 2, TennisBall = 3, carKeys = 4 };
