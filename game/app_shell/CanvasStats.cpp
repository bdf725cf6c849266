/*
 * Registers the splash canvas states with the engine's type registry, pairing each name string
 * with its enumerator; a new state needs an entry here too.
 */
#include "game/app_shell/CanvasStats.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_ENUM(CanvasStats, "CanvasStats",
                     {{"InternetNotAvailable", CanvasStats::InternetNotAvailable},
                      {"MainScreen", CanvasStats::MainScreen},
                      {"PrivacyPolicy", CanvasStats::PrivacyPolicy},
                      {"Loading", CanvasStats::Loading},
                      {"Settings", CanvasStats::Settings}});
