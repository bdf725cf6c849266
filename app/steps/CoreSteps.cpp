// Steps and conditions of the engine itself: scenes, time, input, the log, stored
// preferences, objects.

#include <map>
#include <memory>
#include <regex>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "ScenarioRunner.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "steps/Steps.h"

namespace runner {
namespace {

// Registers the steps that drive the engine (scenes, time, pointer, fingers, preferences) and the
// conditions that look at it. A step checks its arguments, changes the world through a system, and
// often runs a frame so that the app reacts before the next step. Conditions run no frames
// themselves; wait-until evaluates one again after each frame, while expect evaluates it once. The
// finger steps share one map of held fingers, which must be changed before the input system is
// told and the frame is run.
constexpr double kDefaultWaitTimeout = 30.0;
// The longest `log-match` pattern (far beyond any a scenario needs).
constexpr std::size_t kMaxPatternLength = 1024;

// Why the regular expression library cannot be given this pattern, or "". It compiles by
// recursion (a long pattern of nested groups overflows the stack), and it reads the number
// of a repetition count ("{n,m}") or a back-reference ("\n") into a long without a check
// (twenty digits overflow it): such numbers may have at most six digits, which is beyond
// what the library's limit of states lets a pattern repeat anyway.
std::string UnsafePattern(std::string_view pattern) {
  if (pattern.size() > kMaxPatternLength) return fmt::format("longer than {} characters", kMaxPatternLength);
  constexpr std::size_t kMaxDigits = 6;
  // Length of the run of digits that starts at i, or 0 when there is none or i is past the end.
  auto digitsAt = [&](std::size_t i) {
    std::size_t n = 0;
    while (i + n < pattern.size() && pattern[i + n] >= '0' && pattern[i + n] <= '9') ++n;
    return n;
  };
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\') {
      // With seven digits after the backslash, as in \1234567, the pattern is refused; \123456
      // still passes.
      if (digitsAt(i + 1) > kMaxDigits) return "a back-reference of more than six digits";
      // Skips the escaped character, so that an escaped brace is not taken for the start of a
      // repetition count.
      ++i;
    } else if (pattern[i] == '{') {
      // Reads the inside of the braces up to the first character that is neither a digit nor a
      // comma. For {2,1234567} the run lengths seen are 1 at the 2, 0 at the comma and 7 at the 1,
      // which refuses the pattern. In {ab} the scan stops at the a.
      for (std::size_t k = i + 1; k < pattern.size() && pattern[k] != '}'; ++k) {
        if (digitsAt(k) > kMaxDigits) return "a repetition count of more than six digits";
        if (pattern[k] != ',' && (pattern[k] < '0' || pattern[k] > '9')) break;
      }
    }
  }
  return {};
}


// An object without a TextLabel gives the same empty string as a label with no text.
std::string LabelTextOf(engine::GameObject& object) {
  if (auto* label = object.GetComponent<engine::TextLabel>()) return label->text;
  return {};
}

// Null both when the step has no such argument and when no object is found; callers report the two
// cases with one message.
engine::GameObject* ObjectArg(ScenarioRunner& r, const ScenarioStep& step, std::size_t k) {
  return k < step.args.size() ? r.FindObject(step.args[k]) : nullptr;
}

// Gives an empty name for a missing argument, so a failure message can be built without reading
// past the end of args.
std::string NameArg(const ScenarioStep& step, std::size_t k) { return k < step.args.size() ? step.args[k] : std::string(); }

}  // namespace

// Pointer, click and finger steps end with a frame. The network, background, foreground,
// hold-loads and preference steps only change state, which the app meets in whatever frame a later
// step runs.
void RegisterCoreSteps(ScenarioRunner& runner) {
  runner.AddSetupStep("load-scene", [](ScenarioRunner& r, const ScenarioStep& step) {
    const auto& a = step.args;
    if (a.size() != 1) return r.Fail(step, "load-scene needs a scene");
    auto& scenes = r.World().Scenes();
    int index = -1;
    // A number is tried first, so a scene whose name is itself a number can only be reached by its
    // build index.
    if (!ParseInt(a[0], index)) index = scenes.BuildIndexOf(a[0]);
    if (index < 0) return r.Fail(step, "no scene '" + a[0] + "'");
    // The first scene is loaded on the spot, and the transcript observes the world without a frame
    // being run. Later loads go through the ordinary request and one frame; the step then succeeds
    // without checking which scene is active, so a scenario that depends on the new scene should
    // follow with `wait-until scene`.
    if (!r.SceneLoaded()) {
      if (!scenes.LoadSceneNow(index)) return r.Fail(step, scenes.LastError());
      r.SetSceneLoaded();
      r.GetTranscript().Observe(r.World());
      return true;
    }
    scenes.LoadScene(index);
    r.Frame();
    return true;
  });

  runner.AddStep("wait", [](ScenarioRunner& r, const ScenarioStep& step) {
    double seconds = 0;
    if (step.args.size() != 1 || !ParseWaitSeconds(step.args[0], seconds))
      return r.Fail(step, fmt::format("wait needs seconds from 0 to {}", kMaxWaitSeconds));
    return r.WaitFor(seconds) ? true : r.Fail(step, "time does not advance");
  });

  runner.AddStep("wait-until", [](ScenarioRunner& r, const ScenarioStep& step) {
    std::vector<std::string> words = step.args;
    double timeout = kDefaultWaitTimeout;
    // The optional timeout is cut off the end before the condition is evaluated. From `level 3
    // timeout 5` the timeout becomes 5 and the words left are `level 3`.
    if (words.size() >= 2 && words[words.size() - 2] == "timeout") {
      if (!ParseWaitSeconds(words.back(), timeout))
        return r.Fail(step, fmt::format("timeout needs seconds from 0 to {}", kMaxWaitSeconds));
      words.resize(words.size() - 2);
    }
    const double start = r.World().GetTime().GetRealtime();
    std::string detail;
    // The condition is tried before any frame runs, so one that already holds passes without
    // advancing the app.
    while (!r.Evaluate(words, 0, detail)) {
      // Tested before the timeout, so a condition that can never be evaluated fails at once
      // instead of using up the wait.
      if (r.ConditionInvalid()) return r.Fail(step, detail);
      if (r.World().GetTime().GetRealtime() - start > timeout)
        return r.Fail(step, fmt::format("still not after {} s ({})", timeout, detail));
      r.Frame();
    }
    return true;
  });

  // One evaluation with no frame: the condition must hold at this moment, otherwise its detail
  // becomes the failure message.
  runner.AddStep("expect", [](ScenarioRunner& r, const ScenarioStep& step) {
    std::string detail;
    return r.Evaluate(step.args, 0, detail) ? true : r.Fail(step, detail);
  });

  runner.AddSetupStep("network", [](ScenarioRunner& r, const ScenarioStep& step) {
    const auto& a = step.args;
    if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) return r.Fail(step, "network on|off");
    r.World().GetSystem<engine::Device>().SetReachability(a[0] == "on" ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                                       : engine::NetworkReachability::NotReachable);
    return true;
  });

  // Serves both verbs; step.verb tells them apart.
  auto pause = [](ScenarioRunner& r, const ScenarioStep& step) {
    const bool background = step.verb == "background";
    r.World().SetApplicationPaused(background);
    r.GetTranscript().Note(r.World(), background ? "App: background" : "App: foreground");
    return true;
  };
  runner.AddStep("background", pause);
  runner.AddStep("foreground", pause);

  auto pointer = [](ScenarioRunner& r, const ScenarioStep& step) {
    engine::GameObject* control = ObjectArg(r, step, 0);
    if (!control) return r.Fail(step, "no control '" + NameArg(step, 0) + "'");
    auto& ui = r.World().GetSystem<engine::UiSystem>();
    // ReleasePointer gives no result to check, so a release fails only when the control is not
    // found. Press and tap also fail when the UI system refuses the control. All three then run a
    // frame.
    if (step.verb == "release") {
      ui.ReleasePointer(0, control);
    } else if (!(step.verb == "press" ? ui.PressControl(*control) : ui.Tap(*control))) {
      return r.Fail(step, "the control is not shown");
    }
    r.Frame();
    return true;
  };
  runner.AddStep("press", pointer);
  runner.AddStep("release", pointer);
  runner.AddStep("tap", pointer);

  // Unlike tap, this hands the click to the Button component directly, so the step itself has to
  // check that the object has a button and is active in the hierarchy.
  runner.AddStep("click", [](ScenarioRunner& r, const ScenarioStep& step) {
    engine::GameObject* control = ObjectArg(r, step, 0);
    auto* button = control ? control->GetComponent<engine::Button>() : nullptr;
    if (!button) return r.Fail(step, "no button '" + NameArg(step, 0) + "'");
    if (!control->ActiveInHierarchy()) return r.Fail(step, "the button is not shown");
    r.World().GetSystem<engine::UiSystem>().Click(*button);
    r.Frame();
    return true;
  });

  // Fingers on the touch screen: what the runner holds down, by finger id, in pixels.
  auto fingers = std::make_shared<std::map<int, glm::vec2>>();
  // Sends the complete set of held fingers each time, not just the change: a finger erased from
  // the map is simply absent from the next list. The map is behind a shared pointer because the
  // stored steps outlive this function and must all see the same fingers.
  auto hold = [fingers](ScenarioRunner& r) {
    std::vector<engine::TouchPoint> points;
    for (const auto& [id, position] : *fingers) points.push_back({id, position});
    r.World().GetSystem<engine::InputSystem>().SetTouches(std::move(points));
  };
  auto number = [](const ScenarioStep& step, std::size_t k, double& out) { return k < step.args.size() && ParseNumber(step.args[k], out); };

  runner.AddStep("finger-down", [fingers, hold, number](ScenarioRunner& r, const ScenarioStep& step) {
    int id = 0;
    double x = 0, y = 0;
    if (step.args.size() != 3 || !ParseInt(step.args[0], id) || !number(step, 1, x) || !number(step, 2, y))
      return r.Fail(step, "finger-down ID X Y");
    // An id stays taken until finger-up or fingers-cancel; finger-move is the way to change its
    // position.
    if (fingers->count(id)) return r.Fail(step, fmt::format("finger {} is already down", id));
    (*fingers)[id] = glm::vec2(static_cast<float>(x), static_cast<float>(y));
    hold(r);
    r.Frame();
    return true;
  });

  runner.AddStep("finger-move", [fingers, hold](ScenarioRunner& r, const ScenarioStep& step) {
    std::vector<std::string> a = step.args;
    int frames = 1;
    // The optional frame count is cut off the end, which leaves groups of three: `0 30 0 1 -30 0
    // frames 3` moves fingers 0 and 1 over three frames.
    if (a.size() >= 2 && a[a.size() - 2] == "frames") {
      if (!ParseInt(a.back(), frames) || frames < 1 || frames > kMaxWaitFrames)
        return r.Fail(step, fmt::format("frames needs a whole number from 1 to {}", kMaxWaitFrames));
      a.resize(a.size() - 2);
    }
    if (a.empty() || a.size() % 3 != 0) return r.Fail(step, "finger-move ID DX DY [ID DX DY ...] [frames N]");
    // `from` is the position when the step began and `by` the whole offset, not the offset per
    // frame.
    struct Move {
      int id;
      glm::vec2 from, by;
    };
    // All groups are read and checked before any finger moves, so a bad group leaves every finger
    // where it was.
    std::vector<Move> moves;
    for (std::size_t i = 0; i < a.size(); i += 3) {
      int id = 0;
      double dx = 0, dy = 0;
      if (!ParseInt(a[i], id) || !ParseNumber(a[i + 1], dx) || !ParseNumber(a[i + 2], dy)) return r.Fail(step, "finger-move ID DX DY");
      if (!fingers->count(id)) return r.Fail(step, fmt::format("finger {} is not down", id));
      moves.push_back({id, fingers->at(id), glm::vec2(static_cast<float>(dx), static_cast<float>(dy))});
    }
    // Evenly over the frames; the last frame lands exactly on the end point.
    for (int f = 1; f <= frames; ++f) {
      // Each position is worked out from the starting point, so rounding does not build up from
      // frame to frame. A finger at x 100 moved by 30 over 3 frames goes to about 110, then 120,
      // then 130. If an id is given twice, its last group decides.
      for (const Move& m : moves) (*fingers)[m.id] = m.from + m.by * (static_cast<float>(f) / static_cast<float>(frames));
      // All fingers are updated before the list is sent, so they move together within one frame.
      hold(r);
      r.Frame();
    }
    return true;
  });

  runner.AddStep("finger-up", [fingers, hold](ScenarioRunner& r, const ScenarioStep& step) {
    int id = 0;
    if (step.args.size() != 1 || !ParseInt(step.args[0], id)) return r.Fail(step, "finger-up ID");
    // erase returns how many entries it removed, so 0 means that the finger was not held.
    if (!fingers->erase(id)) return r.Fail(step, fmt::format("finger {} is not down", id));
    hold(r);
    r.Frame();
    return true;
  });

  runner.AddStep("fingers-cancel", [fingers](ScenarioRunner& r, const ScenarioStep&) {
    // Emptied as well as cancelled, otherwise the next finger step would send the old fingers
    // again. CancelTouches is used in place of an empty touch list, so that the touches are
    // cancelled and not just lifted.
    fingers->clear();
    r.World().GetSystem<engine::InputSystem>().CancelTouches();
    r.Frame();
    return true;
  });

  // Scene loads held at a progress (below 0.9 they never become ready), then let go.
  runner.AddSetupStep("hold-loads", [](ScenarioRunner& r, const ScenarioStep& step) {
    double progress = 0;
    if (step.args.size() != 1 || !ParseSeconds(step.args[0], progress) || progress > 1.0) return r.Fail(step, "hold-loads PROGRESS (0 to 1)");
    r.World().Scenes().PinProgress(static_cast<float>(progress));
    return true;
  });
  runner.AddSetupStep("release-loads", [](ScenarioRunner& r, const ScenarioStep&) {
    // An empty optional takes the pin away, whereas a number, even 1, would set one.
    r.World().Scenes().PinProgress(std::nullopt);
    return true;
  });

  // Stored preferences, before the app starts or during a run.
  runner.AddSetupStep("pref-int", [](ScenarioRunner& r, const ScenarioStep& step) {
    int value = 0;
    if (step.args.size() != 2 || !ParseInt(step.args[1], value)) return r.Fail(step, "pref-int KEY N");
    r.World().GetSystem<engine::Preferences>().SetInt(step.args[0], value);
    return true;
  });
  runner.AddSetupStep("pref-text", [](ScenarioRunner& r, const ScenarioStep& step) {
    if (step.args.size() != 2) return r.Fail(step, "pref-text KEY TEXT");
    r.World().GetSystem<engine::Preferences>().SetString(step.args[0], step.args[1]);
    return true;
  });

  runner.AddCondition("not", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    std::string inner;
    // Evaluates the words after `not` as a condition of their own: in `not active Panel` the inner
    // one starts at `active`. When that holds, its detail is kept inside the new one to show why
    // the negation failed.
    const bool held = r.Evaluate(w, i + 1, inner);
    detail = held ? "it holds: " + inner : inner;
    return !held;
  });

  runner.AddCondition("scene", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    auto& scenes = r.World().Scenes();
    int wanted = -1;
    if (!ParseInt(Arg(w, i, 1), wanted)) wanted = scenes.BuildIndexOf(Arg(w, i, 1));
    if (wanted < 0) return r.Malformed(detail, "no scene '" + Arg(w, i, 1) + "' in the build list");
    const int active = scenes.ActiveSceneIndex();
    detail = fmt::format("scene {}", active);
    return active == wanted && wanted >= 0;
  });

  runner.AddCondition("text", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    engine::GameObject* object = r.FindObject(Arg(w, i, 1));
    if (!object) return detail = "no object '" + Arg(w, i, 1) + "'", false;
    const std::string text = LabelTextOf(*object);
    detail = fmt::format("text \"{}\"", text);
    // The whole label has to equal the expected text; a part of it is not enough.
    return text == Arg(w, i, 2);
  });

  runner.AddCondition("log", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    for (const auto& line : r.LogLines())
      if (line == Arg(w, i, 1)) return true;
    detail = "no such log line";
    return false;
  });

  // The count must match exactly. With two equal lines in the log, `log-count "LINE" 1` is false,
  // so a wait for 1 can be missed if both lines arrive in the same frame.
  runner.AddCondition("log-count", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    int wanted = 0;
    if (!ParseInt(Arg(w, i, 2), wanted)) return r.Malformed(detail, "log-count \"LINE\" N");
    int count = 0;
    for (const auto& line : r.LogLines()) count += line == Arg(w, i, 1) ? 1 : 0;
    detail = fmt::format("{} time(s)", count);
    return count == wanted;
  });

  runner.AddCondition("log-match", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    // Must come before the regex is built, because building it is the step that the check guards.
    if (const std::string unsafe = UnsafePattern(Arg(w, i, 1)); !unsafe.empty()) return r.Malformed(detail, "bad pattern: " + unsafe);
    std::regex pattern;
    try {
      pattern = std::regex(Arg(w, i, 1), std::regex::ECMAScript);
    } catch (const std::regex_error& e) {
      // A syntax error in the pattern becomes a malformed condition instead of an exception that
      // leaves the condition.
      return r.Malformed(detail, fmt::format("bad pattern: {}", e.what()));
    }
    // regex_search accepts a match anywhere in a line; a pattern for the whole line needs ^ and $.
    for (const auto& line : r.LogLines())
      if (std::regex_search(line, pattern)) return detail = "matched: " + line, true;
    detail = "no log line matches";
    return false;
  });

  runner.AddCondition("time-scale", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    double wanted = 0;
    if (!ParseNumber(Arg(w, i, 1), wanted)) return r.Malformed(detail, "time-scale needs a number");
    const float scale = r.World().GetTime().GetTimeScale();
    detail = fmt::format("time scale {}", scale);
    // The scale is a float and the wanted value a double, so they are compared with a tolerance:
    // 0.1 as a float differs from 0.1 as a double by about 1.5e-9, and an exact comparison would
    // fail.
    return std::abs(scale - wanted) <= 1e-6;
  });

  runner.AddCondition("pref-int", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    int wanted = 0;
    if (!ParseInt(Arg(w, i, 2), wanted)) return r.Malformed(detail, "pref-int KEY N");
    auto& prefs = r.World().GetSystem<engine::Preferences>();
    // Keeps a missing key apart from a stored value: `pref-int KEY 0` is false when nothing is
    // stored.
    if (!prefs.HasKey(Arg(w, i, 1))) return detail = "nothing stored", false;
    const int value = prefs.GetInt(Arg(w, i, 1));
    detail = fmt::format("stored {}", value);
    return value == wanted;
  });

  runner.AddCondition("pref-text", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    auto& prefs = r.World().GetSystem<engine::Preferences>();
    if (!prefs.HasKey(Arg(w, i, 1))) return detail = "nothing stored", false;
    const std::string value = prefs.GetString(Arg(w, i, 1));
    detail = fmt::format("stored \"{}\"", value);
    return value == Arg(w, i, 2);
  });

  // Serves both conditions; w[i] is the condition's own name and gives the wanted state. An object
  // that is not found makes both false, so `inactive X` requires X to be found, while `not active
  // X` also holds without it.
  auto activity = [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    engine::GameObject* object = r.FindObject(Arg(w, i, 1));
    if (!object) return detail = "no object '" + Arg(w, i, 1) + "'", false;
    detail = object->ActiveInHierarchy() ? "active" : "inactive";
    return object->ActiveInHierarchy() == (w[i] == "active");
  };
  runner.AddCondition("active", activity);
  runner.AddCondition("inactive", activity);
}

}  // namespace runner
