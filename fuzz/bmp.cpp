// BMP files: the decoder and the surface it makes must refuse or read any input without
// reading or writing out of bounds; decoding straight into a surface and reading the
// headers alone must agree with it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/BmpDecoder.h"
#include "platform/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  win::DibImage image;
  const bool read = win::DecodeBmp(data, size, image);
  win::Surface s, direct, given;
  if (read) win::BmpToSurface(image, s);
  // Decoded straight into a surface: the same file read or refused, the same surface.
  const bool readDirect = win::DecodeBmpToSurface(data, size, direct);
  if (readDirect != read || direct.bits != s.bits || direct.topDown != s.topDown) {
    std::fprintf(stderr, "a BMP decoded straight into a surface differs\n");
    std::abort();
  }
  if (win::DecodeBmpToSurface(data, size, 32, given) != read) std::abort();
  // The headers alone tell whether the decoder reads the file, and its size.
  win::BmpInfo info;
  const bool measured = win::ReadBmpInfo(data, std::min(size, win::kBmpHeadBytes), size, info);
  if (measured != read || (read && (info.width != image.width || info.height != image.height))) {
    std::fprintf(stderr, "a BMP's headers tell another story than its decoding\n");
    std::abort();
  }
  win::DecodeIconDib(data, size, image);
  win::Picture::FromBytes(data, size);
  return 0;
}
