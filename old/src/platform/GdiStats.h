// How many GDI objects are alive: what a leak check compares before and after a piece
// of work that should give back everything it made.
#pragma once

#include <cstddef>

namespace win {

// Live objects of each registry, stock objects (the default bitmap, stock brushes and
// fonts) included, so only differences between two counts mean anything.
struct GdiObjectCounts {
  size_t dcs = 0;
  size_t bitmaps = 0;
  size_t brushes = 0;
  size_t fonts = 0;
  size_t pens = 0;
  friend bool operator==(const GdiObjectCounts&, const GdiObjectCounts&) = default;
};

GdiObjectCounts GetGdiObjectCounts();

}  // namespace win
