// GIF pictures: the first frame decoded through giflib, any input refused or read.
#include <cstddef>
#include <cstdint>

#include "platform/GifDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  win::Surface s;
  bool transparent;
  win::DecodeGif(data, size, s, transparent);
  return 0;
}
