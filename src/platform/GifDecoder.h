// Decoder of GIF pictures (through giflib): the first frame, placed on the picture's
// logical screen. Pixels of the frame's transparent colour index get alpha 0 and every
// other pixel alpha 255; the screen outside the frame is transparent when the frame has
// a transparent index and the background colour otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Surface.h"

namespace win {

// A 32-bit surface (alpha 0 or 255, so premultiplied as it stands); false for anything
// malformed, truncated or larger than the surface limits. `transparent` tells whether
// any pixel is transparent.
bool DecodeGif(const uint8_t* data, size_t size, Surface& out, bool& transparent);

}  // namespace win
