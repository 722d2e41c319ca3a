/*
 * Counts heap bytes by passing the global operators through malloc and free. The other forms end
 * in the nothrow new or the plain delete, so adding and subtracting each happen in one place. The
 * peak rises with the held total and drops only through MarkPeak.
 */
#include "AllocationCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace alloc_test {
namespace {

// Constant-initialized, so allocations made by static constructors before main are counted too.
std::atomic<size_t> g_held{0};
std::atomic<size_t> g_peak{0};

void Took(size_t bytes) {
  const size_t now = g_held.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  size_t peak = g_peak.load(std::memory_order_relaxed);
  // A failed exchange reloads peak, so the loop ends once another thread has stored as much; with
  // 100 held and a peak of 120, taking 50 stores 150.
  while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

}  // namespace

void MarkPeak() {
  g_peak.store(g_held.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

size_t HeldBytes() {
  return g_held.load(std::memory_order_relaxed);
}

size_t PeakBytes() {
  return g_peak.load(std::memory_order_relaxed);
}

}  // namespace alloc_test

// Every form of the plain operators is replaced, so that each block is given back by the
// same allocator that gave it (the aligned forms stay the library's, paired among
// themselves).
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  // malloc(0) may return null, which would pass for failure.
  void* block = std::malloc(bytes ? bytes : 1);
  if (block) alloc_test::Took(malloc_usable_size(block));
  return block;
}

void* operator new(std::size_t bytes) {
  void* block = operator new(bytes, std::nothrow);
  if (!block) throw std::bad_alloc();
  return block;
}

void* operator new[](std::size_t bytes) {
  return operator new(bytes);
}

void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  return operator new(bytes, std::nothrow);
}

void operator delete(void* block) noexcept {
  if (!block) return;
  // Measured before the free, while the block is still valid.
  alloc_test::g_held.fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
  operator delete(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept {
  operator delete(block);
}

void operator delete[](void* block) noexcept {
  operator delete(block);
}

void operator delete[](void* block, std::size_t) noexcept {
  operator delete(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept {
  operator delete(block);
}
