// Neighbourhood and colour filters over the pixels of a surface.
//
// A filter reads the surface into a grid of 32-bit pixels (column x = 1..W from the
// left, row y = 1..H from the top; a 24-bit surface reads as opaque pixels), works in
// place on it, visiting rows top to bottom and each row left to right (so neighbours to
// the left and above are already filtered when read), and writes blue, green and red
// back; alpha is never changed. The interior is 2 <= x <= W - 1, 2 <= y <= H - 1; border
// pixels keep their values. a \ b is the integer quotient, rounded towards zero;
// clamping limits to 0..255.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Gdi.h"

namespace mGraphicFilters {

// Filter numbers of ApplyFilter.
enum Filter : int {
  Smooth = 0,  // (c + left + right + above + below) \ 5
  Blur = 1,    // (sum of the eight neighbours) \ 8; 2 is the same filter
  Blur2 = 2,
  Sharpen = 3,        // ((a + 24) c - 2 sum8) \ (a + 8), clamped
  Diffuse = 4,        // every pixel from a random neighbour up to a pixels away
  Pixelate = 5,       // block averages, block size a >= 1
  EdgesOnColor = 6,   // k + 8 c - sum8, clamped; k the colour's matching component
  ErodeEdges = 7,     // c - the smallest value of the 3 x 3 block
  Kuwahara = 8,       // mean of the least varied 3 x 3 quadrant around the pixel
  Noise = 9,          // c + (2a + 1) r - a rounded, clamped; a new r per channel
  SwapChannels = 10,  // the channel table of modes 1..5
  SharpenLight = 11,  // ((a + 9) c - sum8) \ (a + 1), clamped
  GreyScale = 12,     // 0.222 red + 0.707 green + 0.071 blue, rounded
};

// A uniform random source: values r with 0 <= r < 1.
using RandomSource = std::function<double()>;

// Replaces the random source of the diffuse and noise filters; an empty function
// restores the default generator.
void SetRandomSource(RandomSource source);

// Runs filter `filter` on the surface with its parameter. Any other filter number writes
// the pixels back unchanged. A pass that cannot run (a surface without pixels, a block
// size below 1, an amount that would divide by zero) leaves the surface unchanged.
void ApplyFilter(int filter, win::HDC dc, int32_t parameter);

// The red, green and blue components of a colour value (red in the low byte).
void SplitColor(int32_t color, int& red, int& green, int& blue);

// Adds the amounts to the red, green and blue channel of every pixel, clamped; an amount
// outside -255..255 leaves its channel unchanged.
void ShiftDCColors(win::HDC dc, int red, int green, int blue);

// Blue, green and red of every pixel become (blue + green + red) \ 3.
void GreyByAverage(win::HDC dc);

}  // namespace mGraphicFilters
