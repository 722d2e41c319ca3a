// What changed between the picture a presenter showed last and the new one, for sending
// only that to the display.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/Surface.h"
#include "platform/WinTypes.h"

namespace win {

// Copies the changed pixels of `src` into `shown` (both 32-bit surfaces of one size) and
// returns the rectangle that holds them: the changed rows, and the columns that changed in
// them. Empty when nothing changed.
inline RECT TakeChangedPixels(Surface& shown, const Surface& src) {
  int top = src.height, bottom = 0, left = src.width, right = 0;
  const size_t rowBytes = size_t(src.width) * 4;
  for (int y = 0; y < src.height; ++y) {
    const uint8_t* a = src.row(y);
    uint8_t* b = shown.row(y);
    if (std::memcmp(a, b, rowBytes) == 0) continue;
    top = std::min(top, y);
    bottom = y + 1;
    int l = 0, r = src.width;
    while (l < r && std::memcmp(a + size_t(l) * 4, b + size_t(l) * 4, 4) == 0) ++l;
    while (r > l && std::memcmp(a + size_t(r - 1) * 4, b + size_t(r - 1) * 4, 4) == 0) --r;
    left = std::min(left, l);
    right = std::max(right, r);
    std::memcpy(b, a, rowBytes);
  }
  return bottom > top ? RECT{left, top, right, bottom} : RECT{};
}

}  // namespace win
