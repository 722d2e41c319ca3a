/*
 * Keeps process-wide byte counts of pixel memory, fed by PixelAllocator and Surface::create, in
 * relaxed atomics that each stay exact but may be read at slightly different moments while other
 * threads allocate.
 */
#include "platform/Surface.h"

#include <atomic>

namespace win {

namespace {

std::atomic<uint64_t> g_allocated{0};
std::atomic<uint64_t> g_cleared{0};
std::atomic<uint64_t> g_live{0};
std::atomic<uint64_t> g_peak{0};

}  // namespace

namespace pixelmemory {

void Allocated(size_t bytes) {
  g_allocated.fetch_add(bytes, std::memory_order_relaxed);
  const uint64_t live = g_live.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  uint64_t peak = g_peak.load(std::memory_order_relaxed);
  // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
  // has stored one at least as large.
  while (live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
}

void Freed(size_t bytes) {
  g_live.fetch_sub(bytes, std::memory_order_relaxed);
}

void Cleared(size_t bytes) {
  g_cleared.fetch_add(bytes, std::memory_order_relaxed);
}

}  // namespace pixelmemory

PixelMemoryStats GetPixelMemoryStats() {
  PixelMemoryStats s;
  s.bytesAllocated = g_allocated.load(std::memory_order_relaxed);
  s.bytesCleared = g_cleared.load(std::memory_order_relaxed);
  s.bytesLive = g_live.load(std::memory_order_relaxed);
  s.peakBytesLive = g_peak.load(std::memory_order_relaxed);
  return s;
}

void ResetPixelMemoryPeak() {
  g_peak.store(g_live.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

}  // namespace win
