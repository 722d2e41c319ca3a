// Decoder of device-independent bitmaps: BMP files and the DIB images inside icon and
// cursor files.
//
// A BMP file is a 14-byte file header ("BM", file size, two reserved words, offset of
// the pixels), an info header (12-byte core header, or 40 bytes and its longer
// versions), an optional colour table, and rows of pixels, bottom row first unless the
// height is negative, each row padded to a multiple of 4 bytes. Supported: 1, 4 and 8
// bits with a colour table, 16 bits (5-5-5 or bit fields), 24 bits, 32 bits (the fourth
// byte kept as alpha, or bit fields); compressed (RLE) files are refused. Every size is
// checked against the input and the surface limits before anything is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Surface.h"

namespace win {

// A decoded DIB: pixels as 0xAARRGGBB, not premultiplied, top row first.
struct DibImage {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;  // as stored
  bool topDown = false;  // as stored
  std::vector<uint32_t> pixels;
  // Icon images only: the AND mask, 1 = transparent, top row first (empty if absent).
  std::vector<uint8_t> mask;
};

// Decodes a whole BMP file; false for anything malformed or unsupported.
bool DecodeBmp(const uint8_t* data, size_t size, DibImage& out);

// Decodes the DIB of an icon or cursor image: an info header whose height counts the
// colour rows and the AND-mask rows together, the colour table, the colour rows, then
// the 1-bit mask rows.
bool DecodeIconDib(const uint8_t* data, size_t size, DibImage& out);

// The surface a BMP file makes as a DIB section: 32-bit files stay 32-bit with their
// fourth byte as stored (not premultiplied); every other depth becomes 24-bit. The
// file's row order is kept.
bool BmpToSurface(const DibImage& image, Surface& out);

}  // namespace win
