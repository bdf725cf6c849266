#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Scenario.h"
#include "Transcript.h"
#include "engine/core/World.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace runner {

class ScenarioRunner;

// A step verb: carries out the step and returns true, or returns runner.Fail(step, why).
using StepHandler = std::function<bool(ScenarioRunner& runner, const ScenarioStep& step)>;
// A condition: words[first] is its name, the words after it its arguments (a condition
// may take every remaining word). Returns whether it holds and sets `detail` to what was
// seen, for the failure message.
using ConditionHandler =
    std::function<bool(ScenarioRunner& runner, const std::vector<std::string>& words, std::size_t first, std::string& detail)>;
// Runs after every frame the runner steps (and once after the first scene load), to
// print what a player would see through runner.GetTranscript().
using FrameObserver = std::function<void(ScenarioRunner& runner)>;

// Plays a scenario in a world at the world's fixed step, printing the transcript; the
// first unmet expectation (or a step that cannot be carried out) ends the run.
//
// The verbs and conditions come from the step modules under steps/ (each registers its
// own in the constructor; docs/scenarios.md lists them all). Objects are named by path
// ("Levels/Pilot/TV") or by name (an active object first).
//
// The app starts at the start scene (the boot scene, build index 0, by default): it loads
// at once before the first step that is not a set-up step (a set-up step, such as
// `start-level`, `network` or `load-scene`, prepares the device or picks another scene).
class ScenarioRunner {
 public:
  ScenarioRunner(engine::World& world, std::FILE* out);
  ~ScenarioRunner();
  ScenarioRunner(const ScenarioRunner&) = delete;
  ScenarioRunner& operator=(const ScenarioRunner&) = delete;

  // Returns true when every step ran and every expectation held.
  bool Run(const Scenario& scenario);
  const std::string& Failure() const { return failure_; }
  const Transcript& GetTranscript() const { return transcript_; }
  Transcript& GetTranscript() { return transcript_; }

  // Registration, for the step modules. A later registration of a name replaces it.
  void AddStep(const std::string& verb, StepHandler handler);
  // A step that may run before the first scene has loaded.
  void AddSetupStep(const std::string& verb, StepHandler handler);
  void AddCondition(const std::string& name, ConditionHandler handler);
  void AddObserver(FrameObserver observer);

  // What the step modules use.
  engine::World& World() { return world_; }
  // Steps one frame at the fixed step and lets the observers look.
  void Frame();
  // Steps frames for `seconds` of game time (of real time while game time is frozen);
  // false when time does not advance, or when `seconds` is beyond kMaxWaitSeconds.
  bool WaitFor(double seconds);
  // Records the failure of a step and returns false.
  bool Fail(const ScenarioStep& step, const std::string& message);
  // Evaluates the condition that starts at words[first]. A condition that cannot be
  // evaluated (missing, unknown, or nested deeper than kMaxConditionDepth) fails the whole
  // evaluation, even under a `not`, and ConditionInvalid() then says so.
  bool Evaluate(const std::vector<std::string>& words, std::size_t first, std::string& detail);
  // Whether the last evaluation met a condition that cannot be evaluated: no frame can
  // change its result.
  bool ConditionInvalid() const { return !invalidCondition_.empty(); }
  // For a condition whose arguments cannot be read (a malformed number, a name outside a
  // fixed list): sets `detail` to `why`, makes the whole evaluation one that cannot be
  // evaluated (so a `not` around it fails too) and returns false.
  bool Malformed(std::string& detail, std::string why);
  // Conditions nest (`not not ...`) at most this deep.
  static constexpr int kMaxConditionDepth = 32;
  engine::GameObject* FindObject(const std::string& name) const;
  // Every line of the engine log since the run began.
  const std::vector<std::string>& LogLines() const { return log_; }
  // Whether the first scene has been loaded (it loads at once; later ones through a frame).
  bool SceneLoaded() const { return sceneLoaded_; }
  void SetSceneLoaded() { sceneLoaded_ = true; }
  // The scene the app starts in when a scenario loads none itself; -1: none.
  void SetStartScene(int buildIndex) { startScene_ = buildIndex; }
  int StartScene() const { return startScene_; }

 private:
  bool RunStep(const ScenarioStep& step);

  engine::World& world_;
  // The runner's world is the current one while it runs (steps act between frames too).
  engine::CurrentWorld current_;
  Transcript transcript_;
  std::string failure_;
  std::vector<std::string> log_;
  int logSink_ = 0;
  bool sceneLoaded_ = false;
  int startScene_ = 0;
  int conditionDepth_ = 0;
  std::string invalidCondition_;  // why the evaluation under way cannot be evaluated
  std::map<std::string, StepHandler, std::less<>> steps_;
  std::map<std::string, bool, std::less<>> setupSteps_;
  std::map<std::string, ConditionHandler, std::less<>> conditions_;
  std::vector<FrameObserver> observers_;
};

}  // namespace runner
