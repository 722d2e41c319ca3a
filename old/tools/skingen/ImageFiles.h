// Encoders for the file forms the skin and the program read: BMP (32-bit with alpha,
// 24-bit colour-keyed, 24-bit picture with its mask in the lower half, 24-bit green
// masks), colour-keyed GIF, and cursor/icon files (.cur, .ico, .ani).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"

namespace skingen {

using Bytes = std::vector<uint8_t>;

// The key colour of colour-keyed pictures: magenta.
constexpr uint32_t kColorKey = 0xFF00FF;

// 32-bit BMP, bottom-up, straight alpha in the fourth byte.
Bytes Bmp32(const Canvas& c);
// 24-bit BMP of the canvas laid over `matte`: pixels less than half opaque become the
// key colour, the rest are blended over the matte and made opaque.
Bytes Bmp24Keyed(const Canvas& c, uint32_t matte);
// 24-bit BMP twice the height: the canvas over `matte` on top, its opacity as grey
// below (the mask whose green channel is the alpha).
Bytes Bmp24MaskBelow(const Canvas& c, uint32_t matte);
// 24-bit BMP of the canvas's opacity as grey (a mask: green = opacity).
Bytes Bmp24Mask(const Canvas& c);
// 24-bit BMP of the canvas blended over `matte`.
Bytes Bmp24Opaque(const Canvas& c, uint32_t matte);
// GIF with the web-safe palette; pixels less than half opaque become the key colour.
// False when the encoder fails.
bool GifKeyed(const Canvas& c, uint32_t matte, Bytes& out);

// A cursor (.cur) or icon (.ico) file with one 32-bit image per canvas.
struct CursorImage {
  Canvas image;
  int hotX = 0, hotY = 0;
};
Bytes CursorFile(const std::vector<CursorImage>& images, bool icon);
// An animated cursor (.ani): one .cur frame per image, shown `rate` sixtieths of a
// second each.
Bytes AniFile(const std::vector<CursorImage>& frames, uint32_t rate);

bool WriteFile(const std::string& path, const Bytes& data);

}  // namespace skingen
