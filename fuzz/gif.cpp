// GIF pictures: the first frame decoded through giflib, any input refused or read. A
// refused file costs what it holds: the decoder reads the frame before it makes the
// picture, so what it allocates is bounded by what the file's data expands to. A file
// that is read has the size its headers alone tell.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/GifDecoder.h"

namespace {

// Pixels one byte of compressed data can stand for: a code of 12 bits (the widest)
// stands for a string of at most 4096 pixels (the size of the code table).
constexpr uint64_t kPixelsPerByte = 4096 * 8 / 12 + 1;
// Beyond what the data expands to: the row being read when the data ends (a frame row
// is at most this wide), and the growth of the row buffer, which may allocate up to
// four times what it holds over its life.
constexpr uint64_t kRowSlack = win::kMaxSurfaceSide;
constexpr uint64_t kGrowthFactor = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  win::Surface s;
  bool transparent;
  const uint64_t before = win::GifPixelBytesAllocated();
  const bool read = win::DecodeGif(data, size, s, transparent);
  const uint64_t cost = win::GifPixelBytesAllocated() - before;
  if (!read && cost > kGrowthFactor * (kPixelsPerByte * size + kRowSlack)) {
    std::fprintf(stderr, "a refused GIF of %zu bytes allocated %llu bytes\n", size,
                 static_cast<unsigned long long>(cost));
    std::abort();
  }
  // The sizes read from the headers alone are those of every picture the decoder makes.
  win::GifSize sizes;
  const bool measured = win::ReadGifSize(data, size, sizes);
  if (read && (!measured || sizes.width != s.width || sizes.height != s.height)) {
    std::fprintf(stderr, "a GIF decoded at %dx%d measured %s%dx%d\n", s.width, s.height,
                 measured ? "" : "nothing, ", sizes.width, sizes.height);
    std::abort();
  }
  return 0;
}
