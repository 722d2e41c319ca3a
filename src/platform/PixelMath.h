// Small integer helpers shared by the pixel and file code of the drawing layer.
#pragma once

#include <cstdint>

namespace win::gdi {

// x / 255 rounded to the nearest integer, exact for 0 <= x <= 255 * 255 (the halves
// never occur, 255 being odd).
constexpr uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// Little-endian fields of file formats.
inline uint16_t ReadLE16(const uint8_t* p) {
  return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t ReadLE32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace win::gdi
