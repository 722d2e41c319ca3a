// Integer rules shared by the pixel passes: the two premultiplication rules and
// rounding to the nearest integer with halves to the even neighbour.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/PixelMath.h"

// Marks a whole-surface pass to be compiled twice, for the baseline instruction set and
// for AVX2, the better one picked when the program starts; the loops themselves are plain
// C++ that the compiler vectorises for each.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define PIXEL_PASS __attribute__((target_clones("avx2", "default")))
#else
#define PIXEL_PASS
#endif

namespace pixelmath {

// The native rule: the product shifted right by 8 bits, so an opaque channel loses one
// level (255 becomes 254).
constexpr uint32_t PremultiplyNative(uint32_t c, uint32_t a) {
  return (c * a) >> 8;
}

// The per-pixel rule: c * a / 255 rounded to the nearest integer (the drawing layer's
// rounding; a product c * a never lies exactly half-way between two multiples of 255).
constexpr uint32_t PremultiplyRounded(uint32_t c, uint32_t a) {
  return win::gdi::Div255(c * a);
}

// Rounds to the nearest integer, halves to the even neighbour, whatever the current
// floating-point rounding mode is.
inline double RoundHalfEven(double v) {
  double f = std::floor(v);
  double diff = v - f;
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

// Half of a whole number, rounded with halves to the even neighbour (5 -> 2, 7 -> 4,
// -3 -> -2).
inline int64_t HalfRoundedEven(int64_t v) {
  return static_cast<int64_t>(RoundHalfEven(v / 2.0));
}

// Channel swap modes 1..5: for each, the old channel (0 blue, 1 green, 2 red) that the
// new blue, green and red take.
inline constexpr int kSwapModes = 5;
inline constexpr int kSwapSource[kSwapModes][3] = {
    {1, 2, 0}, {2, 0, 1}, {1, 0, 2}, {2, 1, 0}, {0, 2, 1}};

constexpr int Clamp255(int64_t v) {
  return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v);
}

}  // namespace pixelmath
