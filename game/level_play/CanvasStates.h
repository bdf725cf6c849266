#pragma once

// The in-level panels; each value is also the index of its panel in
// GamePlayCanvasManager::AllUiPanel.
enum class CanvasStates { Controls = 0, Win = 1, Lose = 2, Pause = 3, Objectives = 4, FadePanel = 5, Caught = 6, TakingHint = 7, Resume = 8 };
