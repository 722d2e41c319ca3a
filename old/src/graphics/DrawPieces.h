// The building blocks of the nine-slice, tiled and masked drawing: putting a piece of a
// source onto a target by blending or by copying, stretched or repeated.
#pragma once

#include <cstdint>

#include "graphics/SkinTypes.h"
#include "platform/Gdi.h"
#include "platform/Surface.h"

namespace drawpieces {

// True when a surface of w x h pixels may be made (1..kMaxSurfaceSide each way and at
// most kMaxSurfacePixels in all); sizes come from skin numbers, so they are 64-bit.
bool SurfaceSizeAllowed(int64_t w, int64_t h);

// Width and height of an inclusive rectangle, in 64-bit arithmetic.
inline int64_t RectWidth(const SkinRect& r) {
  return int64_t{r.X2} - r.X1 + 1;
}
inline int64_t RectHeight(const SkinRect& r) {
  return int64_t{r.Y2} - r.Y1 + 1;
}
inline int64_t RectWidth(const win::RECT& r) {
  return int64_t{r.right} - r.left + 1;
}
inline int64_t RectHeight(const win::RECT& r) {
  return int64_t{r.bottom} - r.top + 1;
}

// True when a rectangle of surface size can touch a surface at all: its corners lie
// within +-kFarCoordinate. Rectangles from skin numbers may lie anywhere; one that
// reaches further lies wholly outside every surface (no side exceeds kMaxSurfaceSide),
// and is not handed to the drawing calls, whose own sums would leave 32 bits.
constexpr int64_t kFarCoordinate = int64_t{1} << 30;
inline bool Reachable(int64_t x, int64_t y, int64_t w, int64_t h) {
  auto near = [](int64_t v) { return v > -kFarCoordinate && v < kFarCoordinate; };
  return near(x) && near(y) && near(x + w) && near(y + h);
}

// A memory DC that still holds its default bitmap: a surface without pixels. That
// bitmap is one 1 x 1 bitmap shared by every such DC, so drawing into it or reading
// from it would let unrelated surfaces see each other; the calls below skip both.
bool WithoutPixels(win::HDC dc);

// The part of a rectangle that drawing on a DC can change: where it lies on the DC's
// bitmap or window surface (x, y, w, h) and how far into the rectangle it starts (dx,
// dy). Working surfaces are made this size and no larger, so that what an operation
// costs follows what it draws, not the rectangle it is given.
struct Visible {
  int x = 0, y = 0, w = 0, h = 0;
  int64_t dx = 0, dy = 0;
};
// False when no pixel of the rectangle can change: a DC without a surface of its own (the
// screen, a stale handle, a surface without pixels) or a rectangle beside the surface.
bool VisiblePart(win::HDC dc, int64_t x, int64_t y, int64_t w, int64_t h, Visible& out);

// False when the DC's bitmap is known and the rectangle does not lie wholly inside it:
// a blend from it would draw nothing, so no working surface needs to be made for it.
bool SourceInside(win::HDC dc, int64_t x, int64_t y, int64_t w, int64_t h);

// Blends with per-pixel source alpha and the constant alpha k; false when nothing was
// drawn (empty rectangles, a source rectangle leaving its surface).
bool Blend(win::HDC dst, int64_t x, int64_t y, int64_t w, int64_t h, win::HDC src, int64_t sx,
           int64_t sy, int64_t sw, int64_t sh, int k);
// Copies (scaled when the sizes differ); false when nothing was drawn.
bool Copy(win::HDC dst, int64_t x, int64_t y, int64_t w, int64_t h, win::HDC src, int64_t sx,
          int64_t sy, int64_t sw, int64_t sh);

// Where pieces go: a device context, the origin that piece coordinates are relative to,
// and how they are put there.
struct Target {
  enum class Put { Blend, Copy };
  win::HDC dc = 0;
  int x = 0, y = 0;
  Put put = Put::Blend;
  int alpha = 255;  // constant alpha of Blend
};

// Puts the source rectangle onto the target rectangle, scaled when the sizes differ.
void Stretch(const Target& t, win::HDC src, int sx, int sy, int sw, int sh, int x, int y, int w,
             int h);

enum class Tiling {
  Both,        // unscaled copies across and down
  Vertical,    // copies down, each stretched to the target's width
  Horizontal,  // copies across, each stretched to the target's height
};

// Fills the target rectangle (x, y, w, h) with copies of the source rectangle from its
// top-left corner, cut at its edges, and puts the result onto the target. Nothing
// happens for a source or target without pixels. Blending needs the whole source
// rectangle inside its surface; copying takes what lies inside and black elsewhere.
// Only the part of the target rectangle that lies on the target's surface is made.
void Tile(const Target& t, win::HDC src, int sx, int sy, int sw, int sh, int x, int y, int w, int h,
          Tiling tiling);

// Repeats `tile` over the whole of `out` from its top-left corner (equal depths).
void TileFill(win::Surface& out, const win::Surface& tile);

}  // namespace drawpieces
