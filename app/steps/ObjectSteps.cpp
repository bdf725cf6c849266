// General steps and conditions through the type registry and the engine's queries: read or
// set any registered field, call any registered method (with arguments), whether a
// component is enabled, world poses, buttons, images, materials, sounds and the browser.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "ScenarioRunner.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/JsonText.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "steps/Steps.h"

namespace runner {
namespace {

// An absolute difference, not a relative one; for vectors it applies to each axis on its own.
constexpr double kDefaultTolerance = 1e-3;
constexpr double kDefaultAngleTolerance = 0.1;  // degrees

// "Type.member" split at the dot; an empty type when there is none.
std::pair<std::string, std::string> SplitMember(const std::string& text) {
  // The last dot counts, so a type name may contain dots itself: "A.B.field" gives "A.B" and
  // "field".
  const auto dot = text.rfind('.');
  if (dot == std::string::npos) return {std::string(), text};
  return {text.substr(0, dot), text.substr(dot + 1)};
}

// The components of `object` whose registered type is (or derives from) `typeName`; every
// registered component when the name is empty.
std::vector<engine::Component*> ComponentsOf(engine::GameObject& object, const std::string& typeName, std::string& error) {
  std::vector<engine::Component*> out;
  // Stays null when no type was named, which the loop below takes as "accept every registered
  // component".
  const engine::TypeInfo* wanted = nullptr;
  if (!typeName.empty()) {
    wanted = engine::TypeRegistry::Instance().Find(typeName);
    if (!wanted) {
      error = "no registered type '" + typeName + "'";
      return out;
    }
  }
  for (const auto& c : object.Components()) {
    // Leaves out components about to be destroyed and those without type info. Callers use
    // GetTypeInfo() on the results without checking it, so this filter must stay.
    if (c->IsDestroyPending() || !c->GetTypeInfo()) continue;
    if (!wanted || c->GetTypeInfo()->IsA(*wanted)) out.push_back(c);
  }
  // An empty result therefore always comes with a reason in error, while a filled one leaves error
  // untouched. FindField and the call step depend on both.
  if (out.empty()) error = fmt::format("'{}' has no {} component", object.Path(), typeName.empty() ? "registered" : typeName);
  return out;
}

// A value as written in a scenario: JSON when it reads as JSON (numbers, true, false,
// null, lists), else a text.
engine::Json ValueFromText(const std::string& text) {
  std::string error;
  // JSON is tried first, so 12 becomes a number and true a boolean, while Door fails to parse and
  // is kept as a text. The parser's error is dropped, because not being JSON is a normal case
  // here.
  std::optional<engine::Json> parsed = engine::ParseJson(text, error);
  return parsed ? std::move(*parsed) : engine::Json(text);
}

// Whether a field's value matches the expected text: numbers within the tolerance, lists
// and objects member by member, texts (and enum names, references' paths) exactly.
bool Matches(const engine::Json& actual, const engine::Json& expected, const std::string& expectedText, double tolerance) {
  // A text field may hold something that reads as JSON. If the field is "12" and the scenario says
  // 12, expected has become a number, so the comparison falls back on the raw expectedText "12".
  // An expected value that is itself a JSON string is compared by its content, without the quotes.
  if (actual.is_string()) return actual.get<std::string>() == (expected.is_string() ? expected.get<std::string>() : expectedText);
  // Both sides are compared as doubles, so a whole number can match a fraction: 5 against 5.0005
  // passes with a tolerance of 0.001.
  if (actual.is_number() && expected.is_number()) return std::abs(actual.get<double>() - expected.get<double>()) <= tolerance;
  if (actual.is_array() && expected.is_array()) {
    // Lists must have equal lengths, and their members are compared by position.
    if (actual.size() != expected.size()) return false;
    for (std::size_t i = 0; i < actual.size(); ++i)
      if (!Matches(actual[i], expected[i], expected[i].dump(), tolerance)) return false;
    return true;
  }
  if (actual.is_object() && expected.is_object()) {
    // Only the expected keys are looked at, so a scenario may name just the members it cares
    // about: {"x":1} matches an actual {"x":1,"y":2}. An empty expected object matches every
    // object.
    for (const auto& [key, value] : expected.items())
      if (!actual.contains(key) || !Matches(actual[key], value, value.dump(), tolerance)) return false;
    return true;
  }
  // Reached by booleans, nulls and values of differing kinds, which the tolerance does not
  // concern.
  return actual == expected;
}

// Resolves references in values set from a scenario: paths of the running scene, relative
// ones ("." and "./Child") from the component's object.
class RunnerReadContext final : public engine::ReadContext {
 public:
  // Keeps references to the runner and the object, so the context must not outlive either; the set
  // step makes it as a local for a single read.
  RunnerReadContext(ScenarioRunner& runner, engine::GameObject& self) : runner_(runner), self_(self) {}
  engine::GameObject* Self() const override { return &self_; }
  engine::GameObject& ResolveObject(std::string_view path) override {
    engine::GameObject* found = nullptr;
    if (path == ".") {
      found = &self_;
    } else if (path.starts_with("./")) {
      // substr(1) drops the dot and keeps the slash, so "./Handle" on an object with the path
      // "Room/Door" is looked up as "Room/Door/Handle".
      found = runner_.World().Find(self_.Path() + std::string(path.substr(1)));
    } else {
      found = runner_.FindObject(std::string(path));
    }
    // The function returns a reference and has no null to give, so a missing object is thrown. The
    // set step catches the exception and turns it into a failed step.
    if (!found) throw engine::FieldError("no object '" + std::string(path) + "'");
    return *found;
  }
  // Only stores the resolution. Nothing deferred takes effect until Finish is called, so every
  // read with this context has to be followed by it.
  void Defer(std::function<void()> resolve) override { deferred_.push_back(std::move(resolve)); }
  // Runs the deferred resolutions; throws FieldError.
  void Finish() {
    // Runs them in the order they were deferred; the first one to throw stops the rest.
    for (auto& resolve : deferred_) resolve();
    deferred_.clear();
  }

 private:
  ScenarioRunner& runner_;
  engine::GameObject& self_;
  std::vector<std::function<void()>> deferred_;
};

// The component and registered field named by "Type.field" on an object.
struct FieldTarget {
  // Both pointers are set or both are null, so callers need to test field alone.
  engine::Component* component = nullptr;
  const engine::FieldInfo* field = nullptr;
};

FieldTarget FindField(engine::GameObject& object, const std::string& member, std::string& error) {
  auto [typeName, fieldName] = SplitMember(member);
  // The type is mandatory here, unlike in the call step, where a bare method name is tried on
  // every registered component.
  if (typeName.empty()) {
    error = "name the field as Type.field";
    return {};
  }
  // The first component that has the field wins, so with two components of the same type the later
  // one cannot be reached.
  for (engine::Component* c : ComponentsOf(object, typeName, error))
    if (const engine::FieldInfo* f = c->GetTypeInfo()->FindField(fieldName)) return {c, f};
  // Keeps the more exact reason ComponentsOf may have given, such as an unknown type. The caller
  // must pass error in empty, or its old text would be reported instead of this message.
  if (error.empty()) error = fmt::format("{} has no registered field '{}'", typeName, fieldName);
  return {};
}

// Parses "X Y Z [TOLERANCE]" starting at words[first + k].
bool ParseVector(const std::vector<std::string>& w, std::size_t i, std::size_t k, glm::vec3& out, double& tolerance) {
  double v[3];
  for (int n = 0; n < 3; ++n)
    if (!ParseNumber(Arg(w, i, k + static_cast<std::size_t>(n)), v[n])) return false;
  // Written only after all three numbers have parsed, so a failed call leaves the caller's vector
  // as it was.
  out = glm::vec3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
  const std::string& tol = Arg(w, i, k + 3);
  // The tolerance word is optional: when it is absent the caller's default remains in tolerance,
  // and when it is present but unreadable the whole parse fails.
  return tol.empty() || (ParseSeconds(tol, tolerance));
}

std::string Show(const glm::vec3& v) { return fmt::format("({:.4f}, {:.4f}, {:.4f})", v.x, v.y, v.z); }

// The difference of two angles in degrees, in [0, 180].
double AngleBetween(double a, double b) {
  // Whole turns are removed first and the shorter way round is taken: 350 and 10 differ by 340,
  // which gives 20, and -170 and 190 differ by 360, which gives 0.
  const double d = std::fmod(std::abs(a - b), 360.0);
  return d > 180.0 ? 360.0 - d : d;
}

double WorldYaw(const engine::Transform& t) {
  const glm::vec3 forward = t.Forward();
  // Measured from +z towards +x: forward along +z is 0, +x is 90 and -x is -90. The result lies
  // between -180 and 180, so compare it through AngleBetween and not by subtraction.
  return glm::degrees(std::atan2(static_cast<double>(forward.x), static_cast<double>(forward.z)));
}

// The material named in a condition: "sky" is the active scene's sky material, any other
// word a material of the world's render settings by name.
engine::Material* FindMaterial(engine::World& world, const std::string& name) {
  // Tested before the search by name, so a material that is itself called "sky" cannot be reached
  // by that name.
  if (name == "sky") return engine::RenderSettings::Skybox(world);
  // Without the registry the result is null, just as for an unknown name. Among materials of the
  // same name the first one in the registry's order is returned, as a pointer into its settings.
  if (auto* registry = world.FindSystem<engine::RenderSettingsRegistry>())
    for (engine::RenderSettings* settings : registry->All())
      if (settings->skybox.name == name) return &settings->skybox;
  return nullptr;
}

using Condition = std::function<bool(ScenarioRunner&, const std::vector<std::string>&, std::size_t, std::string&)>;

// A condition on an object named by its first argument.
Condition OnObject(std::function<bool(ScenarioRunner&, engine::GameObject&, const std::vector<std::string>&, std::size_t, std::string&)> check) {
  // The object is word i + 1 and is known to exist when check runs, so a check reads its own
  // arguments from i + 2 on. The check is moved into the lambda, which makes the returned
  // condition own it.
  return [check = std::move(check)](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    engine::GameObject* object = r.FindObject(Arg(w, i, 1));
    if (!object) return detail = "no object '" + Arg(w, i, 1) + "'", false;
    return check(r, *object, w, i, detail);
  };
}

}  // namespace

void RegisterObjectSteps(ScenarioRunner& runner) {
  // call OBJECT [Type.]Method [ARGS...]
  runner.AddStep("call", [](ScenarioRunner& r, const ScenarioStep& step) {
    if (step.args.size() < 2) return r.Fail(step, "call OBJECT [Type.]Method [ARGS...]");
    engine::GameObject* target = r.FindObject(step.args[0]);
    if (!target) return r.Fail(step, "no object '" + step.args[0] + "'");
    auto [typeName, method] = SplitMember(step.args[1]);
    const std::vector<std::string> args(step.args.begin() + 2, step.args.end());
    std::string error;
    // If no component fits, the list is empty, the loop is skipped and the reason from
    // ComponentsOf is what the final Fail reports.
    const auto components = ComponentsOf(*target, typeName, error);
    auto& registry = engine::TypeRegistry::Instance();
    // Tries the components in order and stops at the first that takes the call, so a method
    // registered on several of them runs once only. With no arguments the plain InvokeMethod goes
    // first, and the variant with arguments is tried if that refuses.
    for (engine::Component* c : components) {
      if (args.empty() && registry.InvokeMethod(*c, method)) {
        // A frame passes after a successful call, so the next step sees what the method set in
        // motion.
        r.Frame();
        return true;
      }
      if (registry.InvokeMethodWithArgs(*c, method, args, error)) {
        r.Frame();
        return true;
      }
      // A refusal without a message moves on to the next component, whereas one with a message
      // ends the step, so that a later component cannot hide the real reason.
      if (!error.empty()) return r.Fail(step, error);
    }
    return r.Fail(step, error.empty() ? "no component of it has a registered method '" + method + "'" : error);
  });

  // set OBJECT Type.field VALUE
  runner.AddStep("set", [](ScenarioRunner& r, const ScenarioStep& step) {
    if (step.args.size() != 3) return r.Fail(step, "set OBJECT Type.field VALUE");
    engine::GameObject* object = r.FindObject(step.args[0]);
    if (!object) return r.Fail(step, "no object '" + step.args[0] + "'");
    std::string error;
    FieldTarget target = FindField(*object, step.args[1], error);
    if (!target.field) return r.Fail(step, error);
    // The edited object is the context's own object, so a VALUE of "." refers to it and "./Child"
    // to something below it.
    RunnerReadContext ctx(r, *object);
    try {
      // The field works on the pointer that FromComponent yields, not on the Component pointer
      // itself, so do not pass the component directly.
      target.field->read(target.component->GetTypeInfo()->FromComponent(target.component), ValueFromText(step.args[2]), ctx);
      // Has to come after read, which may have deferred references, and inside the try, because
      // resolving them can throw FieldError as well. Unlike call, this step runs no frame
      // afterwards.
      ctx.Finish();
    } catch (const engine::FieldError& e) {
      return r.Fail(step, fmt::format("{}: {}", step.args[1], e.what()));
    }
    return true;
  });

  // field OBJECT Type.field VALUE [TOLERANCE]
  runner.AddCondition("field", OnObject([](ScenarioRunner& r, engine::GameObject& object, const std::vector<std::string>& w, std::size_t i,
                                           std::string& detail) {
                        // detail doubles as the error text, so a missing type or field is
                        // explained to the reader without further code.
                        FieldTarget target = FindField(object, Arg(w, i, 2), detail);
                        if (!target.field) return false;
                        double tolerance = kDefaultTolerance;
                        if (!Arg(w, i, 4).empty() && !ParseSeconds(Arg(w, i, 4), tolerance)) return r.Malformed(detail, "the tolerance must be a number");
                        const engine::Json actual = target.field->write(target.component->GetTypeInfo()->FromComponent(target.component));
                        detail = fmt::format("{} is {}", Arg(w, i, 2), actual.dump());
                        // Passes the expected value both parsed and as written, since a text field
                        // may need the raw form.
                        return Matches(actual, ValueFromText(Arg(w, i, 3)), Arg(w, i, 3), tolerance);
                      }));

  // enabled OBJECT Type: the object has an enabled component of that type.
  runner.AddCondition("enabled", OnObject([](ScenarioRunner&, engine::GameObject& object, const std::vector<std::string>& w, std::size_t i,
                                             std::string& detail) {
                        // Derived types count too, and one enabled component among several is
                        // enough. Without a type word every registered component of the object is
                        // considered.
                        const auto components = ComponentsOf(object, Arg(w, i, 2), detail);
                        if (components.empty()) return false;
                        for (engine::Component* c : components)
                          if (c->IsEnabled()) return detail = "enabled", true;
                        detail = "disabled";
                        return false;
                      }));

  auto pose = [](ScenarioRunner& r, engine::GameObject& object, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    // The condition's own name, which lets one lambda serve position, rotation and scale.
    const std::string& kind = w[i];
    glm::vec3 wanted{0.0f};
    // For a rotation the tolerance is an angle in degrees; for the other two it is a distance or
    // factor per axis.
    double tolerance = kind == "rotation" ? kDefaultAngleTolerance : kDefaultTolerance;
    if (!ParseVector(w, i, 2, wanted, tolerance)) return r.Malformed(detail, kind + " OBJECT X Y Z [TOLERANCE]");
    const engine::Transform& t = object.GetTransform();
    if (kind == "rotation") {
      const glm::quat actual = t.GetRotation();
      // A quaternion and its negative describe the same rotation, hence the abs. Rounding can push
      // the product slightly above 1, where acos gives NaN and the comparison would fail for equal
      // rotations, hence the min. A product of 0.7071 gives an acos of 45 degrees, doubled to a
      // turn of 90.
      const double dot = std::min(1.0, std::abs(static_cast<double>(glm::dot(actual, engine::EulerToQuat(wanted)))));
      detail = "rotation " + Show(t.GetEulerAngles());
      return glm::degrees(2.0 * std::acos(dot)) <= tolerance;
    }
    const glm::vec3 actual = kind == "position" ? t.GetPosition() : t.GetLossyScale();
    detail = kind + " " + Show(actual);
    // Each axis is tested by itself, not the length of the difference: an offset of 0.0008 on all
    // three axes passes at 0.001, although the distance is about 0.0014.
    return glm::all(glm::lessThanEqual(glm::abs(actual - wanted), glm::vec3(static_cast<float>(tolerance))));
  };
  runner.AddCondition("position", OnObject(pose));
  runner.AddCondition("rotation", OnObject(pose));
  runner.AddCondition("scale", OnObject(pose));

  // yaw OBJECT DEGREES [TOLERANCE]: the world heading of the object's forward axis.
  runner.AddCondition("yaw", OnObject([](ScenarioRunner& r, engine::GameObject& object, const std::vector<std::string>& w, std::size_t i,
                                         std::string& detail) {
                        double wanted = 0, tolerance = kDefaultAngleTolerance;
                        if (!ParseNumber(Arg(w, i, 2), wanted) || (!Arg(w, i, 3).empty() && !ParseSeconds(Arg(w, i, 3), tolerance)))
                          return r.Malformed(detail, "yaw OBJECT DEGREES [TOLERANCE]");
                        const double yaw = WorldYaw(object.GetTransform());
                        detail = fmt::format("yaw {:.4f}", yaw);
                        // Compares across the wrap, so a heading may be written either way: 270
                        // matches a yaw of -90, and 359.95 is 0.07 away from 0.02.
                        return AngleBetween(yaw, wanted) <= tolerance;
                      }));

  runner.AddCondition("interactable", OnObject([](ScenarioRunner&, engine::GameObject& object, const std::vector<std::string>&, std::size_t,
                                                  std::string& detail) {
                        auto* button = object.GetComponent<engine::Button>();
                        if (!button) return detail = "'" + object.Path() + "' has no button", false;
                        detail = button->IsInteractable() ? "interactable" : "not interactable";
                        return button->IsInteractable();
                      }));

  runner.AddCondition("sprite", OnObject([](ScenarioRunner&, engine::GameObject& object, const std::vector<std::string>& w, std::size_t i,
                                            std::string& detail) {
                        auto* image = object.GetComponent<engine::Image>();
                        if (!image) return detail = "'" + object.Path() + "' has no image", false;
                        detail = "sprite \"" + image->sprite.name + "\"";
                        return image->sprite.name == Arg(w, i, 2);
                      }));

  // material NAME PROPERTY VALUE [TOLERANCE]
  runner.AddCondition("material", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    // Looked up before the numbers are parsed, so an unknown material is reported ahead of a
    // malformed value.
    engine::Material* material = FindMaterial(r.World(), Arg(w, i, 1));
    if (!material) return detail = "no material '" + Arg(w, i, 1) + "'", false;
    double wanted = 0, tolerance = kDefaultTolerance;
    if (!ParseNumber(Arg(w, i, 3), wanted) || (!Arg(w, i, 4).empty() && !ParseSeconds(Arg(w, i, 4), tolerance)))
      return r.Malformed(detail, "material NAME PROPERTY VALUE [TOLERANCE]");
    // Asked before GetFloat, so that a misspelt property gets its own message instead of being
    // compared as a value.
    if (!material->HasProperty(Arg(w, i, 2))) return detail = material->name + " has no property '" + Arg(w, i, 2) + "'", false;
    const float value = material->GetFloat(Arg(w, i, 2));
    detail = fmt::format("{}.{} is {}", material->name, Arg(w, i, 2), value);
    // The stored value is a float and the wanted one a double, so 0.1 already differs by about
    // 1.5e-9. A tolerance of 0 would reject such a value.
    return std::abs(value - wanted) <= tolerance;
  });

  // playing CLIP / audible CLIP: a source plays that clip (and is not muted).
  auto sounding = [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    const bool audible = w[i] == "audible";
    auto& device = r.World().GetSystem<engine::AudioDevice>();
    std::vector<std::string> names;
    for (engine::AudioSource* source : audible ? device.AudibleSources() : device.PlayingSources()) {
      // One matching source is enough. On success detail is left as it was; the names are gathered
      // only to tell a failed check what was sounding instead.
      if (source->clip.Name() == Arg(w, i, 1)) return true;
      names.push_back(source->clip.Name());
    }
    detail = fmt::format("{}: [{}]", audible ? "audible" : "playing", fmt::join(names, ", "));
    return false;
  };
  runner.AddCondition("playing", sounding);
  runner.AddCondition("audible", sounding);

  // opened-url "ADDRESS": the last address handed to the browser opener.
  runner.AddCondition("opened-url", [](ScenarioRunner& r, const std::vector<std::string>& w, std::size_t i, std::string& detail) {
    const auto& opened = r.World().GetSystem<engine::Device>().OpenedUrls();
    // Handled apart because back() on an empty list is undefined behaviour.
    if (opened.empty()) return detail = "no address opened", false;
    detail = "last opened \"" + opened.back() + "\"";
    // Only the latest address counts, so check each one before the next is opened.
    return opened.back() == Arg(w, i, 1);
  });

  // The transcript shows every address handed to the browser.
  auto seen = std::make_shared<std::size_t>(0);
  // The observer keeps its position in the list through the shared counter, which lives as long as
  // the lambda does. Each call notes the addresses added since the previous one, so the list must
  // only grow.
  runner.AddObserver([seen](ScenarioRunner& r) {
    const auto& opened = r.World().GetSystem<engine::Device>().OpenedUrls();
    for (; *seen < opened.size(); ++*seen) r.GetTranscript().Note(r.World(), "Browser: \"" + opened[*seen] + "\"");
  });
}

}  // namespace runner
