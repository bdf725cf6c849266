#pragma once

#include <cstdio>
#include <string>

#include "Scenario.h"
#include "Transcript.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace runner {

// Plays a scenario in a world at the world's fixed step, printing the transcript; the
// first unmet expectation (or a step that cannot be carried out) ends the run.
//
// Steps (one a line; "quoted texts" are one argument; # starts a comment):
//   start-level <index>            write a save file with that level, before loading
//   load-scene <name|index>        load a scene (the first one loads at once)
//   walk-to <object> [<metres>]    the boy walks (autopilot) to within metres (default 0.6)
//   head-to <object> [<metres>]    the same walk, without waiting for it to end
//   look-at <object>               the boy turns to look at the object
//   press <control> | release <control> | tap <control>
//   click <button>                 a plain click on an engine button
//   call <object> <Method>         a public parameterless method of a component, by name
//   wait <seconds>                 seconds of game time (real time while frozen)
//   wait-until <condition...> [timeout <seconds>]
//   network on|off                 the device's reachability
//   background | foreground        the app is paused or resumed
//   expect <condition...>          fails the run when the condition does not hold
// Conditions:
//   panel <CanvasStates>  screen <CanvasStats>  objective <index>  scene <name|index>
//   text <object> "<text>"  inventory ["<name>"...]  log "<line>"  level <n>
//   active <object>  inactive <object>  not <condition...>
// Objects are named by path ("Levels/Pilot/TV") or by name (an active object first).
class ScenarioRunner {
 public:
  ScenarioRunner(engine::World& world, std::FILE* out);
  ~ScenarioRunner();

  // Returns true when every step ran and every expectation held.
  bool Run(const Scenario& scenario);
  const std::string& Failure() const { return failure_; }
  const Transcript& GetTranscript() const { return transcript_; }

 private:
  bool RunStep(const ScenarioStep& step);
  bool Evaluate(const std::vector<std::string>& words, std::size_t first, std::string& detail);
  void Frame();
  bool WaitFor(double seconds);
  bool Fail(const ScenarioStep& step, const std::string& message);
  engine::GameObject* FindObject(const std::string& name) const;
  engine::GameObject* Boy() const;

  engine::World& world_;
  Transcript transcript_;
  std::string failure_;
  std::vector<std::string> log_;
  int logSink_ = 0;
  bool sceneLoaded_ = false;
};

}  // namespace runner
