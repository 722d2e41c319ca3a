// BMP files: the decoder and the surface it makes must refuse or read any input without
// reading or writing out of bounds.
#include <cstddef>
#include <cstdint>

#include "platform/BmpDecoder.h"
#include "platform/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  win::DibImage image;
  if (win::DecodeBmp(data, size, image)) {
    win::Surface s;
    win::BmpToSurface(image, s);
  }
  win::DecodeIconDib(data, size, image);
  win::Picture::FromBytes(data, size);
  return 0;
}
