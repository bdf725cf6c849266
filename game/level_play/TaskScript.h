#pragma once

#include "engine/core/Component.h"

// An empty component.
class TaskScript : public engine::Component {};
