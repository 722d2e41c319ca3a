// Nine-slice, tiled and aligned drawing.
//
// A nine-slice picture keeps its four corners, stretches or repeats its four edges along
// their length and draws its centre by a centre mode, so a small picture fits a target
// of any size:
//
//     +----+--------------+----+
//     | TL |   top edge   | TR |   T rows
//     +----+--------------+----+
//     |left|    centre    |rght|
//     +----+--------------+----+
//     | BL |  bottom edge | BR |   B rows
//     +----+--------------+----+
//       L                   R   columns
//
// The pieces never overlap: each lies in its own cell of the three columns and three
// rows. They stay inside the target as long as the (cut) margins are not negative, so
// blending each piece with the constant alpha straight onto the target gives exactly the
// pixels of composing them on a transparent working surface first and blending that at
// full opacity. Only targets whose cut margins go negative (a piece reaching outside the
// target, cut off by the working surface) take the working surface, as copying always
// does.
//
// Target rectangles come from skin numbers and may reach far beyond the surface drawn
// on. Every pixel a piece puts is sampled from where it lies in the whole target, so
// drawing only the part on the surface gives the same pixels there; working surfaces
// are made that size, and the cost of a drawing follows what it draws.
#include <algorithm>
#include <cstdint>

#include "graphics/DrawPieces.h"
#include "graphics/PixelMath.h"
#include "graphics/ScopedDC.h"
#include "graphics/SurfaceAccess.h"
#include "graphics/mBuildCopy24to32.h"
#include "services/mSkinModule.h"

namespace mBuildCopy24to32 {

namespace {

using drawpieces::RectHeight;
using drawpieces::RectWidth;
using drawpieces::SurfaceSizeAllowed;
using drawpieces::Target;
using drawpieces::Tiling;

// Margins are limited to this size before any arithmetic: far beyond any surface, so a
// margin this large draws nothing either way, and every sum stays within 32 bits.
constexpr int kMarginLimit = 1 << 24;

struct Margins {
  int left, top, right, bottom;
};

// Cuts two opposite margins that do not fit the length d: the first gives up the larger
// half of the excess. False when they had to be cut.
bool cutMargins(int a, int b, int d, int& a2, int& b2) {
  a2 = a;
  b2 = b;
  int64_t e = int64_t{a} + b - d;
  if (e <= 0) return true;
  a2 = static_cast<int>(a - (e + 1) / 2);
  b2 = static_cast<int>(b - e / 2);
  return false;
}

struct NineSlice {
  // Holds the source rectangle: its pixel (sx, sy) lies at (sx - srcX, sy - srcY) of src.
  // A working copy of the rectangle, or of its part from (srcX, srcY) on, or the source
  // surface itself (srcX, srcY being minus the rectangle's corner).
  win::HDC src;
  int srcX, srcY;
  int sw, sh;  // the source rectangle's size
  int dw, dh;  // the target's size
  Margins m;   // as given
  int centerMode;
  bool tileEdges, drawCenter, drawCorners;
};

// Draws the pieces onto the target; `cut` receives the cut margins.
void paintPieces(const Target& t, const NineSlice& n, const Margins& c, bool fitted) {
  const int L = n.m.left, T = n.m.top, R = n.m.right, B = n.m.bottom;
  const int sw = n.sw, sh = n.sh, dw = n.dw, dh = n.dh;
  // Pieces of the source rectangle, at their place in the working copy.
  auto stretch = [&](int sx, int sy, int w, int h, int x, int y, int tw, int th) {
    drawpieces::Stretch(t, n.src, sx - n.srcX, sy - n.srcY, w, h, x, y, tw, th);
  };
  auto tile = [&](int sx, int sy, int w, int h, int x, int y, int tw, int th, Tiling tiling) {
    drawpieces::Tile(t, n.src, sx - n.srcX, sy - n.srcY, w, h, x, y, tw, th, tiling);
  };
  if (n.drawCorners) {
    stretch(0, 0, L, T, 0, 0, c.left, c.top);
    stretch(sw - R, 0, R, T, dw - c.right, 0, c.right, c.top);
    stretch(sw - R, sh - B, R, B, dw - c.right, dh - c.bottom, c.right, c.bottom);
    stretch(0, sh - B, L, B, 0, dh - c.bottom, c.left, c.bottom);
  }
  // Edges, between the cut corners.
  const int edgeH = sh - T - B, edgeW = sw - L - R;
  const int targetH = dh - c.top - c.bottom, targetW = dw - c.left - c.right;
  auto edge = [&](int sx, int sy, int w, int h, int x, int y, int tw, int th, Tiling tiling) {
    if (n.tileEdges)
      tile(sx, sy, w, h, x, y, tw, th, tiling);
    else
      stretch(sx, sy, w, h, x, y, tw, th);
  };
  edge(0, T, L, edgeH, 0, c.top, c.left, targetH, Tiling::Vertical);
  edge(sw - R, T, R, edgeH, dw - c.right, c.top, c.right, targetH, Tiling::Vertical);
  edge(L, 0, edgeW, T, c.left, 0, targetW, c.top, Tiling::Horizontal);
  edge(L, sh - B, edgeW, B, c.left, dh - c.bottom, targetW, c.bottom, Tiling::Horizontal);
  // The centre, with the margins as given; a cut target leaves it no room.
  if (!n.drawCenter || !fitted) return;
  const int cx = L, cy = T, cw = dw - L - R, ch = dh - T - B;
  switch (n.centerMode) {
    case kCenterStretch:
      stretch(L, T, edgeW, edgeH, cx, cy, cw, ch);
      break;
    case kCenterTile:
      tile(L, T, edgeW, edgeH, cx, cy, cw, ch, Tiling::Both);
      break;
    case kCenterTileVertical:
      tile(L, T, edgeW, edgeH, cx, cy, cw, ch, Tiling::Vertical);
      break;
    case kCenterTileHorizontal:
      tile(L, T, edgeW, edgeH, cx, cy, cw, ch, Tiling::Horizontal);
      break;
    default:
      break;
  }
}

// The shared nine-slice: blending (alpha 0..255) or copying (24-bit, alpha < 0).
void nineSlice(win::HDC sourceDC, win::HDC destDC, const SkinRect& sr, const win::RECT& dr,
               Margins m, int centerMode, bool tileEdges, int alpha, bool drawCenter,
               bool drawCorners) {
  const bool copying = alpha < 0;
  const int64_t sw = RectWidth(sr), sh = RectHeight(sr);
  const int64_t dw = RectWidth(dr), dh = RectHeight(dr);
  if (sourceDC == 0 || !SurfaceSizeAllowed(sw, sh) || !SurfaceSizeAllowed(dw, dh)) return;
  if (!copying && !drawpieces::SourceInside(sourceDC, sr.X1, sr.Y1, sw, sh)) return;
  for (int* v : {&m.left, &m.top, &m.right, &m.bottom})
    *v = std::clamp(*v, -kMarginLimit, kMarginLimit);
  drawpieces::Visible v;
  if (!drawpieces::VisiblePart(destDC, dr.left, dr.top, dw, dh, v)) return;
  // The working copy of the source rectangle: coordinates start at (0, 0), and a
  // rectangle reaching beyond the source leaves it transparent (blending) or takes what
  // lies inside and black elsewhere (copying). Blending needs the whole rectangle inside
  // a known source, so its copy is never larger than the source. Copying composes on a
  // fresh black working surface where pieces never overlap, so a pixel from beyond the
  // source comes out black whether it is copied or left: the copy holds only the part
  // of the rectangle that lies inside the source.
  int64_t inX = 0, inY = 0, inW = sw, inH = sh;
  // Blending from a surface with margins that keep every piece inside the source
  // rectangle needs no working copy: the pieces read the surface itself, where the
  // rectangle lies (inside it, as checked above).
  const bool piecesInside = m.left >= 0 && m.top >= 0 && m.right >= 0 && m.bottom >= 0 &&
                            int64_t{m.left} + m.right <= sw && int64_t{m.top} + m.bottom <= sh &&
                            surfaceaccess::BitmapSurface(sourceDC);
  if (copying) {
    if (const win::Surface* s = surfaceaccess::BitmapSurface(sourceDC)) {
      inX = std::clamp<int64_t>(-int64_t{sr.X1}, 0, sw);
      inY = std::clamp<int64_t>(-int64_t{sr.Y1}, 0, sh);
      inW = std::max<int64_t>(0, std::min<int64_t>(sw, s->width - int64_t{sr.X1}) - inX);
      inH = std::max<int64_t>(0, std::min<int64_t>(sh, s->height - int64_t{sr.Y1}) - inY);
    } else if (drawpieces::WithoutPixels(sourceDC)) {
      inW = inH = 0;
    }
  }
  ScopedDC source;
  win::HDC pieces = sourceDC;
  if (copying || !piecesInside) {
    source.reset(copying ? Create24BitDC(int(inW), int(inH)) : Create32BitDC(int(sw), int(sh)));
    if (!source) return;
    if (copying)
      drawpieces::Copy(source.get(), 0, 0, inW, inH, sourceDC, sr.X1 + inX, sr.Y1 + inY, inW, inH);
    else if (!drawpieces::Blend(source.get(), 0, 0, int(sw), int(sh), sourceDC, sr.X1, sr.Y1,
                                int(sw), int(sh), 255))
      return;
    pieces = source.get();
  } else {
    inX = -int64_t{sr.X1};
    inY = -int64_t{sr.Y1};
  }
  NineSlice n{pieces,  int(inX), int(inY),   int(sw),   int(sh),    int(dw),
              int(dh), m,        centerMode, tileEdges, drawCenter, drawCorners};
  Margins c;
  bool fitted = cutMargins(m.left, m.right, n.dw, c.left, c.right);
  fitted = cutMargins(m.top, m.bottom, n.dh, c.top, c.bottom) && fitted;
  const bool inside = c.left >= 0 && c.top >= 0 && c.right >= 0 && c.bottom >= 0;
  if (!copying && inside) {
    paintPieces(Target{destDC, dr.left, dr.top, Target::Put::Blend, alpha}, n, c, fitted);
    return;
  }
  // The working surface covers the visible part; pieces are placed relative to the
  // whole target's corner, (dx, dy) up and left of it.
  ScopedDC work(copying ? Create24BitDC(v.w, v.h) : Create32BitDC(v.w, v.h));
  if (!work) return;
  Target t{work.get(), int(-v.dx), int(-v.dy), copying ? Target::Put::Copy : Target::Put::Blend,
           copying ? 255 : alpha};
  paintPieces(t, n, c, fitted);
  if (copying)
    drawpieces::Copy(destDC, v.x, v.y, v.w, v.h, work.get(), 0, 0, v.w, v.h);
  else
    drawpieces::Blend(destDC, v.x, v.y, v.w, v.h, work.get(), 0, 0, v.w, v.h, 255);
}

// The tiled operations: `alpha` < 0 copies.
void tiled(win::HDC sourceDC, win::HDC destDC, const SkinRect& sr, const win::RECT& dr, int alpha,
           Tiling tiling) {
  const int64_t sw = RectWidth(sr), sh = RectHeight(sr);
  const int64_t dw = RectWidth(dr), dh = RectHeight(dr);
  if (!SurfaceSizeAllowed(sw, sh) || !SurfaceSizeAllowed(dw, dh)) return;
  Target t{destDC, dr.left, dr.top, alpha < 0 ? Target::Put::Copy : Target::Put::Blend,
           alpha < 0 ? 255 : alpha};
  drawpieces::Tile(t, sourceDC, sr.X1, sr.Y1, int(sw), int(sh), 0, 0, int(dw), int(dh), tiling);
}

constexpr int kCopy = -1;

}  // namespace

void DrawWithPaintingMargins(win::HDC SourceDC, win::HDC DestDC, const SkinRect& SourceRect,
                             const win::RECT& DestRect, int MarginLeft, int MarginTop,
                             int MarginRight, int MarginBottom, int CenterMode, bool TileEdges,
                             int Alpha, bool DrawCenter, bool DrawCorners) {
  nineSlice(SourceDC, DestDC, SourceRect, DestRect,
            {MarginLeft, MarginTop, MarginRight, MarginBottom}, CenterMode, TileEdges,
            std::clamp(Alpha, 0, 255), DrawCenter, DrawCorners);
}

void DrawWithPaintingMargins24(win::HDC SourceDC, win::HDC DestDC, const SkinRect& SourceRect,
                               const win::RECT& DestRect, int MarginLeft, int MarginTop,
                               int MarginRight, int MarginBottom, int CenterMode, bool TileEdges) {
  nineSlice(SourceDC, DestDC, SourceRect, DestRect,
            {MarginLeft, MarginTop, MarginRight, MarginBottom}, CenterMode, TileEdges, kCopy, true,
            true);
}

void DrawTiled(win::HDC SourceDC, win::HDC DestDC, const SkinRect& SourceRect,
               const win::RECT& DestRect, int Alpha) {
  tiled(SourceDC, DestDC, SourceRect, DestRect, std::clamp(Alpha, 0, 255), Tiling::Both);
}

void DrawTiledVertically(win::HDC SourceDC, win::HDC DestDC, const SkinRect& SourceRect,
                         const win::RECT& DestRect, int Alpha) {
  tiled(SourceDC, DestDC, SourceRect, DestRect, std::clamp(Alpha, 0, 255), Tiling::Vertical);
}

void DrawTiledHorizontally(win::HDC SourceDC, win::HDC DestDC, const SkinRect& SourceRect,
                           const win::RECT& DestRect, int Alpha) {
  tiled(SourceDC, DestDC, SourceRect, DestRect, std::clamp(Alpha, 0, 255), Tiling::Horizontal);
}

void DrawTiled24(win::HDC SourceDC, win::HDC DestDC, const SkinRect& SourceRect,
                 const win::RECT& DestRect) {
  tiled(SourceDC, DestDC, SourceRect, DestRect, kCopy, Tiling::Both);
}

void DrawTiledVertically24(win::HDC SourceDC, win::HDC DestDC, const SkinRect& SourceRect,
                           const win::RECT& DestRect) {
  tiled(SourceDC, DestDC, SourceRect, DestRect, kCopy, Tiling::Vertical);
}

void DrawTiledHorizontally24(win::HDC SourceDC, win::HDC DestDC, const SkinRect& SourceRect,
                             const win::RECT& DestRect) {
  tiled(SourceDC, DestDC, SourceRect, DestRect, kCopy, Tiling::Horizontal);
}

void DrawAlignedGlyph(win::HDC SourceDC, win::HDC DestDC, const SkinRect& SourceRect,
                      const win::RECT& DestRect, int Alignment, int Alpha) {
  const int64_t sw = RectWidth(SourceRect), sh = RectHeight(SourceRect);
  const int64_t dw = RectWidth(DestRect), dh = RectHeight(DestRect);
  if (SourceDC == 0 || !SurfaceSizeAllowed(sw, sh) || !SurfaceSizeAllowed(dw, dh)) return;
  if (!drawpieces::SourceInside(SourceDC, SourceRect.X1, SourceRect.Y1, sw, sh)) return;
  const int64_t ex = dw - sw, ey = dh - sh;
  const int64_t hx = pixelmath::HalfRoundedEven(ex), hy = pixelmath::HalfRoundedEven(ey);
  // The glyph's top-left corner for alignments 0..8.
  const int64_t places[9][2] = {{0, 0},   {hx, 0}, {ex, 0}, {ex, hy}, {ex, ey},
                                {hx, ey}, {0, ey}, {0, hy}, {hx, hy}};
  if (Alignment < 0 || Alignment > 8) return;
  // The glyph goes onto a working surface of the target's visible part, then onto the
  // target with the constant alpha.
  drawpieces::Visible v;
  if (!drawpieces::VisiblePart(DestDC, DestRect.left, DestRect.top, dw, dh, v)) return;
  ScopedDC work(Create32BitDC(v.w, v.h));
  if (!work) return;
  if (!drawpieces::Blend(work.get(), places[Alignment][0] - v.dx, places[Alignment][1] - v.dy, sw,
                         sh, SourceDC, SourceRect.X1, SourceRect.Y1, sw, sh, 255))
    return;
  drawpieces::Blend(DestDC, v.x, v.y, v.w, v.h, work.get(), 0, 0, v.w, v.h,
                    std::clamp(Alpha, 0, 255));
}

void ParseGlyphPlacement(std::vector<std::string>& Result, std::string_view GlyphValue) {
  // Field counts of the two forms of a glyph value and where their insets begin.
  constexpr size_t kFileFields = 7, kFileFirst = 1;
  constexpr size_t kRectFields = 10, kRectFirst = 4;
  constexpr size_t kPlacementFields = 5;
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    size_t end = GlyphValue.find(';', start);
    fields.push_back(GlyphValue.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  Result.assign(1, std::string());
  size_t first;
  if (fields.size() == kFileFields)
    first = kFileFirst;
  else if (fields.size() == kRectFields)
    first = kRectFirst;
  else
    return;
  Result.clear();
  for (size_t i = 0; i < kPlacementFields; ++i)
    Result.push_back(std::to_string(mSkinModule::StringToLong(fields[first + i])));
}

}  // namespace mBuildCopy24to32
