#pragma once

// Counts heap allocations made through operator new in the program that includes this
// header (a benchmark, or the test of allocation-free frames; exactly one source file per
// program may include it: it replaces the global allocation functions). Count() counts
// every thread's, ThreadCount() the calling thread's only.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench_alloc {
inline std::atomic<std::uint64_t> gAllocations{0};
inline thread_local std::uint64_t tAllocations = 0;
inline std::uint64_t Count() { return gAllocations.load(std::memory_order_relaxed); }
inline std::uint64_t ThreadCount() { return tAllocations; }
inline void Note() {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  ++tAllocations;
}
}  // namespace bench_alloc

// The replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  bench_alloc::Note();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  bench_alloc::Note();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
