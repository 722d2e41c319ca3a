#include "graphics/DrawPieces.h"

#include <algorithm>
#include <cstring>

#include "graphics/ScopedDC.h"
#include "graphics/SurfaceAccess.h"
#include "graphics/mBuildCopy24to32.h"

namespace drawpieces {

bool WithoutPixels(win::HDC dc) {
  return win::GetCurrentObject(dc, win::OBJ_BITMAP) != 0 && !surfaceaccess::BitmapSurface(dc);
}

bool SourceInside(win::HDC dc, int64_t x, int64_t y, int64_t w, int64_t h) {
  const win::Surface* s = surfaceaccess::BitmapSurface(dc);
  return !s || (x >= 0 && y >= 0 && x + w <= s->width && y + h <= s->height);
}

bool VisiblePart(win::HDC dc, int64_t x, int64_t y, int64_t w, int64_t h, Visible& out) {
  // A DC still holding its shared default bitmap is left out first: drawing on it
  // changes nothing, and it has no surface of its own to measure.
  if (dc == 0 || w <= 0 || h <= 0 || WithoutPixels(dc)) return false;
  const win::Surface* s = win::SurfaceFromDC(dc);
  if (!s || s->empty()) return false;
  // Drawing on a memory or window DC writes its surface from (0, 0), cut at its edges.
  const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
  const int64_t x1 = std::min<int64_t>(x + w, s->width), y1 = std::min<int64_t>(y + h, s->height);
  if (x0 >= x1 || y0 >= y1) return false;
  out = Visible{int(x0), int(y0), int(x1 - x0), int(y1 - y0), x0 - x, y0 - y};
  return true;
}

bool SurfaceSizeAllowed(int64_t w, int64_t h) {
  return w >= 1 && h >= 1 && w <= win::kMaxSurfaceSide && h <= win::kMaxSurfaceSide &&
         w * h <= win::kMaxSurfacePixels;
}

bool Blend(win::HDC dst, int64_t x, int64_t y, int64_t w, int64_t h, win::HDC src, int64_t sx,
           int64_t sy, int64_t sw, int64_t sh, int k) {
  if (!Reachable(x, y, w, h) || !Reachable(sx, sy, sw, sh)) return false;
  if (WithoutPixels(dst) || WithoutPixels(src)) return false;
  win::BLENDFUNCTION bf;
  bf.BlendOp = win::AC_SRC_OVER;
  bf.SourceConstantAlpha = static_cast<win::BYTE>(std::clamp(k, 0, 255));
  bf.AlphaFormat = win::AC_SRC_ALPHA;
  return win::AlphaBlend(dst, int(x), int(y), int(w), int(h), src, int(sx), int(sy), int(sw),
                         int(sh), bf) != 0;
}

bool Copy(win::HDC dst, int64_t x, int64_t y, int64_t w, int64_t h, win::HDC src, int64_t sx,
          int64_t sy, int64_t sw, int64_t sh) {
  if (!Reachable(x, y, w, h) || !Reachable(sx, sy, sw, sh)) return false;
  if (WithoutPixels(dst) || WithoutPixels(src)) return false;
  return win::StretchBlt(dst, int(x), int(y), int(w), int(h), src, int(sx), int(sy), int(sw),
                         int(sh), win::SRCCOPY) != 0;
}

void Stretch(const Target& t, win::HDC src, int sx, int sy, int sw, int sh, int x, int y, int w,
             int h) {
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
  if (t.put == Target::Put::Blend)
    Blend(t.dc, int64_t{t.x} + x, int64_t{t.y} + y, w, h, src, sx, sy, sw, sh, t.alpha);
  else
    Copy(t.dc, int64_t{t.x} + x, int64_t{t.y} + y, w, h, src, sx, sy, sw, sh);
}

void TileFill(win::Surface& out, const win::Surface& tile) {
  if (out.empty() || tile.empty() || out.bitsPerPixel != tile.bitsPerPixel) return;
  const size_t bpp = size_t(out.bitsPerPixel) / 8;
  const size_t rowBytes = size_t(out.width) * bpp;
  const size_t tileBytes = size_t(tile.width) * bpp;
  const int rows = std::min(out.height, tile.height);
  for (int y = 0; y < rows; ++y) {
    // One copy of the tile row, then the filled part doubled until the row is full.
    uint8_t* row = out.row(y);
    size_t filled = std::min(tileBytes, rowBytes);
    std::memcpy(row, tile.row(y), filled);
    while (filled < rowBytes) {
      size_t n = std::min(filled, rowBytes - filled);
      std::memcpy(row + filled, row, n);
      filled += n;
    }
  }
  for (int y = rows; y < out.height; ++y) std::memcpy(out.row(y), out.row(y - rows), rowBytes);
}

void Tile(const Target& t, win::HDC src, int sx, int sy, int sw, int sh, int x, int y, int w, int h,
          Tiling tiling) {
  if (sw <= 0 || sh <= 0 || !SurfaceSizeAllowed(w, h)) return;
  const bool blend = t.put == Target::Put::Blend;
  // One copy as it is repeated: unscaled, or stretched along the axis it does not repeat.
  const int tw = tiling == Tiling::Vertical ? w : sw;
  const int th = tiling == Tiling::Horizontal ? h : sh;
  // Blending works on 32-bit copies; copying on 24-bit ones, as the copying operations
  // compose on 24-bit surfaces.
  auto make = [&](int cw, int ch) {
    return ScopedDC(blend ? mBuildCopy24to32::Create32BitDC(cw, ch)
                          : mBuildCopy24to32::Create24BitDC(cw, ch));
  };
  if (blend && tw >= w && th >= h) {
    // A single copy: put it directly, cut to the target (the cut is always along an
    // unscaled axis, so the pixels are the ones a full copy would give). The whole
    // source rectangle must lie inside its surface, as a full copy needs.
    if (!SourceInside(src, sx, sy, sw, sh)) return;
    int cw = std::min(tw, w), ch = std::min(th, h);
    Stretch(t, src, sx, sy, tiling == Tiling::Vertical ? sw : cw,
            tiling == Tiling::Horizontal ? sh : ch, x, y, cw, ch);
    return;
  }
  if (!SurfaceSizeAllowed(tw, th) || (blend && !SourceInside(src, sx, sy, sw, sh))) return;
  // The copies form a pattern fixed to the target rectangle's top-left corner; only its
  // visible part is made. That part starts (ox, oy) into a copy, so one copy shifted by
  // that much and cut to the visible size, repeated from its own corner, gives it.
  Visible v;
  if (!VisiblePart(t.dc, int64_t{t.x} + x, int64_t{t.y} + y, w, h, v)) return;
  const int ox = int(v.dx % tw), oy = int(v.dy % th);
  const int cw = std::min(tw, v.w), ch = std::min(th, v.h);
  ScopedDC tileDC = make(cw, ch);
  if (!tileDC) return;
  // The whole copy drawn at (-ox, -oy) and once more beside and below it covers the
  // shifted copy; each draw samples the source exactly as the unshifted copy does.
  for (int py = -oy; py < ch; py += th) {
    for (int px = -ox; px < cw; px += tw) {
      if (blend) {
        // Blending onto a transparent surface copies the pixels as they are.
        if (!Blend(tileDC.get(), px, py, tw, th, src, sx, sy, sw, sh, 255)) return;
      } else {
        Copy(tileDC.get(), px, py, tw, th, src, sx, sy, sw, sh);
      }
    }
  }
  ScopedDC piece = make(v.w, v.h);
  win::Surface* pieceSurface = surfaceaccess::BitmapSurface(piece.get());
  win::Surface* tileSurface = surfaceaccess::BitmapSurface(tileDC.get());
  if (!pieceSurface || !tileSurface) return;
  TileFill(*pieceSurface, *tileSurface);
  if (blend)
    Blend(t.dc, v.x, v.y, v.w, v.h, piece.get(), 0, 0, v.w, v.h, t.alpha);
  else
    Copy(t.dc, v.x, v.y, v.w, v.h, piece.get(), 0, 0, v.w, v.h);
}

}  // namespace drawpieces
