#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/Gdi.h"
#include "platform/GdiTestUtil.h"
#include "platform/SysColor.h"

namespace win {
namespace {

using test::FakeWindows;
using test::MemDC;

BLENDFUNCTION blendOf(BYTE k, bool srcAlpha) {
  BLENDFUNCTION b;
  b.SourceConstantAlpha = k;
  b.AlphaFormat = srcAlpha ? AC_SRC_ALPHA : 0;
  return b;
}

TEST(AlphaBlend, PixelTable) {
  // Values worked out from d = round(s*k/255) + round(d*(255 - A')/255), A' the scaled
  // source alpha, each channel kept at most 255.
  struct Case {
    uint32_t src, dst;
    BYTE k;
    bool srcAlpha;
    uint32_t want;
  } cases[] = {
      // Source (a 128, r 0, g 50, b 100) over grey 200: each target channel keeps
      // 200 * 127 / 255 = 100: b 200, g 150, r 100, a 128 + 127.
      {0x80003264, 0xFFC8C8C8, 255, true, 0xFF6496C8},
      // Constant alpha 128 scales the source first: b 50, g 25, r 0, a 64; the target
      // keeps 200 * 191 / 255 = 150 (alpha 191).
      {0x80003264, 0xFFC8C8C8, 128, true, 0xFF96AFC8},
      // Without per-pixel alpha the source counts as opaque, so A' = 128: the stored
      // alpha byte 7 plays no part.
      {0x07003264, 0xFFC8C8C8, 128, false, 0xFF647D96},
      // On a cleared target a full-alpha blend copies the pixel as it is.
      {0x281E140A, 0x00000000, 255, true, 0x281E140A},
      // Constant alpha 0 leaves the target.
      {0xFF123456, 0x80402010, 0, true, 0x80402010},
      // Blue 200 above alpha 100 (not premultiplied) saturates instead of wrapping;
      // the other channels keep 255 * 155 / 255.
      {0x640000C8, 0xFFFFFFFF, 255, true, 0xFF9B9BFF},
      // A transparent source pixel leaves the target.
      {0x00000000, 0x7F102030, 255, true, 0x7F102030},
  };
  for (const Case& c : cases) {
    MemDC src(1, 1), dst(1, 1);
    src.set(0, 0, c.src);
    dst.set(0, 0, c.dst);
    EXPECT_TRUE(AlphaBlend(dst, 0, 0, 1, 1, src, 0, 0, 1, 1, blendOf(c.k, c.srcAlpha)));
    EXPECT_EQ(dst.at(0, 0), c.want)
        << std::hex << "src " << c.src << " dst " << c.dst << " k " << std::dec << int(c.k);
  }
}

// The documented formula with exact rounding, written independently of the code.
uint32_t referenceBlend(uint32_t s, uint32_t d, uint32_t k) {
  auto roundDiv = [](uint32_t x) { return (2 * x + 255) / 510; };  // x / 255 rounded
  uint32_t scaled[4], out = 0;
  for (int ch = 0; ch < 4; ++ch) scaled[ch] = roundDiv(((s >> (8 * ch)) & 0xFF) * k);
  for (int ch = 0; ch < 4; ++ch) {
    uint32_t v = scaled[ch] + roundDiv(((d >> (8 * ch)) & 0xFF) * (255 - scaled[3]));
    out |= std::min<uint32_t>(v, 255) << (8 * ch);
  }
  return out;
}

TEST(AlphaBlend, EveryAlphaOnLongRowsFollowsTheFormula) {
  // Rows of 256 pixels go through the wide path; every source alpha appears, with
  // colours at and below it and assorted targets.
  const int w = 256;
  MemDC src(w, 1), dst(w, 1);
  for (BYTE k : {255, 200, 128, 1}) {
    for (uint32_t shade : {0u, 1u, 2u, 3u}) {
      for (int x = 0; x < w; ++x) {
        uint32_t a = x, c = a * shade / 3;
        src.set(x, 0, (a << 24) | (c << 16) | ((a - c / 2) << 8) | (c / 3));
        dst.set(x, 0, (uint32_t(255 - x) << 24) | uint32_t(x * 0x010307 + shade * 0x1F));
      }
      std::vector<uint32_t> before(w);
      for (int x = 0; x < w; ++x) before[x] = dst.at(x, 0);
      ASSERT_TRUE(AlphaBlend(dst, 0, 0, w, 1, src, 0, 0, w, 1, blendOf(k, true)));
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(dst.at(x, 0), referenceBlend(src.at(x, 0), before[x], k))
            << "x " << x << " k " << int(k) << " shade " << shade;
    }
  }
}

TEST(AlphaBlend, RefusesSourceOutsideItsSurfaceAndCutsTheTarget) {
  MemDC src(4, 4), dst(4, 4);
  src.fill(0xFF0000FF);
  dst.fill(0xFF00FF00);
  struct {
    int sx, sy, sw, sh;
  } refused[] = {{1, 0, 4, 4}, {0, 1, 4, 4}, {-1, 0, 2, 2}, {0, 0, 0, 2}, {0, 0, 2, -2}};
  for (auto r : refused) {
    EXPECT_FALSE(AlphaBlend(dst, 0, 0, 2, 2, src, r.sx, r.sy, r.sw, r.sh, blendOf(255, true)));
    EXPECT_EQ(dst.at(0, 0), 0xFF00FF00u);
  }
  EXPECT_FALSE(AlphaBlend(dst, 0, 0, 0, 2, src, 0, 0, 2, 2, blendOf(255, true)));
  // A target rectangle hanging off the top-left corner: the visible part is blended with
  // the matching source pixels.
  src.set(2, 2, 0xFFFFFFFF);
  EXPECT_TRUE(AlphaBlend(dst, -2, -2, 4, 4, src, 0, 0, 4, 4, blendOf(255, true)));
  EXPECT_EQ(dst.at(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(dst.at(1, 1), 0xFF0000FFu);
  EXPECT_EQ(dst.at(2, 2), 0xFF00FF00u);
}

TEST(AlphaBlend, ScalesByNearestPixel) {
  MemDC src(2, 1), dst(4, 2);
  src.set(0, 0, 0xFF111111);
  src.set(1, 0, 0xFF222222);
  ASSERT_TRUE(AlphaBlend(dst, 0, 0, 4, 2, src, 0, 0, 2, 1, blendOf(255, true)));
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(dst.at(0, y), 0xFF111111u);
    EXPECT_EQ(dst.at(1, y), 0xFF111111u);
    EXPECT_EQ(dst.at(2, y), 0xFF222222u);
    EXPECT_EQ(dst.at(3, y), 0xFF222222u);
  }
}

TEST(StretchBlt, SamplingTable) {
  // Source row 10, 20, 30, 40 (in blue); target columns and the values they get.
  struct Case {
    int srcW, dstW, mode;
    bool mirror;
    std::vector<uint32_t> want;
  } cases[] = {
      {4, 4, COLORONCOLOR, false, {10, 20, 30, 40}},
      {2, 4, COLORONCOLOR, false, {10, 10, 20, 20}},
      {4, 2, COLORONCOLOR, false, {20, 40}},  // the pixel under each target centre
      {3, 2, COLORONCOLOR, false, {10, 30}},
      {4, 4, COLORONCOLOR, true, {40, 30, 20, 10}},
      {4, 2, HALFTONE, false, {15, 35}},  // the source pixels whose centres fall inside
      {4, 3, HALFTONE, false, {10, 25, 40}},
  };
  for (const Case& c : cases) {
    MemDC src(4, 1), dst(4, 1);
    for (int x = 0; x < 4; ++x) src.set(x, 0, 0xFF000000u | uint32_t(10 * (x + 1)));
    SetStretchBltMode(dst, c.mode);
    // A negative target width runs the rectangle leftwards from x: a mirror image.
    int x = c.mirror ? c.dstW : 0, w = c.mirror ? -c.dstW : c.dstW;
    ASSERT_TRUE(StretchBlt(dst, x, 0, w, 1, src, 0, 0, c.srcW, 1, SRCCOPY));
    for (int x = 0; x < c.dstW; ++x)
      EXPECT_EQ(dst.at(x, 0) & 0xFF, c.want[x]) << c.srcW << "->" << c.dstW << " x " << x;
  }
}

TEST(BitBlt, DepthsAndRasterOperations) {
  MemDC src24(2, 1, 24), dst32(2, 1);
  SetPixel(src24, 0, 0, RGB(1, 2, 3));
  SetPixel(src24, 1, 0, RGB(4, 5, 6));
  // A 24-bit source is opaque: copying it onto a 32-bit surface writes alpha 255.
  ASSERT_TRUE(BitBlt(dst32, 0, 0, 2, 1, src24, 0, 0, SRCCOPY));
  EXPECT_EQ(dst32.at(0, 0), 0xFF010203u);
  EXPECT_EQ(dst32.at(1, 0), 0xFF040506u);
  // 32-bit to 32-bit copies all four bytes, alpha included.
  MemDC a(1, 1), b(1, 1);
  a.set(0, 0, 0x40102030);
  ASSERT_TRUE(BitBlt(b, 0, 0, 1, 1, a, 0, 0, SRCCOPY | CAPTUREBLT));
  EXPECT_EQ(b.at(0, 0), 0x40102030u);
  // Source pixels outside the source surface leave the target as it was.
  b.set(0, 0, 0xFF00FF00);
  ASSERT_TRUE(BitBlt(b, 0, 0, 1, 1, a, 5, 0, SRCCOPY));
  EXPECT_EQ(b.at(0, 0), 0xFF00FF00u);

  struct {
    DWORD rop;
    uint32_t want;
  } ops[] = {{SRCAND, 0xFF000000u | (0x0F0F0F & 0x335577)},
             {SRCPAINT, 0xFF000000u | (0x0F0F0F | 0x335577)},
             {SRCINVERT, 0xFF000000u | (0x0F0F0F ^ 0x335577)},
             {NOTSRCCOPY, 0xFFF0F0F0u},
             {DSTINVERT, 0x80000000u | (0xFFFFFF & ~0x335577u)},
             {BLACKNESS, 0xFF000000u},
             {WHITENESS, 0xFFFFFFFFu}};
  for (auto op : ops) {
    MemDC s(1, 1), d(1, 1);
    s.set(0, 0, 0xFF0F0F0F);
    d.set(0, 0, 0x80335577);
    ASSERT_TRUE(BitBlt(d, 0, 0, 1, 1, s, 0, 0, op.rop)) << std::hex << op.rop;
    EXPECT_EQ(d.at(0, 0), op.want) << std::hex << op.rop;
  }
  EXPECT_FALSE(BitBlt(b, 0, 0, 1, 1, a, 0, 0, 0x00AA0029));  // an operation not supported
}

TEST(DibSection, RowPaddingAndOrientation) {
  // 5 pixels of 3 bytes: 15 bytes padded to 16 per row; bottom-up, so the first row in
  // memory is the bottom row of the picture.
  MemDC bottomUp(5, 3, 24);
  BITMAP bm;
  ASSERT_EQ(GetObject(bottomUp.bitmap(), sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmWidthBytes, 16);
  EXPECT_EQ(bm.bmBitsPixel, 24);
  EXPECT_EQ(bm.bmBits, bottomUp.bits());
  uint8_t* p = bottomUp.bits();
  p[0] = 0x11;                   // bottom-left blue
  p[16 * 2 + 4 * 3 + 2] = 0x22;  // top-right red
  EXPECT_EQ(GetPixel(bottomUp, 0, 2), RGB(0, 0, 0x11));
  EXPECT_EQ(GetPixel(bottomUp, 4, 0), RGB(0x22, 0, 0));

  MemDC topDown(2, 2, 32, true);
  topDown.bits()[0] = 0x33;  // first row in memory is the top
  EXPECT_EQ(GetPixel(topDown, 0, 0), RGB(0, 0, 0x33));
  DIBSECTION ds;
  ASSERT_EQ(GetObject(topDown.bitmap(), sizeof ds, &ds), int(sizeof ds));
  EXPECT_EQ(ds.dsBmih.biHeight, -2);

  BITMAPINFO bad{};
  bad.bmiHeader.biWidth = 4;
  bad.bmiHeader.biHeight = 4;
  void* bits = reinterpret_cast<void*>(1);
  for (WORD depth : {0, 8, 16}) {
    bad.bmiHeader.biBitCount = depth;
    EXPECT_EQ(CreateDIBSection(0, &bad, DIB_RGB_COLORS, &bits, 0, 0), 0u);
    EXPECT_EQ(bits, nullptr);
  }
  bad.bmiHeader.biBitCount = 32;
  bad.bmiHeader.biWidth = kMaxSurfaceSide + 1;
  EXPECT_EQ(CreateDIBSection(0, &bad, DIB_RGB_COLORS, &bits, 0, 0), 0u);
}

TEST(DibBits, GetSetAndStretchDIBits) {
  MemDC dc(3, 2);
  dc.set(0, 0, 0xFF010203);  // top-left
  dc.set(2, 1, 0x80040506);  // bottom-right
  BITMAPINFO bi{};
  ASSERT_EQ(GetDIBits(dc, dc.bitmap(), 0, 2, nullptr, &bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(bi.bmiHeader.biWidth, 3);
  EXPECT_EQ(bi.bmiHeader.biBitCount, 32);
  // Read as a 24-bit bottom-up DIB: rows of 12 bytes (9 padded), bottom row first.
  bi.bmiHeader.biBitCount = 24;
  std::vector<uint8_t> rows(24, 0xEE);
  ASSERT_EQ(GetDIBits(dc, dc.bitmap(), 0, 2, rows.data(), &bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(rows[6], 0x06);
  EXPECT_EQ(rows[12], 0x03);
  // Only the first row: the bottom one.
  std::vector<uint8_t> one(12, 0);
  ASSERT_EQ(GetDIBits(dc, dc.bitmap(), 1, 5, one.data(), &bi, DIB_RGB_COLORS), 1);
  EXPECT_EQ(one[0], 0x03);
  // Written back into a 32-bit bitmap, 24-bit pixels are opaque.
  MemDC copy(3, 2);
  ASSERT_EQ(SetDIBits(copy, copy.bitmap(), 0, 2, rows.data(), &bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(copy.at(0, 0), 0xFF010203u);
  EXPECT_EQ(copy.at(2, 1), 0xFF040506u);
  // StretchDIBits measures the source rectangle of a bottom-up DIB from the bottom:
  // y 0, height 1 is the bottom row.
  MemDC target(3, 1);
  ASSERT_EQ(
      StretchDIBits(target, 0, 0, 3, 1, 0, 0, 3, 1, rows.data(), &bi, DIB_RGB_COLORS, SRCCOPY), 1);
  EXPECT_EQ(target.at(2, 0), 0xFF040506u);
}

TEST(GdiObjects, SelectionAndDeletionRules) {
  HDC dc = CreateCompatibleDC(0);
  // A new memory DC holds a 1 x 1 bitmap.
  HGDIOBJ first = GetCurrentObject(dc, OBJ_BITMAP);
  BITMAP bm;
  ASSERT_NE(GetObject(first, sizeof bm, &bm), 0);
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmHeight, 1);
  EXPECT_EQ(SurfaceFromDC(dc), nullptr) << "the shared starting bitmap has no pixels to hand out";
  HBITMAP a = CreateCompatibleBitmap(dc, 4, 4);
  EXPECT_EQ(SelectObject(dc, a), first);
  ASSERT_NE(SurfaceFromDC(dc), nullptr);
  EXPECT_EQ(SurfaceFromDC(dc), SurfaceFromBitmap(a));
  EXPECT_FALSE(DeleteObject(a)) << "a selected bitmap cannot be deleted";
  HDC other = CreateCompatibleDC(0);
  EXPECT_EQ(SelectObject(other, a), 0u) << "a bitmap lives in one DC at a time";
  EXPECT_EQ(SelectObject(dc, first), a);
  EXPECT_TRUE(DeleteObject(a));
  EXPECT_FALSE(DeleteObject(a)) << "stale handle";

  // A selected brush is deleted when it is deselected.
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  SelectObject(dc, brush);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, brush), 0u) << "freed once deselected";

  // Deleting a memory DC frees the bitmap selected into it.
  HBITMAP owned = CreateCompatibleBitmap(dc, 2, 2);
  SelectObject(dc, owned);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(GetObject(owned, sizeof bm, &bm), 0);
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, other, 0, 0, SRCCOPY));
  DeleteDC(other);

  EXPECT_EQ(GetDeviceCaps(0, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(0, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(0, BITSPIXEL), 32);
}

TEST(Fills, FillRectGradientAndFocusRect) {
  MemDC dc(6, 4);
  RECT r{1, 1, 3, 2};
  // A brush may be a system colour index + 1.
  ASSERT_TRUE(FillRect(dc, &r, static_cast<HBRUSH>(COLOR_BTNFACE + 1)));
  EXPECT_EQ(dc.at(1, 1), 0xFF000000u | 0xF0F0F0);
  EXPECT_EQ(dc.at(3, 1), 0u) << "right edge excluded";
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all{-5, -5, 50, 50};
  ASSERT_TRUE(FillRect(dc, &all, red));
  EXPECT_EQ(dc.at(5, 3), 0xFFFF0000u);
  EXPECT_FALSE(FillRect(dc, &all, GetStockObject(NULL_BRUSH)));
  DeleteObject(red);

  // A horizontal gradient from black to white over 4 pixels, alpha 0 at both corners.
  MemDC g(4, 1);
  TRIVERTEX v[2];
  v[0].x = 0, v[0].y = 0;
  v[1].x = 4, v[1].y = 1, v[1].Red = v[1].Green = v[1].Blue = 0xFF00;
  GRADIENT_RECT gr{0, 1};
  ASSERT_TRUE(GradientFill(g, v, 2, &gr, 1, GRADIENT_FILL_RECT_H));
  const uint32_t ramp[] = {0, 0x3F, 0x7F, 0xBF};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(g.at(x, 0), ramp[x] * 0x010101u) << x;

  // A vertical gradient runs from the corner with the smaller y, whichever is named
  // first; the alpha of the corners is written too.
  MemDC vg(1, 2);
  TRIVERTEX vv[2];
  vv[0].x = 1, vv[0].y = 2, vv[0].Red = 0xFF00, vv[0].Alpha = 0xFF00;  // bottom corner
  vv[1].x = 0, vv[1].y = 0;
  GRADIENT_RECT reversed{0, 1};
  ASSERT_TRUE(GradientFill(vg, vv, 2, &reversed, 1, GRADIENT_FILL_RECT_V));
  EXPECT_EQ(vg.at(0, 0), 0u);
  EXPECT_EQ(vg.at(0, 1), 0x7F7F0000u);
  GRADIENT_RECT outOfRange{0, 2};
  EXPECT_FALSE(GradientFill(vg, vv, 2, &outOfRange, 1, GRADIENT_FILL_RECT_V));

  // TransparentBlt leaves out the key colour, scaling like StretchBlt.
  MemDC keyed(2, 1, 24), onto(4, 1);
  SetPixel(keyed, 0, 0, RGB(255, 0, 255));
  SetPixel(keyed, 1, 0, RGB(1, 2, 3));
  onto.fill(0x11223344);
  ASSERT_TRUE(TransparentBlt(onto, 0, 0, 4, 1, keyed, 0, 0, 2, 1, RGB(255, 0, 255)));
  EXPECT_EQ(onto.at(1, 0), 0x11223344u);
  EXPECT_EQ(onto.at(2, 0), 0xFF010203u);
  EXPECT_EQ(onto.at(3, 0), 0xFF010203u);

  // The focus frame inverts every other outline pixel; drawn twice it is gone.
  MemDC f(5, 4);
  f.fill(0xFF203040);
  RECT fr{0, 0, 5, 4};
  ASSERT_TRUE(DrawFocusRect(f, &fr));
  EXPECT_EQ(f.at(0, 0), 0xFFDFCFBFu);
  EXPECT_EQ(f.at(1, 0), 0xFF203040u);
  EXPECT_EQ(f.at(2, 2), 0xFF203040u) << "inside untouched";
  EXPECT_EQ(f.at(4, 2), 0xFFDFCFBFu);
  DrawFocusRect(f, &fr);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(f.at(x, y), 0xFF203040u);

  EXPECT_EQ(SetPixel(f, 9, 9, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(f, -1, 0), CLR_INVALID);
}

TEST(WindowDCs, DrawIntoWindowsAndReadTheScreen) {
  FakeWindows wm;
  wm.add(5, {10, 10, 20, 20}, 0xFF0000FF);
  wm.add(7, {12, 12, 30, 30}, 0xFFFF0000);
  // Drawing on a window's DC writes its backing surface and reports the change.
  HDC wdc = GetWindowDC(7);
  ASSERT_NE(wdc, 0u);
  ASSERT_TRUE(SetPixelV(wdc, 1, 1, RGB(0, 255, 0)));
  EXPECT_EQ(wm.windows[7].surface.pixel(1, 1), 0xFF00FF00u);
  EXPECT_EQ(wm.changed, std::vector<HWND>{7});
  // Reading it sees what lies under the window: window 5 and the desktop.
  MemDC under(4, 1);
  ASSERT_TRUE(BitBlt(under, 0, 0, 4, 1, wdc, 6, 0, SRCCOPY));
  EXPECT_EQ(wm.lastBelow, 7u);
  EXPECT_EQ(under.at(0, 0), 0xFF0000FFu) << "screen (18, 12) lies in window 5";
  EXPECT_EQ(under.at(2, 0), wm.desktop) << "screen (20, 12) is desktop";
  ReleaseDC(7, wdc);

  // The screen DC composes everything.
  HDC screen = GetDC(0);
  MemDC all(2, 1);
  ASSERT_TRUE(BitBlt(all, 0, 0, 2, 1, screen, 19, 15, SRCCOPY | CAPTUREBLT));
  EXPECT_EQ(all.at(0, 0), 0xFFFF0000u);
  EXPECT_EQ(wm.lastBelow, 0u);
  ReleaseDC(0, screen);

  MemDC printed(18, 18);
  ASSERT_TRUE(PrintWindow(7, printed, 0));
  EXPECT_EQ(printed.at(1, 1), 0xFF00FF00u);
  EXPECT_EQ(printed.at(5, 5), 0xFFFF0000u);
  EXPECT_FALSE(PrintWindow(99, printed, 0));
  EXPECT_EQ(GetDC(99), 0u);
}

TEST(MemoryDC, FreshDCsShareNoPixels) {
  // New memory DCs start on a shared 1 x 1 bitmap; drawing on one must not show in another.
  HDC a = CreateCompatibleDC(0);
  HDC b = CreateCompatibleDC(0);
  HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
  RECT rc{0, 0, 1, 1};
  FillRect(a, &rc, brush);
  EXPECT_EQ(GetPixel(b, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(a, 0, 0), RGB(0, 0, 0));
  DeleteObject(brush);
  DeleteDC(a);
  DeleteDC(b);
}

}  // namespace
}  // namespace win
