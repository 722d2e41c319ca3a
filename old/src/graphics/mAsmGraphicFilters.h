// The whole-surface pixel passes that run on every skin load and every redraw: native
// premultiplication, mask merging, colour-key transparency, opaque alpha, clearing, and
// the pixel effects (blur, ripple, grey, channel swap, colour shift).
//
// Each pass walks the pixel memory of a 32-bit surface once, in memory order: W x H
// pixels of four bytes (blue, green, red, alpha), rows of W x 4 bytes, the bottom row of
// the picture first for the usual bottom-up surfaces. The ASM_ entry points take a
// surface (its device context) and do nothing unless it holds a 32-bit bitmap; the main
// window offers them to the whole program under the same names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Gdi.h"

namespace mAsmGraphicFilters {

// Prepares the routines; called once, first thing in the service start-up. The passes
// are plain compiled loops, so there is nothing left to set up, but the start-up order
// keeps this step.
void LoadAsmRoutines();

// ---- Passes over pixel memory (count = number of 4-byte pixels) ----

// Each colour channel c becomes (c * a) >> 8; alpha unchanged.
void PremultiplyPixels(uint8_t* bits, size_t count);
// The alpha byte of every picture pixel becomes the green byte of the mask pixel at the
// same place.
void AddAlphaChannel(uint8_t* picture, const uint8_t* mask, size_t count);
// A pixel of blue 255, green 0, red 255 (alpha ignored) becomes all zero.
void MakeTransparentPixelColor(uint8_t* bits, size_t count);
// Every alpha byte becomes 255.
void MakeNonTransparentAlpha(uint8_t* bits, size_t count);
// Blue, green and red become (blue + green + red) \ 3.
void GrayScale(uint8_t* bits, size_t count);
// Channel swap, modes 1 to 5 (new blue, green, red): 1 G R B, 2 R B G, 3 G B R, 4 R G B,
// 5 B R G. Any other mode changes nothing.
void SwapColors(uint8_t* bits, size_t count, int mode);
// Adds red, green and blue (each -255..255) to their channels, stopping at 0 and 255.
void ShiftColors(uint8_t* bits, size_t count, int red, int green, int blue);
// One blur pass in place over a width x height surface, walking the memory linearly from
// pixel width + 1 for height * width - 2 * width - 2 pixels: blue, green and red become
// the sum of the eight neighbours at offsets -W-1, -W, -W+1, -1, +1, W-1, W, W+1, >> 3.
// Neighbours already visited give their new values; first/last-column pixels take their
// side neighbours from the adjacent rows' far ends. Nothing happens below 3 x 3.
void BlurBitmap(uint8_t* bits, int width, int height);
// The same pass over one byte per pixel: what BlurBitmap does to each of its channels.
void BlurPlane(uint8_t* plane, int width, int height);

// The multi-filter from `source` into `result` (both width x height; `result` starts as
// a copy of `source`). Columns x = 1..W from the left, rows y = 1..H in memory order.
// Mode 3 is the ripple: row y of the result takes the colours of source row
// t(y) = y + 2 * amount * sin(y / 5), limited to 1..H and rounded (halves to even),
// keeping its own alpha. The other modes (0 blur, 1 edges, 2 emboss, 4 relief, 5 swirl)
// are described at their code; `extra` is a colour value (red in the low byte).
void MultiFilter(const uint8_t* source, uint8_t* result, int width, int height, int mode,
                 int amount, int32_t extra);

// ---- Surface entry points ----
void ASM_PremultiplyPixels(win::HDC hAlphaDC);
// Pixel memory of a picture and a mask of the same size.
void ASM_AddAlphaChannel(uint8_t* bmBitsPic, const uint8_t* bmBitsMask, int bmWidth, int bmHeight);
void ASM_MakeTransparentPixelColor(win::HDC hAlphaDC);
void ASM_MakeNonTransparentAlphaDC(win::HDC hAlphaDC);
void ASM_BlurBitmap(win::HDC hAlphaDC);
void ASM_ShiftColors(win::HDC hAlphaDC, int Red, int Green, int Blue);
void ASM_GrayScale(win::HDC hAlphaDC);
void ASM_SwapColors(win::HDC hAlphaDC, int SwapMode);
void ASM_ClearSurface(win::HDC hAlphaDC);

// Runs the multi-filter on a surface: the result replaces the surface's pixels. A
// negative `extra` counts as 0. Nothing happens unless the surface is 32-bit.
void RunMultiFilter(win::HDC dc, int mode, int amount, int32_t extra);
// The rippled-glass effect: the multi-filter in mode 3 with amount 8.
void ApplyRippleGlass(win::HDC dc);

}  // namespace mAsmGraphicFilters
