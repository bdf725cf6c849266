// Methods with value arguments called by name with their arguments as text.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

namespace {

// The numeric values matter: Feel records the cast value, so the name "Angry" is checked as 1 and
// the text "0" as 0.
enum class Mood { Calm = 0, Angry = 1 };

// Every method appends one line to calls, so the test can tell which method ran and with what
// values, and that a refused call ran none.
class Caller : public engine::Component {
 public:
  std::vector<std::string> calls;
  void Text(const std::string& s) { calls.push_back("text " + s); }
  // std::to_string prints a float with six decimals, so an argument of "0.5" is recorded as
  // "0.500000".
  void Numbers(int i, float f, bool b) { calls.push_back("numbers " + std::to_string(i) + " " + std::to_string(f) + (b ? " true" : " false")); }
  void Feel(Mood m) { calls.push_back("feel " + std::to_string(static_cast<int>(m))); }
  void Place(glm::vec3 p) { calls.push_back("place " + std::to_string(p.x + p.y + p.z)); }
  void Plain() { calls.push_back("plain"); }
};

// Adds no methods of its own: a call by name on it has to reach the methods registered for Caller,
// through the Base link in its registration.
class LoudCaller : public Caller {};

ENGINE_REGISTER_ENUM(Mood, "ArgsMood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
ENGINE_REGISTER_COMPONENT(Caller, "ArgsCaller") {
  t.Method("Plain", &Caller::Plain);
  t.MethodWithArgs("Text", &Caller::Text);
  t.MethodWithArgs("Numbers", &Caller::Numbers);
  t.MethodWithArgs("Feel", &Caller::Feel);
  t.MethodWithArgs("Place", &Caller::Place);
}
ENGINE_REGISTER_COMPONENT(LoudCaller, "ArgsLoudCaller") { t.Base<Caller>(); }

TEST(MethodWithArgs, ReadsEachArgumentThroughItsParametersKind) {
  testing_support::TestWorld w;
  auto& caller = w->CreateObject("Caller").AddComponent<LoudCaller>();
  const auto& registry = engine::TypeRegistry::Instance();
  const engine::TypeInfo* info = registry.Find("ArgsCaller");
  ASSERT_NE(info, nullptr);
  // Plain is not among the four, because it is registered through Method and takes no arguments.
  ASSERT_EQ(info->MethodsWithArgs().size(), 4u);
  // The list keeps the order of registration, so index 1 is Numbers.
  EXPECT_EQ(info->MethodsWithArgs()[1].parameterKinds, (std::vector<std::string>{"int", "float", "bool"}));

  struct Case {
    const char* method;
    std::vector<std::string> args;
    std::string call;  // empty: refused
  };
  const Case cases[] = {
      {"Text", {"2"}, "text 2"},  // a text parameter takes the text as it is
      {"Numbers", {"3", "0.5", "true"}, "numbers 3 0.500000 true"},
      {"Feel", {"Angry"}, "feel 1"},
      {"Feel", {"0"}, "feel 0"},
      {"Place", {"[1, 2, 3]"}, "place 6.000000"},
      {"Numbers", {"3", "0.5"}, ""},          // too few
      {"Numbers", {"x", "0.5", "true"}, ""},  // not a number
      {"Numbers", {"3", "0.5", "yes"}, ""},   // not a bool
      {"Feel", {"Sad"}, ""},                  // not a value name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // One component serves all the cases, so the calls of the case before must go first.
    caller.calls.clear();
    std::string error;
    const bool called = registry.InvokeMethodWithArgs(caller, c.method, c.args, error);
    EXPECT_EQ(called, !c.call.empty()) << error;
    if (c.call.empty()) {
      EXPECT_TRUE(caller.calls.empty()) << "a bad argument calls nothing";
      EXPECT_NE(error.find(c.method), std::string::npos) << error;
    } else {
      EXPECT_EQ(caller.calls, (std::vector<std::string>{c.call}));
      EXPECT_EQ(error, "");
    }
  }

  // Both an unknown name and a bad argument return false; a string that stays empty is what tells
  // the first from the second.
  std::string error;
  EXPECT_FALSE(registry.InvokeMethodWithArgs(caller, "Missing", {}, error));
  EXPECT_EQ(error, "") << "no such method is not an argument error";
  EXPECT_FALSE(registry.InvokeMethodWithArgs(caller, "Plain", {}, error)) << "parameterless methods stay with InvokeMethod";
  EXPECT_TRUE(registry.InvokeMethod(caller, "Plain"));
}

}  // namespace
