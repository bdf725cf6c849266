#include "steps/Steps.h"

#include <charconv>

namespace runner {

void RegisterAllSteps(ScenarioRunner& runner) {
  RegisterCoreSteps(runner);
  RegisterAppShellSteps(runner);
  RegisterLevelPlaySteps(runner);
  RegisterMaxConsentSteps(runner);
}

bool ParseInt(const std::string& text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseSeconds(const std::string& text, double& out) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != text.data() + text.size() || !(value >= 0.0 && value <= kMaxScenarioSeconds)) return false;
  out = value;
  return true;
}

}  // namespace runner
