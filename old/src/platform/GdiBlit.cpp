// Pixel transfers and fills: BitBlt, StretchBlt, AlphaBlend, TransparentBlt,
// GradientFill, FillRect, DrawFocusRect, single pixels, DIB bits and PrintWindow.
//
// Every transfer works a row at a time: the source row is fetched as 32-bit pixels
// (24-bit sources count as opaque), sampled by nearest pixel or averaged (HALFTONE),
// and combined into the target row. Targets are cut to their surface; a target pixel
// whose source pixel lies outside the source surface is left as it is, except for
// AlphaBlend, which refuses a source rectangle that leaves its surface.
#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "platform/GdiInternal.h"
#include "platform/PixelMath.h"
#include "platform/SysColor.h"
#include "platform/WindowSurfaces.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace win {

namespace gdi {
namespace {

inline uint32_t pack(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
  return b | (g << 8) | (r << 16) | (a << 24);
}

}  // namespace

void BlendRow(const uint32_t* src, uint32_t* dst, int n, uint32_t k, bool srcAlpha) {
  const uint32_t forceOpaque = srcAlpha ? 0 : 0xFF000000u;
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi16(0x80);
  const __m128i by257 = _mm_set1_epi16(0x0101);
  const __m128i kk = _mm_set1_epi16(static_cast<short>(k));
  const __m128i full = _mm_set1_epi16(0xFF);
  const __m128i force = _mm_set1_epi32(static_cast<int>(forceOpaque));
  // (x + 128) * 257 >> 16 is the rounded x / 255 of div255, on 16-bit lanes.
  auto mulDiv = [&](__m128i x, __m128i m) {
    return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(x, m), half), by257);
  };
  auto alphas = [](__m128i x) {
    x = _mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_shufflehi_epi16(x, _MM_SHUFFLE(3, 3, 3, 3));
  };
  for (; i + 4 <= n; i += 4) {
    __m128i s = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), force);
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    if (k != 255) {
      slo = mulDiv(slo, kk);
      shi = mulDiv(shi, kk);
    }
    __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
    dlo = mulDiv(dlo, _mm_sub_epi16(full, alphas(slo)));
    dhi = mulDiv(dhi, _mm_sub_epi16(full, alphas(shi)));
    __m128i out = _mm_adds_epu8(_mm_packus_epi16(slo, shi), _mm_packus_epi16(dlo, dhi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
#endif
  for (; i < n; ++i) {
    uint32_t s = src[i] | forceOpaque;
    uint32_t d = dst[i];
    uint32_t c[4], a;
    for (int ch = 0; ch < 4; ++ch) {
      uint32_t v = (s >> (8 * ch)) & 0xFF;
      c[ch] = k == 255 ? v : Div255(v * k);
    }
    a = c[3];
    uint32_t out = 0;
    for (int ch = 0; ch < 4; ++ch) {
      uint32_t v = c[ch] + Div255(((d >> (8 * ch)) & 0xFF) * (255 - a));
      out |= std::min<uint32_t>(v, 255) << (8 * ch);
    }
    dst[i] = out;
  }
}

namespace {

// Reads visual row y, columns xs[0..n), as 32-bit pixels.
void fetchRow(const Surface& s, int y, const int* xs, int n, uint32_t* out) {
  const uint8_t* row = s.row(y);
  if (s.bitsPerPixel == 32) {
    for (int i = 0; i < n; ++i) std::memcpy(&out[i], row + size_t(xs[i]) * 4, 4);
  } else {
    for (int i = 0; i < n; ++i) {
      const uint8_t* p = row + size_t(xs[i]) * 3;
      out[i] = pack(p[0], p[1], p[2], 255);
    }
  }
}

// Reads n pixels of visual row y from column x.
void readSpan(const Surface& s, int x, int y, int n, uint32_t* out) {
  const uint8_t* p = s.row(y);
  if (s.bitsPerPixel == 32) {
    std::memcpy(out, p + size_t(x) * 4, size_t(n) * 4);
  } else {
    p += size_t(x) * 3;
    for (int i = 0; i < n; ++i, p += 3) out[i] = pack(p[0], p[1], p[2], 255);
  }
}

void writeSpan(Surface& s, int x, int y, int n, const uint32_t* in) {
  uint8_t* p = s.row(y);
  if (s.bitsPerPixel == 32) {
    std::memcpy(p + size_t(x) * 4, in, size_t(n) * 4);
  } else {
    p += size_t(x) * 3;
    for (int i = 0; i < n; ++i, p += 3) {
      p[0] = uint8_t(in[i]);
      p[1] = uint8_t(in[i] >> 8);
      p[2] = uint8_t(in[i] >> 16);
    }
  }
}

// A target rectangle cut to its surface, with the matching source sampling. The source
// column of target column i (0 = the rectangle's left edge) is the source pixel whose
// span holds the centre of the target pixel; mirrored when one width is negative.
struct Mapping {
  int dx0 = 0, dy0 = 0, w = 0, h = 0;  // visible target area, in surface pixels
  std::vector<int> cols, rows;         // source column / row per visible target pixel
  std::vector<int> colEnd, rowEnd;     // HALFTONE: one past the last source pixel
};

int64_t ceilDiv(int64_t n, int64_t d) {
  return n >= 0 ? (n + d - 1) / d : -((-n) / d);
}

// Builds the mapping; false when nothing is visible. Source coordinates are absolute
// surface pixels; entries of -1 mark source pixels outside the source surface. Positions
// and sizes come from callers unchecked, so the arithmetic is 64-bit.
bool buildMapping(const Surface& dst, int64_t x, int64_t y, int64_t cx, int64_t cy, int srcW,
                  int srcH, int64_t sx, int64_t sy, int64_t scx, int64_t scy, bool average,
                  Mapping& m) {
  if (cx == 0 || cy == 0 || scx == 0 || scy == 0) return false;
  bool mirrorX = (cx < 0) != (scx < 0), mirrorY = (cy < 0) != (scy < 0);
  if (cx < 0) x += cx, cx = -cx;
  if (cy < 0) y += cy, cy = -cy;
  if (scx < 0) sx += scx, scx = -scx;
  if (scy < 0) sy += scy, scy = -scy;
  int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
  int64_t x1 = std::min<int64_t>(x + cx, dst.width), y1 = std::min<int64_t>(y + cy, dst.height);
  if (x0 >= x1 || y0 >= y1) return false;
  m.dx0 = static_cast<int>(x0);
  m.dy0 = static_cast<int>(y0);
  m.w = static_cast<int>(x1 - x0);
  m.h = static_cast<int>(y1 - y0);
  auto axis = [&](int64_t start, int len, int64_t dlen, int64_t s0, int64_t slen, int limit,
                  bool mirror, std::vector<int>& first, std::vector<int>& end) {
    first.resize(len);
    end.resize(len);
    for (int i = 0; i < len; ++i) {
      int64_t t = start + i;  // index within the target rectangle
      // Nearest: the source pixel under the target pixel's centre. Averaging: the source
      // pixels whose centres lie inside the target pixel's footprint [t, t + 1) * s / d.
      int64_t a = (2 * t + 1) * slen / (2 * dlen), b = a + 1;
      if (average) {
        int64_t lo = ceilDiv(2 * t * slen - dlen, 2 * dlen);
        int64_t hi = ceilDiv(2 * (t + 1) * slen - dlen, 2 * dlen);
        if (lo < hi) a = lo, b = hi;
      }
      if (mirror) std::tie(a, b) = std::pair(slen - b, slen - a);
      a += s0;
      b += s0;
      // Cut averaging spans to the source; a nearest pixel outside it is marked.
      if (average) {
        a = std::max<int64_t>(a, 0);
        b = std::min<int64_t>(b, limit);
        if (a >= b) a = -1;
      } else if (a < 0 || a >= limit) {
        a = -1;
      }
      first[i] = static_cast<int>(a);
      end[i] = static_cast<int>(std::max<int64_t>(b, -1));
    }
  };
  axis(x0 - x, m.w, cx, sx, scx, srcW, mirrorX, m.cols, m.colEnd);
  axis(y0 - y, m.h, cy, sy, scy, srcH, mirrorY, m.rows, m.rowEnd);
  return true;
}

// The raster operations on one 32-bit pixel.
inline uint32_t applyRop(DWORD rop, uint32_t s, uint32_t d) {
  constexpr uint32_t kColor = 0x00FFFFFF, kOpaque = 0xFF000000;
  switch (rop) {
    case SRCCOPY:
      return s;
    case SRCPAINT:
      return ((s | d) & kColor) | kOpaque;
    case SRCAND:
      return ((s & d) & kColor) | kOpaque;
    case SRCINVERT:
      return ((s ^ d) & kColor) | kOpaque;
    case NOTSRCCOPY:
      return (~s & kColor) | kOpaque;
    case DSTINVERT:
      return (~d & kColor) | (d & kOpaque);
    case BLACKNESS:
      return kOpaque;
    case WHITENESS:
      return 0xFFFFFFFF;
    default:
      return d;
  }
}

bool knownRop(DWORD rop) {
  switch (rop) {
    case SRCCOPY:
    case SRCPAINT:
    case SRCAND:
    case SRCINVERT:
    case NOTSRCCOPY:
    case DSTINVERT:
    case BLACKNESS:
    case WHITENESS:
      return true;
    default:
      return false;
  }
}

bool ropUsesSource(DWORD rop) {
  return rop != DSTINVERT && rop != BLACKNESS && rop != WHITENESS;
}

// Average of the source block [c0, c1) x [r0, r1), premultiplied channels averaged alike.
uint32_t averageBlock(const Surface& s, int c0, int c1, int r0, int r1) {
  uint32_t sum[4] = {0, 0, 0, 0};
  std::vector<uint32_t> buf(size_t(c1 - c0));
  for (int r = r0; r < r1; ++r) {
    readSpan(s, c0, r, c1 - c0, buf.data());
    for (uint32_t p : buf)
      for (int ch = 0; ch < 4; ++ch) sum[ch] += (p >> (8 * ch)) & 0xFF;
  }
  uint32_t n = uint32_t(c1 - c0) * uint32_t(r1 - r0);
  return pack((sum[0] + n / 2) / n, (sum[1] + n / 2) / n, (sum[2] + n / 2) / n,
              (sum[3] + n / 2) / n);
}

enum class Combine { Rop, Blend, SkipColor };

struct TransferParams {
  Combine combine = Combine::Rop;
  DWORD rop = SRCCOPY;
  uint32_t k = 255;        // Blend: constant alpha
  bool srcAlpha = false;   // Blend: the source carries alpha
  uint32_t skipColor = 0;  // SkipColor: 0x00RRGGBB as stored (B, G, R bytes)
  bool average = false;    // HALFTONE sampling
};

// Transfers src (absolute coordinates) into dst; src may be null for source-less rops.
void transfer(Surface& dst, int64_t x, int64_t y, int64_t cx, int64_t cy, const Surface* src,
              int64_t sx, int64_t sy, int64_t scx, int64_t scy, const TransferParams& p) {
  if (dst.empty()) return;
  if (!src) {
    // Fill-like operations: the source counts as the same size as the target.
    scx = cx;
    scy = cy;
    sx = x;
    sy = y;
  }
  int srcW = src ? src->width : dst.width, srcH = src ? src->height : dst.height;
  Mapping m;
  if (!buildMapping(dst, x, y, cx, cy, srcW, srcH, sx, sy, scx, scy, p.average && src, m)) return;
  // Copying within one surface reads from a snapshot so that overlaps come out right.
  Surface snapshot;
  if (src == &dst) {
    snapshot = dst;
    src = &snapshot;
  }
  std::vector<uint32_t> s(m.w), d(m.w);
  std::vector<int> xs(m.w);
  bool allCols = true;
  for (int i = 0; i < m.w; ++i) {
    xs[i] = m.cols[i] < 0 ? 0 : m.cols[i];
    allCols = allCols && m.cols[i] >= 0;
  }
  // Same-size 32-bit to 32-bit copies and blends work on the rows in place.
  bool contiguous =
      allCols && src && src->bitsPerPixel == 32 && dst.bitsPerPixel == 32 && !p.average &&
      m.cols[m.w - 1] - m.cols[0] == m.w - 1 &&
      (p.combine == Combine::Blend || (p.combine == Combine::Rop && p.rop == SRCCOPY));
  for (int j = 0; j < m.h; ++j) {
    int sr = m.rows[j];
    if (src && sr < 0) continue;
    int dy = m.dy0 + j;
    if (contiguous) {
      const auto* from = reinterpret_cast<const uint32_t*>(src->row(sr)) + m.cols[0];
      auto* to = reinterpret_cast<uint32_t*>(dst.row(dy)) + m.dx0;
      if (p.combine == Combine::Blend)
        BlendRow(from, to, m.w, p.k, p.srcAlpha);
      else
        std::memcpy(to, from, size_t(m.w) * 4);
      continue;
    }
    readSpan(dst, m.dx0, dy, m.w, d.data());
    if (src) {
      if (p.average) {
        for (int i = 0; i < m.w; ++i)
          if (m.cols[i] >= 0) s[i] = averageBlock(*src, m.cols[i], m.colEnd[i], sr, m.rowEnd[j]);
      } else {
        fetchRow(*src, sr, xs.data(), m.w, s.data());
      }
    }
    switch (p.combine) {
      case Combine::Rop:
        for (int i = 0; i < m.w; ++i)
          if (!src || m.cols[i] >= 0) d[i] = applyRop(p.rop, src ? s[i] : 0, d[i]);
        break;
      case Combine::Blend:
        if (allCols) {
          BlendRow(s.data(), d.data(), m.w, p.k, p.srcAlpha);
        } else {
          for (int i = 0; i < m.w; ++i)
            if (m.cols[i] >= 0) BlendRow(&s[i], &d[i], 1, p.k, p.srcAlpha);
        }
        break;
      case Combine::SkipColor:
        for (int i = 0; i < m.w; ++i)
          if (m.cols[i] >= 0 && (s[i] & 0xFFFFFF) != p.skipColor) d[i] = s[i];
        break;
    }
    writeSpan(dst, m.dx0, dy, m.w, d.data());
  }
}

// Reads the source DC and resolves the target DC, then runs the transfer.
BOOL transferDC(HDC hdcDst, int x, int y, int cx, int cy, HDC hdcSrc, int sx, int sy, int scx,
                int scy, TransferParams p, bool needSource) {
  Canvas dst;
  if (!CanvasForWrite(hdcDst, dst)) return FALSE;
  DeviceContext* dc = GetDeviceContext(hdcDst);
  p.average = p.average || dc->stretchMode == HALFTONE;
  if (!needSource) {
    transfer(*dst.surface, int64_t{x} + dst.originX, int64_t{y} + dst.originY, cx, cy, nullptr, 0,
             0, 0, 0, p);
    FinishWrite(dst);
    return TRUE;
  }
  Canvas src;
  // Only the source rectangle is read, so a screen read composes only that part.
  const RECT area{std::min(sx, sx + scx), std::min(sy, sy + scy), std::max(sx, sx + scx),
                  std::max(sy, sy + scy)};
  if (!CanvasForRead(hdcSrc, src, &area)) return FALSE;
  transfer(*dst.surface, int64_t{x} + dst.originX, int64_t{y} + dst.originY, cx, cy, src.surface,
           int64_t{sx} + src.originX, int64_t{sy} + src.originY, scx, scy, p);
  FinishWrite(dst);
  return TRUE;
}

// Resolves a brush to a colour; false for the null brush and unknown handles.
bool brushColor(HBRUSH brush, COLORREF& color) {
  // Window classes give a system colour as its index + 1 in place of a brush.
  if (brush >= 1 && brush <= static_cast<HBRUSH>(kSystemColorCount)) {
    color = GetSysColor(static_cast<int>(brush) - 1);
    return true;
  }
  BrushObject* b = GetBrush(brush);
  if (!b || b->null) return false;
  color = b->color;
  return true;
}

// Opaque fill of an absolute rectangle, cut to the surface.
void fillSurface(Surface& s, int left, int top, int right, int bottom, COLORREF color) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, s.width);
  bottom = std::min(bottom, s.height);
  if (left >= right || top >= bottom) return;
  std::vector<uint32_t> row(size_t(right - left),
                            pack(GetBValue(color), GetGValue(color), GetRValue(color), 255));
  for (int y = top; y < bottom; ++y) writeSpan(s, left, y, right - left, row.data());
}

}  // namespace

void FillSolid(Surface& s, const RECT& rc, COLORREF color) {
  fillSurface(s, rc.left, rc.top, rc.right, rc.bottom, color);
}

bool CopySurface(HDC hdcDst, int x, int y, int cx, int cy, const Surface& src, int sx, int sy,
                 int scx, int scy, bool skipTransparent) {
  Canvas dst;
  if (!CanvasForWrite(hdcDst, dst)) return false;
  TransferParams p;
  p.average = GetDeviceContext(hdcDst)->stretchMode == HALFTONE;
  if (skipTransparent) {
    // Pictures with a transparent colour index draw only their opaque pixels.
    p.combine = Combine::Blend;
    p.srcAlpha = true;
  }
  transfer(*dst.surface, int64_t{x} + dst.originX, int64_t{y} + dst.originY, cx, cy, &src, sx, sy,
           scx, scy, p);
  FinishWrite(dst);
  return true;
}

}  // namespace gdi

using namespace gdi;

BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop) {
  return StretchBlt(dst, x, y, cx, cy, src, x1, y1, cx, cy, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, int cx1, int cy1,
                DWORD rop) {
  rop &= ~(CAPTUREBLT | NOMIRRORBITMAP);  // every screen read includes layered windows
  if (!knownRop(rop)) return FALSE;
  TransferParams p;
  p.rop = rop;
  return transferDC(dst, x, y, cx, cy, src, x1, y1, cx1, cy1, p, ropUsesSource(rop));
}

BOOL AlphaBlend(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, int cx1, int cy1,
                BLENDFUNCTION blend) {
  if (blend.BlendOp != AC_SRC_OVER || blend.BlendFlags != 0) return FALSE;
  if (blend.AlphaFormat & ~AC_SRC_ALPHA) return FALSE;
  if (cx <= 0 || cy <= 0 || cx1 <= 0 || cy1 <= 0) return FALSE;
  Canvas source;
  const RECT area{x1, y1, x1 + cx1, y1 + cy1};
  if (!CanvasForRead(src, source, &area)) return FALSE;
  const Surface& s = *source.surface;
  int64_t sx = int64_t{x1} + source.originX, sy = int64_t{y1} + source.originY;
  if (sx < 0 || sy < 0 || sx + cx1 > s.width || sy + cy1 > s.height) return FALSE;
  Canvas target;
  if (!CanvasForWrite(dst, target)) return FALSE;
  TransferParams p;
  p.combine = Combine::Blend;
  p.k = blend.SourceConstantAlpha;
  p.srcAlpha = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
  transfer(*target.surface, int64_t{x} + target.originX, int64_t{y} + target.originY, cx, cy, &s,
           sx, sy, cx1, cy1, p);
  FinishWrite(target);
  return TRUE;
}

BOOL TransparentBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, int cx1,
                    int cy1, UINT transparent) {
  if (cx <= 0 || cy <= 0 || cx1 <= 0 || cy1 <= 0) return FALSE;
  TransferParams p;
  p.combine = Combine::SkipColor;
  // COLORREF is R, G, B from the low byte; pixels are B, G, R from the low byte.
  p.skipColor = pack(GetBValue(transparent), GetGValue(transparent), GetRValue(transparent), 0);
  return transferDC(dst, x, y, cx, cy, src, x1, y1, cx1, cy1, p, true);
}

BOOL GradientFill(HDC hdc, const TRIVERTEX* v, ULONG nVertices, const void* mesh, ULONG nMesh,
                  ULONG mode) {
  if (!v || !mesh || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)) return FALSE;
  Canvas c;
  if (!CanvasForWrite(hdc, c)) return FALSE;
  Surface& s = *c.surface;
  const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
  for (ULONG m = 0; m < nMesh; ++m) {
    if (rects[m].UpperLeft >= nVertices || rects[m].LowerRight >= nVertices) return FALSE;
    TRIVERTEX a = v[rects[m].UpperLeft], b = v[rects[m].LowerRight];
    bool horizontal = mode == GRADIENT_FILL_RECT_H;
    // The colour runs from the corner with the smaller coordinate along the gradient.
    if ((horizontal ? a.x > b.x : a.y > b.y)) std::swap(a, b);
    int left = std::min(a.x, b.x) + c.originX, right = std::max(a.x, b.x) + c.originX;
    int top = std::min(a.y, b.y) + c.originY, bottom = std::max(a.y, b.y) + c.originY;
    int len = horizontal ? right - left : bottom - top;
    if (len <= 0 || (horizontal ? bottom <= top : right <= left)) continue;
    auto at = [&](uint16_t c0, uint16_t c1, int i) {
      return uint32_t((int64_t{c0} + (int64_t{c1} - c0) * i / len) >> 8);
    };
    int cl = std::max(left, 0), cr = std::min(right, s.width);
    int ct = std::max(top, 0), cb = std::min(bottom, s.height);
    if (cl >= cr || ct >= cb) continue;
    std::vector<uint32_t> row(size_t(cr - cl));
    for (int y = ct; y < cb; ++y) {
      for (int x = cl; x < cr; ++x) {
        int i = horizontal ? x - left : y - top;
        row[size_t(x - cl)] = pack(at(a.Blue, b.Blue, i), at(a.Green, b.Green, i),
                                   at(a.Red, b.Red, i), at(a.Alpha, b.Alpha, i));
      }
      writeSpan(s, cl, y, cr - cl, row.data());
    }
  }
  FinishWrite(c);
  return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  COLORREF color;
  if (!rect || !brushColor(brush, color)) return 0;
  Canvas c;
  if (!CanvasForWrite(hdc, c)) return 0;
  fillSurface(*c.surface, rect->left + c.originX, rect->top + c.originY, rect->right + c.originX,
              rect->bottom + c.originY, color);
  FinishWrite(c);
  return 1;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  Canvas c;
  if (!CanvasForWrite(hdc, c)) return FALSE;
  Surface& s = *c.surface;
  const RECT& r = *rect;
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  // The dots follow a checkerboard fixed to the DC's origin, so adjacent frames line up.
  auto invert = [&](int64_t x, int64_t y) {
    if (((x + y) & 1) != 0) return;
    int64_t ax = x + c.originX, ay = y + c.originY;
    if (ax < 0 || ay < 0 || ax >= s.width || ay >= s.height) return;
    uint8_t* p = s.row(int(ay)) + size_t(ax) * (s.bitsPerPixel / 8);
    p[0] = uint8_t(~p[0]);
    p[1] = uint8_t(~p[1]);
    p[2] = uint8_t(~p[2]);
  };
  // Only the part over the surface is walked, however large the rectangle.
  const int64_t xFrom = std::max<int64_t>(r.left, -c.originX - 1);
  const int64_t xTo = std::min<int64_t>(r.right, int64_t{s.width} - c.originX + 1);
  const int64_t yFrom = std::max<int64_t>(r.top + 1, -c.originY - 1);
  const int64_t yTo = std::min<int64_t>(r.bottom - 1, int64_t{s.height} - c.originY + 1);
  for (int64_t x = xFrom; x < xTo; ++x) {
    invert(x, r.top);
    if (r.bottom - 1 != r.top) invert(x, int64_t{r.bottom} - 1);
  }
  for (int64_t y = yFrom; y < yTo; ++y) {
    invert(r.left, y);
    if (r.right - 1 != r.left) invert(int64_t{r.right} - 1, y);
  }
  FinishWrite(c);
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  Canvas c;
  if (!CanvasForWrite(hdc, c)) return CLR_INVALID;
  int64_t ax = int64_t{x} + c.originX, ay = int64_t{y} + c.originY;
  Surface& s = *c.surface;
  if (ax < 0 || ay < 0 || ax >= s.width || ay >= s.height) return CLR_INVALID;
  uint32_t p = pack(GetBValue(color), GetGValue(color), GetRValue(color), 255);
  writeSpan(s, int(ax), int(ay), 1, &p);
  FinishWrite(c);
  return color & 0xFFFFFF;
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) {
  return SetPixel(hdc, x, y, color) != CLR_INVALID;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  Canvas c;
  if (!CanvasForRead(hdc, c)) return CLR_INVALID;
  int64_t ax = int64_t{x} + c.originX, ay = int64_t{y} + c.originY;
  const Surface& s = *c.surface;
  if (ax < 0 || ay < 0 || ax >= s.width || ay >= s.height) return CLR_INVALID;
  uint32_t p;
  readSpan(s, int(ax), int(ay), 1, &p);
  return RGB(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
}

namespace {

// The layout a BITMAPINFO describes for DIB bits: 24 or 32 bits, orientation, stride.
struct DibLayout {
  int width = 0, height = 0, bpp = 0;
  bool topDown = false;
  size_t stride = 0;
};

bool dibLayout(const BITMAPINFO* info, DibLayout& out) {
  if (!info) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount != 24 && h.biBitCount != 32) return false;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && h.biBitCount == 32))
    return false;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
  if (h.biWidth > kMaxSurfaceSide || std::abs(h.biHeight) > kMaxSurfaceSide) return false;
  out.width = h.biWidth;
  out.height = std::abs(h.biHeight);
  out.bpp = h.biBitCount;
  out.topDown = h.biHeight < 0;
  out.stride = Surface::strideFor(out.width, out.bpp);
  return true;
}

// Copies `lines` DIB rows between a surface and a DIB buffer. DIB row i (counted from
// the bottom for bottom-up DIBs, from the top for top-down ones) is visual row
// height - 1 - i or i of the surface.
void copyRows(Surface& s, const DibLayout& l, UINT start, UINT lines, uint8_t* dib, bool toDib) {
  int width = std::min(l.width, s.width);
  std::vector<uint32_t> px(static_cast<size_t>(width));
  for (UINT i = 0; i < lines; ++i) {
    int dibRow = static_cast<int>(start + i);
    int y = l.topDown ? dibRow : s.height - 1 - dibRow;
    if (y < 0 || y >= s.height) continue;
    uint8_t* row = dib + l.stride * i;
    if (toDib) {
      readSpan(s, 0, y, width, px.data());
      for (int x = 0; x < width; ++x) {
        uint8_t* p = row + size_t(x) * (l.bpp / 8);
        p[0] = uint8_t(px[x]);
        p[1] = uint8_t(px[x] >> 8);
        p[2] = uint8_t(px[x] >> 16);
        if (l.bpp == 32) p[3] = uint8_t(px[x] >> 24);
      }
    } else {
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = row + size_t(x) * (l.bpp / 8);
        px[x] = pack(p[0], p[1], p[2], l.bpp == 32 ? p[3] : 255);
      }
      writeSpan(s, 0, y, width, px.data());
    }
  }
}

}  // namespace

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT) {
  BitmapObject* bm = GetBitmap(bitmap);
  if (!bm || !info) return 0;
  Surface& s = bm->surface;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (!bits) {
    // Describes the bitmap: its size, depth and image size.
    h.biWidth = s.width;
    h.biHeight = s.topDown ? -s.height : s.height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(s.bitsPerPixel);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(s.stride() * size_t(s.height));
    return s.height;
  }
  DibLayout l;
  if (!dibLayout(info, l) || start >= UINT(s.height)) return 0;
  lines = std::min<UINT>(lines, UINT(s.height) - start);
  copyRows(s, l, start, lines, static_cast<uint8_t*>(bits), true);
  return static_cast<int>(lines);
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT) {
  BitmapObject* bm = GetBitmap(bitmap);
  DibLayout l;
  if (!bm || !bits || !dibLayout(info, l)) return 0;
  Surface& s = bm->surface;
  if (start >= UINT(s.height)) return 0;
  lines = std::min<UINT>(lines, UINT(s.height) - start);
  copyRows(s, l, start, lines, const_cast<uint8_t*>(static_cast<const uint8_t*>(bits)), false);
  return static_cast<int>(lines);
}

int StretchDIBits(HDC hdc, int x, int y, int cx, int cy, int x1, int y1, int cx1, int cy1,
                  const void* bits, const BITMAPINFO* info, UINT, DWORD rop) {
  DibLayout l;
  if (!bits || !dibLayout(info, l)) return 0;
  rop &= ~(CAPTUREBLT | NOMIRRORBITMAP);
  if (rop != SRCCOPY) return 0;
  Surface src;
  if (!src.create(l.width, l.height, l.bpp, l.topDown)) return 0;
  std::memcpy(src.bits.data(), bits, src.bits.size());
  // The source rectangle of a bottom-up DIB is measured from its bottom-left corner.
  int top = l.topDown ? y1 : l.height - y1 - cy1;
  if (!CopySurface(hdc, x, y, cx, cy, src, x1, top, cx1, cy1, false)) return 0;
  return std::abs(cy1);
}

BOOL PrintWindow(HWND hwnd, HDC hdc, UINT) {
  WindowSurfaceProvider* p = GetWindowSurfaceProvider();
  if (!p) return FALSE;
  Surface picture;
  if (!p->printWindow(hwnd, picture) || picture.empty()) return FALSE;
  return CopySurface(hdc, 0, 0, picture.width, picture.height, picture, 0, 0, picture.width,
                     picture.height, false);
}

}  // namespace win
