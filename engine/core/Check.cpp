/*
 * Throws EngineError out of line, so ENGINE_CHECK expands to one call.
 */
#include "engine/core/Check.h"

namespace engine {

void ThrowEngineError(const std::string& message) { throw EngineError(message); }

}  // namespace engine
