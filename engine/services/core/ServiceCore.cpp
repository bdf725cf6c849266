/*
 * Answers dependency checks from scripted state and turns statuses into names and back. The driver
 * in the header sets status_ or checkFault_; a check copies both, posts itself to the world's
 * queue and finishes its task there, so callers always get a running task first. Both name
 * conversions read the enum registered at the end, so that table is the one place where the
 * spelling of a status is decided.
 */
#include "engine/services/core/ServiceCore.h"

#include "engine/core/TypeRegistry.h"

namespace engine::services {
// The names are the registered enum's (below), the ones scene files write.
std::string_view ToString(DependencyStatus status) {
  // FindEnum and NameOf can both come back null, so an unregistered enum or an unlisted value
  // reads as "UnavailableOther". The returned view points into the registry's string and owns
  // nothing.
  const EnumInfo* info = TypeRegistry::Instance().FindEnum(typeid(DependencyStatus));
  const std::string* name = info ? info->NameOf(static_cast<long long>(status)) : nullptr;
  return name ? std::string_view(*name) : std::string_view("UnavailableOther");
}

std::optional<DependencyStatus> DependencyStatusFromName(std::string_view name) {
  const EnumInfo* info = TypeRegistry::Instance().FindEnum(typeid(DependencyStatus));
  const long long* value = info ? info->ValueOf(name) : nullptr;
  // An unknown name gives nullopt rather than falling back to UnavailableOther, so a caller can
  // tell a misspelling from a real status.
  if (!value) return std::nullopt;
  return static_cast<DependencyStatus>(*value);
}

ServiceCore::ServiceCore(World& world) : System(world) {}

ServiceCore& ServiceCore::Get() { return World::Current().GetSystem<ServiceCore>(); }

Task<DependencyStatus> ServiceCore::CheckAndFixDependenciesAsync() {
  ++checks_;
  // The source shares its state with the task, so the copy in the posted lambda can finish it even
  // if the caller drops the task.
  TaskSource<DependencyStatus> source(GetWorld());
  // The check answers in the next frame, never inside the call.
  GetWorld().Post([source, status = status_, fault = checkFault_]() mutable {
    // Status and fault were copied at the call, so a driver change made before delivery affects
    // only later checks. A fault wins over the status.
    if (fault) {
      source.SetError(*fault);
    } else {
      source.SetResult(status);
    }
  });
  return source.GetTask();
}

const ServiceCore::App& ServiceCore::DefaultInstance() {
  if (!app_) app_ = App{"[DEFAULT]"};
  return *app_;
}

}  // namespace engine::services

ENGINE_REGISTER_ENUM(engine::services::DependencyStatus, "DependencyStatus",
                     {{"Available", engine::services::DependencyStatus::Available},
                      {"UnavailableDisabled", engine::services::DependencyStatus::UnavailableDisabled},
                      {"UnavailableInvalid", engine::services::DependencyStatus::UnavailableInvalid},
                      {"UnavailableMissing", engine::services::DependencyStatus::UnavailableMissing},
                      {"UnavailablePermission", engine::services::DependencyStatus::UnavailablePermission},
                      {"UnavailableUpdateRequired", engine::services::DependencyStatus::UnavailableUpdateRequired},
                      {"UnavailableUpdating", engine::services::DependencyStatus::UnavailableUpdating},
                      {"UnavailableOther", engine::services::DependencyStatus::UnavailableOther}});
