#include "steps/Steps.h"

#include <charconv>
#include <cmath>

namespace runner {

void RegisterAllSteps(ScenarioRunner& runner) {
  RegisterCoreSteps(runner);
  RegisterAppShellSteps(runner);
  RegisterLevelPlaySteps(runner);
  RegisterRemoteConfigSteps(runner);
}

bool ParseInt(const std::string& text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseSeconds(const std::string& text, double& out) {
  try {
    std::size_t used = 0;
    out = std::stod(text, &used);
    return used == text.size() && out >= 0.0 && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

}  // namespace runner
