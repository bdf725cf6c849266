#pragma once

// The states of a splash canvas; each value is also the index of its panel in
// CanvasScriptSplash::canvasState.
enum class CanvasStats { InternetNotAvailable = 0, MainScreen = 1, PrivacyPolicy = 2, Loading = 3, Settings = 4 };
