#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A programmer mistake caught at run time (a call through a dead reference, a bad
// argument). It is thrown, logged by the frame loop as an error and never crosses a frame
// boundary: the component that caused it loses the rest of its callback, the frame goes on.
class EngineError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

[[noreturn]] void ThrowEngineError(const std::string& message);

}  // namespace engine

#define ENGINE_CHECK(cond, message)                  \
  do {                                               \
    if (!(cond)) ::engine::ThrowEngineError(message); \
  } while (false)
