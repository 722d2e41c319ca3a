// Decoder of GIF pictures (through giflib): the first frame, placed on the picture's
// logical screen. Pixels of the frame's transparent colour index get alpha 0 and every
// other pixel alpha 255; the screen outside the frame is transparent when the frame has
// a transparent index and the background colour otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/Surface.h"

namespace win {

// A 32-bit surface (alpha 0 or 255, so premultiplied as it stands); false for anything
// malformed, truncated or larger than the surface limits, and for a logical screen that
// reaches more than a million pixels beyond the first frame (a file of a few bytes that
// claims a picture of many megabytes). `transparent` tells whether any pixel is
// transparent.
bool DecodeGif(const uint8_t* data, size_t size, Surface& out, bool& transparent);

// The sizes a GIF file decodes at, read up to its first frame's descriptor without
// decoding a pixel: the picture (the logical screen, or the frame where there is none)
// and the first frame, whose colour indices DecodeGif reads whole before it makes the
// picture. False where DecodeGif fails before that point.
struct GifSize {
  int width = 0;
  int height = 0;
  int frameWidth = 0;
  int frameHeight = 0;
};
bool ReadGifSize(std::FILE* file, GifSize& out);
bool ReadGifSize(const uint8_t* data, size_t size, GifSize& out);

// The bytes of pixel memory (the first frame's colour indices and the pictures) that
// DecodeGif has allocated in this process, all threads: what a check that a file costs
// what it holds compares before and after a decode. The frame is read whole before its
// picture is made, so a refused file costs at most what its data expands to.
uint64_t GifPixelBytesAllocated();

}  // namespace win
