#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/System.h"
#include "engine/services/core/Task.h"

namespace engine::services {

// What the dependency check of the remote-services family reports.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};
// The status's name ("Available", "UnavailableOther", ...), as scene files write it.
std::string_view ToString(DependencyStatus status);

// How much the remote services write to the engine log of their own.
enum class ServiceLogLevel { Verbose, Debug, Info, Warning, Error, Assert };

// The shared core of the remote-services family (remote configuration, primary
// analytics, crash reporter): the family's log level, the dependency check and the default
// app instance. A system of the world; game code reaches it with Get().
class ServiceCore final : public System {
 public:
  explicit ServiceCore(World& world);
  // The current world's core.
  static ServiceCore& Get();

  void SetLogLevel(ServiceLogLevel level) { logLevel_ = level; }
  ServiceLogLevel GetLogLevel() const { return logLevel_; }
  // Whether the family writes lines of this level.
  bool Logs(ServiceLogLevel level) const { return level >= logLevel_; }

  // Checks (and would fix) what the family needs on the device. The task finishes in the
  // next frame with the status the driver set (Available unless told otherwise), or
  // faulted without a status when the driver says so.
  Task<DependencyStatus> CheckAndFixDependenciesAsync();

  // The default app instance, created on first use.
  struct App {
    std::string name;
  };
  const App& DefaultInstance();

 private:
  friend class ServiceCoreDriver;
  ServiceLogLevel logLevel_ = ServiceLogLevel::Info;
  DependencyStatus status_ = DependencyStatus::Available;
  std::optional<std::string> checkFault_;
  int checks_ = 0;
  std::optional<App> app_;
};

// The driver face of the core, for tests and the runner.
class ServiceCoreDriver {
 public:
  explicit ServiceCoreDriver(World& world) : core_(world.GetSystem<ServiceCore>()) {}

  // What later dependency checks report; clears a scripted fault.
  void SetDependencyStatus(DependencyStatus status) {
    core_.status_ = status;
    core_.checkFault_.reset();
  }
  // Later dependency checks end faulted with this text and no status.
  void FailDependencyCheck(std::string error) { core_.checkFault_ = std::move(error); }
  int DependencyChecks() const { return core_.checks_; }
  bool DefaultAppCreated() const { return core_.app_.has_value(); }

 private:
  ServiceCore& core_;
};

// The status of a name written as ToString gives it.
std::optional<DependencyStatus> DependencyStatusFromName(std::string_view name);

}  // namespace engine::services
