/*
 * Registers the component by name, exposing no fields or methods.
 */
#include "game/app_shell/MainMenuManager.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(MainMenuManager, "MainMenuManager") {}
