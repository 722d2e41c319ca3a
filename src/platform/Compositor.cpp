// The compositor: window backing surfaces, layered pictures and the virtual screen.
//
// Pixels are 32-bit B, G, R, A with premultiplied alpha. Source-over of a premultiplied
// source s (alpha sa) onto d is d' = s + d * (255 - sa) / 255 per channel, the division
// rounded to nearest: for 0 <= x <= 255 * 255, round(x / 255) = (t + (t >> 8)) >> 8 with
// t = x + 128. A constant alpha ca first scales the source the same way: s' = s * ca / 255.
#include "platform/Compositor.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ORVEL_HAVE_AVX2_PATH 1
#endif

#include "platform/DesktopChanges.h"
#include "platform/Metrics.h"
#include "platform/WindowQueue.h"
#include "platform/WindowState.h"

namespace win {

using namespace detail;

namespace {

// Colour of the taskbar strip.
constexpr uint32_t kTaskbarColor = 0xFF1E2630;

// The presenter's desktop under the windows; kept outside the window manager's state,
// which a reset forgets, since it belongs to the presenter.
DesktopBackdrop g_backdrop = nullptr;
void* g_backdropContext = nullptr;

inline uint32_t div255(uint32_t x) {
  uint32_t t = x + 128;
  return (t + (t >> 8)) >> 8;
}

inline uint32_t colorToPixel(COLORREF c) {
  return 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) |
         GetBValue(c);
}

void fillRect(Surface& s, RECT r, uint32_t argb) {
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, s.width);
  r.bottom = std::min<LONG>(r.bottom, s.height);
  for (int y = r.top; y < r.bottom; ++y) {
    uint32_t* p = reinterpret_cast<uint32_t*>(s.row(y));
    std::fill(p + r.left, p + r.right, argb);
  }
}

bool ensureSize(Surface& s, int w, int h) {
  if (s.width == w && s.height == h && s.bitsPerPixel == 32 && !s.bits.empty()) return true;
  if (w <= 0 || h <= 0) {
    s = Surface();
    return false;
  }
  return s.create(w, h, 32, true);
}

enum class Mode { Copy, Opaque, Over };

// Puts src (its rectangle starting at sx, sy, of size w x h) at dx, dy of dst, clipped.
void blit(Surface& dst, int dx, int dy, const Surface& src, int sx, int sy, int w, int h, Mode mode,
          BYTE alpha) {
  if (dx < 0) {
    sx -= dx;
    w += dx;
    dx = 0;
  }
  if (dy < 0) {
    sy -= dy;
    h += dy;
    dy = 0;
  }
  w = std::min({w, dst.width - dx, src.width - sx});
  h = std::min({h, dst.height - dy, src.height - sy});
  if (w <= 0 || h <= 0 || sx < 0 || sy < 0 || src.bitsPerPixel != 32) return;
  for (int y = 0; y < h; ++y) {
    uint8_t* d = dst.row(dy + y) + size_t(dx) * 4;
    const uint8_t* s = src.row(sy + y) + size_t(sx) * 4;
    switch (mode) {
      case Mode::Copy:
        std::memcpy(d, s, size_t(w) * 4);
        break;
      case Mode::Opaque:
        BlendRowOpaque(d, s, w, alpha);
        break;
      case Mode::Over:
        BlendRowOver(d, s, w, alpha);
        break;
    }
  }
}

// The window with its children composed in (children opaque, clipped to their parent).
void composeTree(const Wnd& w, Surface& out) {
  int ww = w.rect.right - w.rect.left, wh = w.rect.bottom - w.rect.top;
  if (!ensureSize(out, ww, wh)) return;
  if (w.backing.width == ww && w.backing.height == wh)
    blit(out, 0, 0, w.backing, 0, 0, ww, wh, Mode::Copy, 255);
  else
    std::fill(out.bits.begin(), out.bits.end(), 0);
  for (auto it = w.children.rbegin(); it != w.children.rend(); ++it) {
    const Wnd* c = getWnd(*it);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    int cw = c->rect.right - c->rect.left, ch = c->rect.bottom - c->rect.top;
    if (cw <= 0 || ch <= 0) continue;
    if (c->children.empty()) {
      blit(out, c->rect.left, c->rect.top, c->backing, 0, 0, cw, ch, Mode::Opaque, 255);
    } else {
      Surface sub;
      composeTree(*c, sub);
      blit(out, c->rect.left, c->rect.top, sub, 0, 0, cw, ch, Mode::Opaque, 255);
    }
  }
}

const Surface* composedOf(Wnd& w) {
  if (!w.composedValid) {
    composeTree(w, w.composed);
    w.composedValid = true;
  }
  return &w.composed;
}

// Draws a window onto `screen`, whose pixel (0, 0) is the screen point `origin`.
void drawWindow(Surface& screen, Wnd& w, POINT origin = POINT{0, 0}) {
  int ww = w.rect.right - w.rect.left, wh = w.rect.bottom - w.rect.top;
  if (ww <= 0 || wh <= 0) return;
  const int x = w.rect.left - origin.x, y = w.rect.top - origin.y;
  // A window wholly outside the surface leaves it as it is.
  if (x >= screen.width || y >= screen.height || x + ww <= 0 || y + wh <= 0) return;
  bool layered = (w.exStyle & WS_EX_LAYERED) != 0;
  if (layered && w.layeredPicture) {
    if (w.layeredAlpha == 0) return;
    blit(screen, x, y, w.layered, 0, 0, ww, wh, w.layeredOpaque ? Mode::Opaque : Mode::Over,
         w.layeredAlpha);
    return;
  }
  BYTE alpha = (layered && (w.layeredFlags & LWA_ALPHA)) ? w.layeredAlpha : 255;
  if (layered && !(w.layeredFlags & LWA_ALPHA)) return;  // layered, never given content
  if (alpha == 0) return;
  const Surface* src = w.children.empty() ? &w.backing : composedOf(w);
  blit(screen, x, y, *src, 0, 0, ww, wh, Mode::Opaque, alpha);
}

// Composes the screen rectangle `area` (already inside the screen) into out, sized to it:
// the desktop, the taskbar strip and the visible top-level windows, with `below` != 0
// only those beneath that window.
void composeInto(Surface& out, HWND below, const RECT& area) {
  WmState& s = wm();
  const int aw = area.right - area.left, ah = area.bottom - area.top;
  ensureSize(out, aw, ah);
  if (out.empty()) return;
  const POINT origin{area.left, area.top};
  const bool wholeScreen =
      origin.x == 0 && origin.y == 0 && aw == s.screenW && ah == s.screenH;
  if (g_backdrop) {
    // The real desktop lies under the windows: the presenter draws only the area asked
    // for, so a small read costs in proportion to its size, not to the screen's.
    g_backdrop(out, area, g_backdropContext);
  } else {
    fillRect(out, RECT{0, 0, aw, ah}, colorToPixel(s.desktopColor));
  }
  // The taskbar painter draws the strip whole at its place (and notes where its buttons
  // are), so it draws only into a whole screen; a part of the screen that reaches into
  // the strip is composed whole and cut (see ComposeScreenArea).
  RECT bar = TaskbarStripRect();
  if (bar.right > bar.left && bar.bottom > bar.top) {
    bar.left -= origin.x;
    bar.right -= origin.x;
    bar.top -= origin.y;
    bar.bottom -= origin.y;
    fillRect(out, bar, kTaskbarColor);
    if (s.taskbarPainter && wholeScreen) s.taskbarPainter(out, bar, s.taskbarContext);
  }
  const auto& list = s.topLevels;
  size_t end = list.size();
  size_t start = 0;
  if (below) {
    auto it = std::find(list.begin(), list.end(), below);
    if (it == list.end()) return;
    // Only what lies beneath `below`: the windows after it in the top-first list.
    start = size_t(it - list.begin()) + 1;
  }
  for (size_t i = end; i-- > start;) {
    Wnd* w = getWnd(list[i]);
    if (w && (w->style & WS_VISIBLE) && !(w->style & WS_MINIMIZE)) drawWindow(out, *w, origin);
  }
}

void composeInto(Surface& out, HWND below) {
  WmState& s = wm();
  composeInto(out, below, RECT{0, 0, s.screenW, s.screenH});
}

}  // namespace

namespace detail {

void markDirty(HWND hwnd) {
  WmState& s = wm();
  s.screenValid = false;
  ++s.changeSerial;
  if (Wnd* r = getWnd(rootOf(hwnd))) {
    r->composedValid = false;
    ++r->contentGeneration;
  }
}

void resizeBacking(Wnd& w) {
  // A minimised window is not drawn; it keeps the surface of its normal size for when it
  // comes back.
  if (w.style & WS_MINIMIZE) return;
  int ww = w.rect.right - w.rect.left, wh = w.rect.bottom - w.rect.top;
  if (w.backing.width == ww && w.backing.height == wh) return;
  int oldW = w.backing.width, oldH = w.backing.height;
  Surface old = std::move(w.backing);
  w.backing = Surface();
  if (ww <= 0 || wh <= 0 || !w.backing.create(ww, wh, 32, true)) return;
  // What was drawn stays where it was; new parts start transparent black and are to be
  // painted (the whole window for classes that redraw on every size change).
  if (!old.empty()) blit(w.backing, 0, 0, old, 0, 0, old.width, old.height, Mode::Copy, 255);
  bool redrawAll = w.cls && (w.cls->style & (CS_HREDRAW | CS_VREDRAW));
  if (redrawAll || old.empty()) {
    InvalidateRect(w.self, nullptr, TRUE);
  } else {
    if (ww > oldW) {
      RECT r{oldW, 0, ww, wh};
      InvalidateRect(w.self, &r, TRUE);
    }
    if (wh > oldH) {
      RECT r{0, oldH, ww, wh};
      InvalidateRect(w.self, &r, TRUE);
    }
  }
}

void resetCompositor() {}

}  // namespace detail

// ---- Blending -----------------------------------------------------------------------------

namespace {

// One pixel of source-over; the source already carries the constant alpha.
inline void overPixel(uint8_t* d, const uint8_t* s) {
  uint32_t inv = 255u - s[3];
  d[0] = uint8_t(s[0] + div255(d[0] * inv));
  d[1] = uint8_t(s[1] + div255(d[1] * inv));
  d[2] = uint8_t(s[2] + div255(d[2] * inv));
  d[3] = uint8_t(s[3] + div255(d[3] * inv));
}

inline void scalePixel(uint8_t* out, const uint8_t* s, uint32_t ca) {
  for (int c = 0; c < 4; ++c) out[c] = uint8_t(div255(s[c] * ca));
}

#if defined(__SSE2__)
// Four pixels at a time in 16-bit lanes: x * y / 255 rounded as (t + (t >> 8)) >> 8 with
// t = x * y + 128, exactly the scalar formula.
inline __m128i mulDiv255(__m128i x, __m128i y) {
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// The alpha of each of the two pixels in a 16-bit vector, spread over its four lanes.
inline __m128i spreadAlpha(__m128i px16) {
  __m128i lo = _mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3));
  return _mm_shufflehi_epi16(lo, _MM_SHUFFLE(3, 3, 3, 3));
}

// src (already scaled by the constant alpha) over dst, four pixels.
inline __m128i over4(__m128i s, __m128i d) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i ff = _mm_set1_epi16(255);
  __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
  __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
  __m128i invLo = _mm_sub_epi16(ff, spreadAlpha(sLo));
  __m128i invHi = _mm_sub_epi16(ff, spreadAlpha(sHi));
  dLo = _mm_add_epi16(sLo, mulDiv255(dLo, invLo));
  dHi = _mm_add_epi16(sHi, mulDiv255(dHi, invHi));
  return _mm_packus_epi16(dLo, dHi);
}

inline __m128i scale4(__m128i s, __m128i ca16) {
  const __m128i zero = _mm_setzero_si128();
  __m128i lo = mulDiv255(_mm_unpacklo_epi8(s, zero), ca16);
  __m128i hi = mulDiv255(_mm_unpackhi_epi8(s, zero), ca16);
  return _mm_packus_epi16(lo, hi);
}
#endif

#if defined(ORVEL_HAVE_AVX2_PATH)
// The same as the four-pixel path, eight pixels at a time on processors that have AVX2
// (chosen at run time). Returns how many pixels it did; the rest is left to the caller.
#define ORVEL_AVX2 __attribute__((target("avx2"), always_inline)) inline
ORVEL_AVX2 __m256i mulDiv255x16(__m256i x, __m256i y) {
  __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}
ORVEL_AVX2 __m256i spreadAlphax16(__m256i px) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(px, _MM_SHUFFLE(3, 3, 3, 3)),
                                _MM_SHUFFLE(3, 3, 3, 3));
}
#undef ORVEL_AVX2

__attribute__((target("avx2"))) int blendOverAvx2(uint8_t* dst, const uint8_t* src, int pixels,
                                                  BYTE ca) {
  const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i ff = _mm256_set1_epi16(255);
  const __m256i ca16 = _mm256_set1_epi16(short(ca));
  int k = 0;
  for (; k + 8 <= pixels; k += 8) {
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + k * 4));
    __m256i a = _mm256_and_si256(s, alphaMask);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, zero)) == -1) continue;
    __m256i* dp = reinterpret_cast<__m256i*>(dst + k * 4);
    if (ca == 255 && _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alphaMask)) == -1) {
      _mm256_storeu_si256(dp, s);
      continue;
    }
    // Lanes hold pixels 0-1 and 4-5 (low) and 2-3 and 6-7 (high); packing puts them back.
    __m256i sLo = _mm256_unpacklo_epi8(s, zero), sHi = _mm256_unpackhi_epi8(s, zero);
    if (ca != 255) {
      sLo = mulDiv255x16(sLo, ca16);
      sHi = mulDiv255x16(sHi, ca16);
    }
    __m256i d = _mm256_loadu_si256(dp);
    __m256i dLo = _mm256_unpacklo_epi8(d, zero), dHi = _mm256_unpackhi_epi8(d, zero);
    dLo = _mm256_add_epi16(sLo, mulDiv255x16(dLo, _mm256_sub_epi16(ff, spreadAlphax16(sLo))));
    dHi = _mm256_add_epi16(sHi, mulDiv255x16(dHi, _mm256_sub_epi16(ff, spreadAlphax16(sHi))));
    _mm256_storeu_si256(dp, _mm256_packus_epi16(dLo, dHi));
  }
  return k;
}

bool cpuHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

void BlendRowOver(uint8_t* dst, const uint8_t* src, int pixels, BYTE ca) {
  if (ca == 0) return;
  int k = 0;
#if defined(ORVEL_HAVE_AVX2_PATH)
  if (cpuHasAvx2()) k = blendOverAvx2(dst, src, pixels, ca);
#endif
#if defined(__SSE2__)
  const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
  const __m128i zero = _mm_setzero_si128();
  if (ca == 255) {
    for (; k + 4 <= pixels; k += 4) {
      __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k * 4));
      __m128i a = _mm_and_si128(s, alphaMask);
      // Four fully transparent pixels leave the destination; four opaque ones replace it.
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;
      __m128i* dp = reinterpret_cast<__m128i*>(dst + k * 4);
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alphaMask)) == 0xFFFF) {
        _mm_storeu_si128(dp, s);
        continue;
      }
      _mm_storeu_si128(dp, over4(s, _mm_loadu_si128(dp)));
    }
  } else {
    const __m128i ca16 = _mm_set1_epi16(short(ca));
    for (; k + 4 <= pixels; k += 4) {
      __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k * 4));
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), zero)) == 0xFFFF) continue;
      __m128i* dp = reinterpret_cast<__m128i*>(dst + k * 4);
      _mm_storeu_si128(dp, over4(scale4(s, ca16), _mm_loadu_si128(dp)));
    }
  }
#endif
  for (; k < pixels; ++k) {
    const uint8_t* s = src + k * 4;
    if (s[3] == 0) continue;
    if (ca == 255) {
      if (s[3] == 255)
        std::memcpy(dst + k * 4, s, 4);
      else
        overPixel(dst + k * 4, s);
    } else {
      uint8_t scaled[4];
      scalePixel(scaled, s, ca);
      overPixel(dst + k * 4, scaled);
    }
  }
}

void BlendRowOpaque(uint8_t* dst, const uint8_t* src, int pixels, BYTE ca) {
  if (ca == 255) {
    const uint32_t* s = reinterpret_cast<const uint32_t*>(src);
    uint32_t* d = reinterpret_cast<uint32_t*>(dst);
    for (int k = 0; k < pixels; ++k) d[k] = s[k] | 0xFF000000u;
    return;
  }
  if (ca == 0) return;
  uint32_t inv = 255u - ca;
  for (int k = 0; k < pixels; ++k) {
    uint8_t* d = dst + k * 4;
    const uint8_t* s = src + k * 4;
    d[0] = uint8_t(div255(s[0] * ca) + div255(d[0] * inv));
    d[1] = uint8_t(div255(s[1] * ca) + div255(d[1] * inv));
    d[2] = uint8_t(div255(s[2] * ca) + div255(d[2] * inv));
    d[3] = uint8_t(ca + div255(d[3] * inv));
  }
}

// ---- Layered windows --------------------------------------------------------------------

BOOL UpdateLayeredWindow(HWND hwnd, const POINT* pptDst, const SIZE* psize, const Surface& source,
                         const POINT* pptSrc, const BLENDFUNCTION* blend, DWORD flags) {
  Wnd* w = getWnd(hwnd);
  if (!w || !(w->exStyle & WS_EX_LAYERED)) return FALSE;
  // A window faded with SetLayeredWindowAttributes takes no picture until its layered
  // style is removed and set again.
  if (w->layeredFlags) return FALSE;
  SIZE size = psize ? *psize : SIZE{w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  POINT src = pptSrc ? *pptSrc : POINT{};
  if (size.cx <= 0 || size.cy <= 0 || source.bitsPerPixel != 32) return FALSE;
  if (src.x < 0 || src.y < 0 || int64_t(src.x) + size.cx > source.width ||
      int64_t(src.y) + size.cy > source.height)
    return FALSE;
  Surface pic;
  if (!pic.create(size.cx, size.cy, 32, true)) return FALSE;
  blit(pic, 0, 0, source, src.x, src.y, size.cx, size.cy, Mode::Copy, 255);
  bool useAlpha = (flags & ULW_ALPHA) && blend;
  BYTE alpha = useAlpha ? blend->SourceConstantAlpha : 255;
  bool opaque = (flags & ULW_OPAQUE) || !useAlpha || !(blend->AlphaFormat & AC_SRC_ALPHA);

  UINT swp = SWP_NOZORDER | SWP_NOACTIVATE | (pptDst ? 0u : SWP_NOMOVE) | (psize ? 0u : SWP_NOSIZE);
  if (pptDst || psize) {
    int x = pptDst ? pptDst->x : w->rect.left, y = pptDst ? pptDst->y : w->rect.top;
    if (w->parent) {
      // Child coordinates: pptDst is a screen point.
      POINT o = clientOriginOf(*w);
      x -= o.x - w->rect.left;
      y -= o.y - w->rect.top;
    }
    // Only a real change of place or size moves the window (and is reported to it): a new
    // picture of the same size changes nothing else.
    const bool moves = pptDst && (x != w->rect.left || y != w->rect.top);
    const bool sizes =
        psize && (size.cx != w->rect.right - w->rect.left || size.cy != w->rect.bottom - w->rect.top);
    if (moves || sizes)
      SetWindowPos(hwnd, 0, x, y, size.cx, size.cy,
                   swp | (moves ? 0u : SWP_NOMOVE) | (sizes ? 0u : SWP_NOSIZE));
    w = getWnd(hwnd);
    if (!w) return FALSE;
  }
  w->layered = std::move(pic);
  w->layeredPicture = true;
  w->layeredOpaque = opaque;
  w->layeredAlpha = alpha;
  markDirty(hwnd);
  return TRUE;
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF, BYTE alpha, DWORD flags) {
  Wnd* w = getWnd(hwnd);
  if (!w || !(w->exStyle & WS_EX_LAYERED)) return FALSE;
  w->layeredFlags = flags & (LWA_ALPHA | LWA_COLORKEY);
  if (w->layeredFlags == 0) w->layeredFlags = LWA_ALPHA;
  w->layeredAlpha = (flags & LWA_ALPHA) ? alpha : 255;
  // The window now shows what is drawn into it, faded; a picture given before is dropped.
  w->layeredPicture = false;
  w->layered = Surface();
  markDirty(hwnd);
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  Wnd* w = getWnd(hwnd);
  // Only windows set up with SetLayeredWindowAttributes answer, as on the original system.
  if (!w || !(w->exStyle & WS_EX_LAYERED) || !w->layeredFlags) return FALSE;
  if (key) *key = 0;
  if (alpha) *alpha = w->layeredAlpha;
  if (flags) *flags = w->layeredFlags & LWA_ALPHA;
  return TRUE;
}

// ---- Screen --------------------------------------------------------------------------------

BOOL PrintWindow(HWND hwnd, Surface& out) {
  Wnd* w = getWnd(hwnd);
  if (!w) return FALSE;
  int ww = w->rect.right - w->rect.left, wh = w->rect.bottom - w->rect.top;
  if (ww <= 0 || wh <= 0) return FALSE;
  if ((w->exStyle & WS_EX_LAYERED) && w->layeredPicture) {
    if (!out.create(ww, wh, 32, true)) return FALSE;
    blit(out, 0, 0, w->layered, 0, 0, ww, wh, Mode::Copy, 255);
    return TRUE;
  }
  composeTree(*w, out);
  return out.empty() ? FALSE : TRUE;
}

void ComposeScreen(Surface& out, HWND below) {
  ensureInit();
  if (below) {
    composeInto(out, below);
    return;
  }
  const Surface& s = GetComposedScreen();
  out = s;
}

RECT ComposeScreenArea(Surface& out, HWND below, const RECT& area) {
  ensureInit();
  WmState& s = wm();
  RECT cut{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0),
           std::min<LONG>(area.right, s.screenW), std::min<LONG>(area.bottom, s.screenH)};
  if (cut.right <= cut.left || cut.bottom <= cut.top) {
    out = Surface();
    return RECT{0, 0, 0, 0};
  }
  const RECT strip = TaskbarStripRect();
  const bool reachesStrip = strip.bottom > strip.top && cut.bottom > strip.top;
  // Over a real desktop the whole screen is composed afresh for every read: a part is
  // composed alone, as it is under a window.
  if ((below || g_backdrop) && !reachesStrip) {
    composeInto(out, below, cut);
    return cut;
  }
  // The whole screen is kept composed (or composed whole for a part of the taskbar
  // strip): the area is cut from it.
  Surface whole;
  if (below) composeInto(whole, below);
  const Surface& screen = below ? whole : GetComposedScreen();
  if (!ensureSize(out, cut.right - cut.left, cut.bottom - cut.top)) return RECT{0, 0, 0, 0};
  blit(out, 0, 0, screen, cut.left, cut.top, out.width, out.height, Mode::Copy, 255);
  return cut;
}

const Surface& GetComposedScreen() {
  ensureInit();
  WmState& s = wm();
  if (!s.screenValid || g_backdrop || s.screen.width != s.screenW || s.screen.height != s.screenH) {
    composeInto(s.screen, 0);
    s.screenValid = true;
    ++s.screenGeneration;
  }
  return s.screen;
}

uint64_t GetScreenGeneration() {
  ensureInit();
  return wm().screenGeneration;
}

bool GetWindowPicture(HWND hwnd, WindowPicture& out) {
  ensureInit();
  Wnd* w = getWnd(hwnd);
  if (!w || w->parent || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) return false;
  int ww = w->rect.right - w->rect.left, wh = w->rect.bottom - w->rect.top;
  if (ww <= 0 || wh <= 0) return false;
  bool layered = (w->exStyle & WS_EX_LAYERED) != 0;
  if (layered && w->layeredPicture) {
    if (w->layered.width != ww || w->layered.height != wh) return false;
    out = WindowPicture{&w->layered, w->layeredAlpha, w->layeredOpaque};
    return true;
  }
  if (layered && !(w->layeredFlags & LWA_ALPHA)) return false;  // never given content
  const Surface* src = w->children.empty() ? &w->backing : composedOf(*w);
  if (src->width != ww || src->height != wh) return false;
  out = WindowPicture{src, layered ? w->layeredAlpha : BYTE(255), true};
  return true;
}

uint64_t GetWindowContentGeneration(HWND hwnd) {
  ensureInit();
  Wnd* w = getWnd(hwnd);
  return w ? w->contentGeneration : 0;
}

void SetDesktopBackdrop(DesktopBackdrop backdrop, void* context) {
  ensureInit();
  g_backdrop = backdrop;
  g_backdropContext = backdrop ? context : nullptr;
  wm().screenValid = false;
  NoteDesktopChanged();
}

void SetDesktopColor(COLORREF color) {
  ensureInit();
  wm().desktopColor = color;
  wm().screenValid = false;
  NoteDesktopChanged();
}

void SetTaskbarPainter(TaskbarPainter painter, void* context) {
  ensureInit();
  wm().taskbarPainter = painter;
  wm().taskbarContext = context;
  wm().screenValid = false;
}

void InvalidateTaskbar() {
  ensureInit();
  wm().screenValid = false;
}

}  // namespace win
