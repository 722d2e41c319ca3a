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

// The bytes of pixel memory (the first frame's colour indices and the pictures) that
// DecodeGif has allocated in this process, all threads: what a check that a file costs
// what it holds compares before and after a decode. The frame is read whole before its
// picture is made, so a refused file costs at most what its data expands to.
uint64_t GifPixelBytesAllocated();

}  // namespace win
