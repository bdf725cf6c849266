#pragma once

// Handles: how a live reference names an engine object or component without owning it.
//
// Every world keeps its objects and its components in slot tables. A handle is the world's
// serial number, the slot's index and the slot's generation; the generation changes when
// the slot's target is released, so an old handle no longer matches and reads as empty.
// Worlds sit in a fixed process-wide table (no destructor, so handles held in statics can
// still be looked up at process exit); a world's entry is cleared when the world goes, so
// handles into a destroyed world read as empty, and serial numbers are never reused, so
// they never match a later world built at the same address.
//
// Only Ref<T> and the world use this; game code never sees a handle.

#include <cstdint>

namespace engine {

class World;

namespace detail {

struct Handle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 only in the empty handle
  std::uint32_t world = 0;       // the world's serial; 0 only in the empty handle
  friend bool operator==(const Handle&, const Handle&) = default;
};

struct Slot {
  void* target = nullptr;
  std::uint32_t generation = 0;
};

struct WorldEntry {
  std::uint32_t serial = 0;  // 0: free
  const Slot* objects = nullptr;
  const Slot* components = nullptr;
  World* world = nullptr;
};

// The number of worlds that may exist at once; a serial's low bits pick its entry.
inline constexpr std::uint32_t kMaxWorlds = 1024;
inline constexpr std::uint32_t kWorldMask = kMaxWorlds - 1;

// Entry 0 is never given to a world: the empty handle lands there and finds a slot that
// matches generation 0 with no target. Free entries have serial 0, which no world has.
extern WorldEntry gWorlds[kMaxWorlds];

// The target of a handle into a world's object or component table, or nullptr when the
// world or the target is gone. Main thread only.
inline void* ResolveObject(const Handle& h) noexcept {
  const WorldEntry& w = gWorlds[h.world & kWorldMask];
  if (w.serial != h.world) return nullptr;
  const Slot& s = w.objects[h.index];
  return s.generation == h.generation ? s.target : nullptr;
}

inline void* ResolveComponent(const Handle& h) noexcept {
  const WorldEntry& w = gWorlds[h.world & kWorldMask];
  if (w.serial != h.world) return nullptr;
  const Slot& s = w.components[h.index];
  return s.generation == h.generation ? s.target : nullptr;
}

// The live world with this serial, or nullptr.
inline World* ResolveWorld(std::uint32_t serial) noexcept {
  const WorldEntry& w = gWorlds[serial & kWorldMask];
  return serial != 0 && w.serial == serial ? w.world : nullptr;
}

}  // namespace detail
}  // namespace engine
