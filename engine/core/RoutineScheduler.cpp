/*
 * Drives coroutines across frames. Start takes the handle out of a Routine and runs its first step
 * at once; Arm then turns the wait left in the promise into an earliest frame and a clock target,
 * which ResumeDue tests before it runs the next step. Ending a routine only marks its entry as
 * stopped, and Reap later removes the entry and destroys the coroutine frame. depth_ counts the
 * steps and passes in progress and holds Reap back until the outermost one has returned.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {
// Waits end on the first frame whose clock reaches the target; the tolerance absorbs the
// rounding of summed frame durations (3 x 1/60 s must end a 0.05 s wait).
constexpr double kTimeTolerance = 1e-9;
}  // namespace

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
  for (auto& e : entries_)
    if (e->handle) e->handle.destroy();
  entries_.clear();
}

std::size_t RoutineScheduler::Count() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; }));
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
  // From here the scheduler owns the frame, so each path has to destroy it or store it in an
  // entry.
  Routine::Handle handle = routine.Release();
  if (!handle) return 0;
  if (!owner.GetGameObject().ActiveInHierarchy() || owner.IsDestroyPending()) {
    handle.destroy();
    Log::Error(fmt::format("Routine of {} could not be started because the object '{}' is inactive", owner.TypeName(),
                           owner.GetGameObject().Path()));
    return 0;
  }
  auto entry = std::make_unique<Entry>();
  entry->id = ++lastId_;
  entry->handle = handle;
  entry->ownerRef = owner.AsRef();
  Entry& e = *entry;
  entries_.push_back(std::move(entry));
  // Copied before Reap, which frees the entry when the routine already ended in its first step;
  // the caller still gets a nonzero id then.
  const RoutineId id = e.id;
  // The step may have stopped its own routine, so a suspended coroutine alone is not reason enough
  // to arm it.
  if (RunStep(e) && !e.stopped) {
    Arm(e);
  } else {
    e.stopped = true;
  }
  Reap();
  return id;
}

void RoutineScheduler::Stop(RoutineId id) {
  for (auto& e : entries_)
    if (e->id == id) e->stopped = true;
  Reap();
}

void RoutineScheduler::StopAllOf(const Component& owner) {
  // An entry whose owner is gone yields null and does not match; ResumeDue ends those.
  for (auto& e : entries_)
    if (e->ownerRef.Get() == &owner) e->stopped = true;
  Reap();
}

bool RoutineScheduler::RunStep(Entry& e) {
  e.running = true;
  ++depth_;
  e.handle.resume();
  --depth_;
  e.running = false;
  // The promise lives in the coroutine frame, which is still there because Reap does not destroy
  // frames inside this call.
  auto& promise = e.handle.promise();
  if (promise.exception) {
    try {
      std::rethrow_exception(promise.exception);
    } catch (const std::exception& ex) {
      world_.ReportException(e.ownerRef.Get(), "routine", ex.what());
    } catch (...) {
      world_.ReportException(e.ownerRef.Get(), "routine", "unknown exception");
    }
    return false;
  }
  return !e.handle.done();
}

void RoutineScheduler::Arm(Entry& e) {
  const Time& time = world_.GetTime();
  const auto& wait = e.handle.promise().wait;
  // Applies to each kind of wait, so even a wait of 0 seconds skips the current frame. Armed in
  // frame 10 at game time 2.0, a wait of 0.5 s gets frame 11 and target 2.5, and both must be
  // reached.
  e.notBeforeFrame = time.FrameCount() + 1;
  switch (wait.kind) {
    case detail::RoutineWait::Kind::GameSeconds: e.resumeAt = time.GetTime() + wait.seconds; break;
    case detail::RoutineWait::Kind::RealSeconds: e.resumeAt = time.GetRealtime() + wait.seconds; break;
    default: e.resumeAt = 0.0; break;
  }
}

void RoutineScheduler::ResumeDue() {
  const Time& time = world_.GetTime();
  // Routines started during the pass are appended beyond this count and have already run their
  // first step in Start.
  const std::size_t count = entries_.size();
  ++depth_;
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = *entries_[i];
    if (e.stopped) continue;
    const Component* owner = e.ownerRef.Get();
    // An inactive owner ends the routine for good; activating the object again does not resume it.
    if (!owner || !owner->GetGameObject().ActiveInHierarchy()) {
      e.stopped = true;
      continue;
    }
    if (time.FrameCount() < e.notBeforeFrame) continue;
    auto& wait = e.handle.promise().wait;
    bool due = false;
    switch (wait.kind) {
      case detail::RoutineWait::Kind::NextFrame: due = true; break;
      case detail::RoutineWait::Kind::GameSeconds: due = time.GetTime() + kTimeTolerance >= e.resumeAt; break;
      case detail::RoutineWait::Kind::RealSeconds: due = time.GetRealtime() + kTimeTolerance >= e.resumeAt; break;
      case detail::RoutineWait::Kind::Until:
        try {
          due = !wait.predicate || (*wait.predicate)();
        } catch (const std::exception& ex) {
          world_.ReportException(owner, "routine condition", ex.what());
          // due is still false here, so the check after the switch skips the step and the final
          // Reap removes the entry.
          e.stopped = true;
        }
        break;
    }
    if (!due || e.stopped) continue;
    if (RunStep(e) && !e.stopped) {
      Arm(e);
    } else {
      e.stopped = true;
    }
  }
  --depth_;
  Reap();
}

void RoutineScheduler::Reap() {
  // Entries are only removed outside any resume, so that list indexes and entry
  // references held up the stack stay valid.
  if (depth_ > 0) return;
  // Destroying a frame runs the destructors of its locals; collect first so that a
  // destructor that stops or starts routines does not disturb the list.
  std::vector<Routine::Handle> dead;
  std::erase_if(entries_, [&dead](const std::unique_ptr<Entry>& e) {
    if (!e->stopped || e->running) return false;
    dead.push_back(e->handle);
    return true;
  });
  for (auto h : dead) h.destroy();
}

}  // namespace engine
