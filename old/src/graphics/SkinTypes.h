// The small value types that skin pictures are described with, shared by the drawing
// primitives and the skin engine.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

// A rectangle of a skin picture with inclusive corners: X1..X2 by Y1..Y2, so its width
// is X2 - X1 + 1 and its height Y2 - Y1 + 1.
struct SkinRect {
  int32_t X1 = 0;
  int32_t Y1 = 0;
  int32_t X2 = 0;
  int32_t Y2 = 0;
};

// How a picture gets its alpha. Picture files take 0 to 3; rectangles of the master
// bitmap 0 or 1. Any other value makes no surface.
namespace SkinAlphaMode {
constexpr int ColorKey = 0;       // magenta is transparent, everything else opaque
constexpr int MaskLowerHalf = 1;  // the lower half is the alpha mask of the upper half
constexpr int MaskRightHalf = 2;  // the right half is the alpha mask of the left half
constexpr int OwnAlpha = 3;       // a 32-bit bitmap file with its own alpha bytes
}  // namespace SkinAlphaMode

// The transparent colour of colour-keyed pictures: a pixel of blue 255, green 0 and red
// 255 (whatever its alpha byte) becomes transparent black.
constexpr win::COLORREF SkinColorKey = win::RGB(255, 0, 255);

// The pixel size of the bitmap selected into a device context.
struct BitmapSize {
  int32_t Width = 0;
  int32_t Height = 0;
  friend bool operator==(const BitmapSize&, const BitmapSize&) = default;
};
