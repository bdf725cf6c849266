#include "game/remote_config_analytics/FirebaseRemoteConfig.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(FirebaseRemoteConfig, "FirebaseRemoteConfig") {}

// The chain comes with remote configuration; until then the call starts nothing.
void FirebaseRemoteConfig::InternetAvailable() {}
