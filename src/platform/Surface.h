// A pixel surface: the memory behind a DIB section, a window's backing store and the
// virtual screen.
//
// 32-bit surfaces hold B, G, R, A bytes per pixel with premultiplied alpha. 24-bit
// surfaces hold B, G, R with each row padded to a multiple of 4 bytes. Rows are stored
// bottom-up (the first row in memory is the bottom row of the picture) unless topDown is
// set, exactly as a DIB section lays them out, because the program reads and writes the
// bits directly.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace win {

// What the pixel memory of all surfaces has cost in this process (all threads): what a
// check that a piece of work costs what its pictures hold compares before and after it.
struct PixelMemoryStats {
  uint64_t bytesAllocated = 0;  // every allocation, added up
  uint64_t bytesCleared = 0;    // bytes set to 0 by Surface::create
  uint64_t bytesLive = 0;       // held now
  uint64_t peakBytesLive = 0;   // the most held at once since the last reset
};
PixelMemoryStats GetPixelMemoryStats();
// Starts a new peak from what is held now.
void ResetPixelMemoryPeak();

namespace pixelmemory {
void Allocated(size_t bytes);
void Freed(size_t bytes);
void Cleared(size_t bytes);
}  // namespace pixelmemory

// The allocator of pixel memory: counts what it hands out, and leaves new bytes as they
// come (a surface is either cleared on purpose or written whole by its maker).
template <typename T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  template <typename U>
  PixelAllocator(const PixelAllocator<U>&) {}
  T* allocate(size_t n) {
    T* p = std::allocator<T>().allocate(n);
    pixelmemory::Allocated(n * sizeof(T));
    return p;
  }
  void deallocate(T* p, size_t n) {
    pixelmemory::Freed(n * sizeof(T));
    std::allocator<T>().deallocate(p, n);
  }
  // Default-initialises: resize() and the sized constructor leave the new bytes unwritten.
  template <typename U>
  void construct(U* p) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...);
  }
  template <typename U>
  friend bool operator==(const PixelAllocator&, const PixelAllocator<U>&) {
    return true;
  }
};

using PixelBytes = std::vector<uint8_t, PixelAllocator<uint8_t>>;

// Largest width or height of any surface; sizes computed from outside numbers are
// checked against it (and the total against kMaxSurfacePixels) before allocating.
constexpr int kMaxSurfaceSide = 16384;
// Largest pixel count of one surface: 64 Mi pixels, 256 MiB at 32 bits.
constexpr int64_t kMaxSurfacePixels = int64_t{64} * 1024 * 1024;

struct Surface {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 32;  // 32 or 24
  bool topDown = false;
  PixelBytes bits;

  // Bytes per row: 4 per pixel at 32 bits, 3 per pixel padded to 4 bytes at 24 bits.
  static size_t strideFor(int width, int bitsPerPixel) {
    return bitsPerPixel == 32 ? size_t(width) * 4 : ((size_t(width) * 3 + 3) & ~size_t(3));
  }
  size_t stride() const { return strideFor(width, bitsPerPixel); }

  // Allocates a cleared surface; false (and an empty surface) when the size is out of
  // range.
  bool create(int w, int h, int bpp = 32, bool topDownRows = false) {
    if (!createUncleared(w, h, bpp, topDownRows)) return false;
    std::fill(bits.begin(), bits.end(), uint8_t{0});
    pixelmemory::Cleared(bits.size());
    return true;
  }
  // The same with only the row padding cleared: for a maker that writes every pixel
  // itself.
  bool createUncleared(int w, int h, int bpp = 32, bool topDownRows = false) {
    PixelBytes().swap(bits);  // the old pixels go before the new ones come
    width = height = 0;
    if (w <= 0 || h <= 0 || w > kMaxSurfaceSide || h > kMaxSurfaceSide) return false;
    if (int64_t{w} * h > kMaxSurfacePixels) return false;
    if (bpp != 32 && bpp != 24) return false;
    width = w;
    height = h;
    bitsPerPixel = bpp;
    topDown = topDownRows;
    // A new vector rather than resize: bits is empty here, so resize would move no old
    // element, yet GCC 12 follows that path and warns of writes past the new block.
    bits = PixelBytes(stride() * size_t(h));
    const size_t used = size_t(w) * size_t(bpp / 8), padding = stride() - used;
    if (padding != 0)
      for (uint8_t* row = bits.data() + used; row < bits.data() + bits.size(); row += stride())
        std::fill(row, row + padding, uint8_t{0});
    return true;
  }

  bool empty() const { return width <= 0 || height <= 0; }

  // The row that shows at visual line y (0 = top of the picture).
  uint8_t* row(int y) {
    return bits.data() + stride() * size_t(topDown ? y : height - 1 - y);
  }
  const uint8_t* row(int y) const {
    return bits.data() + stride() * size_t(topDown ? y : height - 1 - y);
  }

  // 32-bit pixel at visual (x, y) as 0xAARRGGBB; only valid for 32-bit surfaces.
  uint32_t pixel(int x, int y) const {
    const uint8_t* p = row(y) + size_t(x) * 4;
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
           (uint32_t(p[3]) << 24);
  }
  void setPixel(int x, int y, uint32_t argb) {
    uint8_t* p = row(y) + size_t(x) * 4;
    p[0] = uint8_t(argb);
    p[1] = uint8_t(argb >> 8);
    p[2] = uint8_t(argb >> 16);
    p[3] = uint8_t(argb >> 24);
  }
};

}  // namespace win
