/*
 * Runs the step modules' registrations and gives them strict parsers: a text counts only when the
 * whole of it is a number, and the parsers for seconds build on ParseNumber.
 */
#include "steps/Steps.h"

#include <charconv>
#include <cmath>

namespace runner {

void RegisterAllSteps(ScenarioRunner& runner) {
  RegisterCoreSteps(runner);
  RegisterAppShellSteps(runner);
  RegisterLevelPlaySteps(runner);
  RegisterMaxConsentSteps(runner);
  RegisterObjectSteps(runner);
  RegisterAdsSteps(runner);
  RegisterRemoteConfigSteps(runner);
}

bool ParseInt(const std::string& text, int& out) {
  // from_chars accepts no leading space or plus sign; for "12x" it stops at the x, so the end
  // check refuses it.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseNumber(const std::string& text, double& out) {
  try {
    std::size_t used = 0;
    out = std::stod(text, &used);
    return used == text.size() && std::isfinite(out);
  } catch (...) {
    // stod throws on empty text and on overflow.
    return false;
  }
}

bool ParseSeconds(const std::string& text, double& out) { return ParseNumber(text, out) && out >= 0.0; }

bool ParseWaitSeconds(const std::string& text, double& out) {
  double value = 0;
  if (!ParseSeconds(text, value) || value > kMaxWaitSeconds) return false;
  // Written only on success, so a refused text leaves the caller's value alone.
  out = value;
  return true;
}

const std::string& Arg(const std::vector<std::string>& words, std::size_t first, std::size_t k) {
  static const std::string empty;
  return first + k < words.size() ? words[first + k] : empty;
}

}  // namespace runner
