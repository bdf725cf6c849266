/*
 * Plays a parsed scenario by looking up each step's verb in a table of handlers and stopping at
 * the first handler that returns false. The tables are first filled while the constructor runs;
 * the handlers then call back into the runner to step frames, evaluate conditions and record
 * failures. A frame steps the world before the transcript and the observers look, so printed lines
 * describe the state after the step. The start scene loads late, just before the first step that
 * is not a set-up step.
 */
#include "ScenarioRunner.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "steps/Steps.h"

namespace runner {

ScenarioRunner::ScenarioRunner(engine::World& world, std::FILE* out) : world_(world), current_(world), transcript_(out) {
  logSink_ = world_.GetLog().AddSink([this](const engine::LogEntry& e) { log_.push_back(e.text); });
  RegisterAllSteps(*this);
}

// The sink captures `this`, so it must go with the runner: a line logged later would be pushed
// into a destroyed vector.
ScenarioRunner::~ScenarioRunner() { world_.GetLog().RemoveSink(logSink_); }

void ScenarioRunner::AddStep(const std::string& verb, StepHandler handler) { steps_[verb] = std::move(handler); }

void ScenarioRunner::AddSetupStep(const std::string& verb, StepHandler handler) {
  setupSteps_[verb] = true;
  AddStep(verb, std::move(handler));
}

void ScenarioRunner::AddCondition(const std::string& name, ConditionHandler handler) { conditions_[name] = std::move(handler); }

void ScenarioRunner::AddObserver(FrameObserver observer) { observers_.push_back(std::move(observer)); }

void ScenarioRunner::Frame() {
  world_.Step();
  transcript_.Observe(world_);
  for (auto& observer : observers_) observer(*this);
}

bool ScenarioRunner::WaitFor(double seconds) {
  // Written as a negated range so that NaN, for which both comparisons are false, is refused too.
  if (!(seconds >= 0.0 && seconds <= kMaxWaitSeconds)) return false;
  const double startGame = world_.GetTime().GetTime();
  const double startReal = world_.GetTime().GetRealtime();
  while (true) {
    const bool frozen = world_.GetTime().GetTimeScale() <= 0.0f;
    const double elapsed = frozen ? world_.GetTime().GetRealtime() - startReal : world_.GetTime().GetTime() - startGame;
    // Summed steps can fall short by rounding: ten additions of 0.1 give just under 1.0, and
    // without the tolerance such a wait could cost one more frame.
    if (elapsed + 1e-9 >= seconds) return true;
    // Ends a wait whose game time crawls: for 2 s the limit is 2 * 100 + 60 = 260 s of real time.
    if (world_.GetTime().GetRealtime() - startReal > seconds * 100.0 + 60.0) return false;
    Frame();
  }
}

bool ScenarioRunner::Fail(const ScenarioStep& step, const std::string& message) {
  failure_ = fmt::format("line {}: {}: {}", step.line, step.text, message);
  transcript_.Note(world_, "FAILED " + failure_);
  return false;
}

engine::GameObject* ScenarioRunner::FindObject(const std::string& name) const {
  if (name.find('/') != std::string::npos) return world_.Find(name);
  engine::GameObject* inactive = nullptr;
  for (engine::GameObject* root : world_.RootObjects()) {
    std::vector<engine::GameObject*> stack{root};
    while (!stack.empty()) {
      engine::GameObject* o = stack.back();
      stack.pop_back();
      if (o->GetName() == name) {
        if (o->ActiveInHierarchy()) return o;
        if (!inactive) inactive = o;
      }
      const auto& children = o->GetTransform().Children();
      // Pushed in reverse, so children are popped first to last and the search follows hierarchy
      // order.
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->GetGameObject());
    }
  }
  return inactive;
}

bool ScenarioRunner::Evaluate(const std::vector<std::string>& words, std::size_t first, std::string& detail) {
  // A condition may evaluate another through this method, so the outermost call alone clears the
  // old reason.
  if (conditionDepth_ == 0) invalidCondition_.clear();
  bool held = false;
  if (first >= words.size()) {
    invalidCondition_ = "missing condition";
  } else if (conditionDepth_ >= kMaxConditionDepth) {
    invalidCondition_ = fmt::format("conditions nest deeper than {}", kMaxConditionDepth);
  } else if (auto it = conditions_.find(words[first]); it == conditions_.end()) {
    invalidCondition_ = "unknown condition '" + words[first] + "'";
  } else {
    struct Nesting {
      int& depth;
      explicit Nesting(int& d) : depth(d) { ++depth; }
      ~Nesting() { --depth; }
    } nesting(conditionDepth_);
    held = it->second(*this, words, first, detail);
  }
  // For `not` around an unknown condition the inner call returns false, the `not` makes it true,
  // and the recorded reason turns it false again here.
  if (invalidCondition_.empty()) return held;
  detail = invalidCondition_;
  return false;
}

bool ScenarioRunner::Malformed(std::string& detail, std::string why) {
  detail = why;
  if (invalidCondition_.empty()) invalidCondition_ = std::move(why);
  return false;
}

bool ScenarioRunner::RunStep(const ScenarioStep& step) {
  auto it = steps_.find(step.verb);
  if (it == steps_.end()) return Fail(step, "unknown step '" + step.verb + "'");
  if (!sceneLoaded_ && startScene_ >= 0 && !setupSteps_.count(step.verb)) {
    // The app starts: its first scene loads before the first step that plays it.
    if (!world_.Scenes().LoadSceneNow(startScene_)) return Fail(step, world_.Scenes().LastError());
    sceneLoaded_ = true;
    // No frame has run since the load, so the new scene is announced here, before the step's own
    // output.
    transcript_.Observe(world_);
    for (auto& observer : observers_) observer(*this);
  }
  return it->second(*this, step);
}

bool ScenarioRunner::Run(const Scenario& scenario) {
  transcript_.Note(world_, "Scenario: " + scenario.name);
  for (const ScenarioStep& step : scenario.steps) {
    if (!RunStep(step)) return false;
  }
  transcript_.Note(world_, "Scenario passed");
  return true;
}

}  // namespace runner
