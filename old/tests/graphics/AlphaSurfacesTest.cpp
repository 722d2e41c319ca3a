// Surfaces, the two premultiplication rules, colour keys and mask merges.
#include <gtest/gtest.h>

#include <cmath>

#include "SurfaceFixture.h"
#include "graphics/mAsmGraphicFilters.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/SysColor.h"

namespace graphicstest {
namespace {

using namespace mBuildCopy24to32;

// A new DC and its bitmap live and die together, so callers hold only the DC. The 3 x 2 surface
// reads back as six zero pixels, which lets later code draw into part of it and leave the rest
// transparent.
TEST(AlphaSurfaces, NewSurfacesAreZeroedBottomUpAndOwnTheirBitmap) {
  ScopedDC s32(Create32BitDC(3, 2));
  ScopedDC s24(Create24BitDC(5, 2));
  EXPECT_EQ(GetDCBitmapSize(s32.get()), (BitmapSize{3, 2}));
  EXPECT_EQ(GetDCBitmapSize(s24.get()), (BitmapSize{5, 2}));
  EXPECT_EQ(SurfaceOf(s32.get()).bitsPerPixel, 32);
  // Five pixels of 3 bytes take 15 bytes, so a row ends with one byte of padding. Code that walks
  // the pixels must step by the stride and not by width times 3.
  EXPECT_EQ(SurfaceOf(s24.get()).stride(), 16u) << "rows padded to 4 bytes";
  EXPECT_FALSE(SurfaceOf(s32.get()).topDown);
  EXPECT_EQ(Pixels(s32.get()), std::vector<uint32_t>(6, 0u));
  // Freeing the DC frees the bitmap with it: the bitmap handle no longer resolves.
  win::HBITMAP bm = win::GetCurrentObject(s32.get(), win::OBJ_BITMAP);
  // The bitmap handle has to be fetched before this reset, since the DC it is looked up through is
  // gone afterwards.
  s32.reset();
  EXPECT_EQ(win::SurfaceFromBitmap(bm), nullptr);
}

// The two kinds of bad size end differently. A zero side still gives a DC, with a bitmap that
// counts as 0 x 0, while a side above kMaxSurfaceSide gives the null DC 0. A caller that tests
// only for 0 must therefore still expect a surface without pixels.
TEST(AlphaSurfaces, SizesOutsideTheLimitsGiveNoPixelsOrNoSurface) {
  ScopedDC empty(Create32BitDC(0, 5));
  ASSERT_TRUE(empty) << "a surface without pixels";
  // The requested height of 5 is not kept: once one side is zero, both are reported as zero.
  EXPECT_EQ(GetDCBitmapSize(empty.get()), (BitmapSize{0, 0}));
  EXPECT_EQ(Create32BitDC(win::kMaxSurfaceSide + 1, 1), 0u);
  // Drawing into one surface without pixels is not seen through another.
  ScopedDC other(Create32BitDC(5, 0));
  ScopedDC opaque = Make32(1, 1, {Px(1, 2, 3, 255)});
  ScopedDC target = Make32(1, 1);
  // SkinRect bounds are inclusive, so {0, 0, 0, 0} names one pixel. The opaque pixel is drawn
  // towards one empty surface and the other empty surface is then drawn onto the target. If the
  // two shared storage, the pixel would turn up at (0, 0) of the target, which starts as zero.
  DrawTiled(opaque.get(), empty.get(), SkinRect{0, 0, 0, 0}, win::RECT{0, 0, 0, 0}, 255);
  FillTiled(opaque.get(), empty.get(), 1, 1);
  DrawTiled(other.get(), target.get(), SkinRect{0, 0, 0, 0}, win::RECT{0, 0, 0, 0}, 255);
  EXPECT_EQ(At(target.get(), 0, 0), 0u);
  EXPECT_EQ(GetDCBitmapSize(0), (BitmapSize{0, 0}));
}

// One pixel through both rules: the native rule truncates (c * a) >> 8, the per-pixel
// rule rounds c * a / 255.
struct PremultiplyCase {
  // Pixels are packed by Px as blue, green, red, alpha from the lowest byte up. The alpha is the
  // same in all three values, because premultiplying changes only the colour channels.
  uint32_t in, native, rounded;
};

// The cases sit where the rules part. For channel 10 at alpha 200 the product is 2000: shifted by
// 8 it gives 7, divided by 255 it is 7.84 and rounds to 8. Channel 1 turns at half alpha: 127 /
// 255 rounds to 0 and 128 / 255 to 1, while the native rule gives 0 for both. Even at alpha 255
// the native rule lowers 255 to 254.
TEST(AlphaSurfaces, PremultiplicationRulesPixelExact) {
  const PremultiplyCase cases[] = {
      {Px(255, 128, 1, 255), Px(254, 127, 0, 255), Px(255, 128, 1, 255)},
      {Px(255, 128, 1, 0), Px(0, 0, 0, 0), Px(0, 0, 0, 0)},
      {Px(10, 20, 30, 200), Px(7, 15, 23, 200), Px(8, 16, 24, 200)},
      {Px(200, 100, 50, 128), Px(100, 50, 25, 128), Px(100, 50, 25, 128)},
      {Px(255, 255, 255, 1), Px(0, 0, 0, 1), Px(1, 1, 1, 1)},
      {Px(1, 2, 3, 127), Px(0, 0, 1, 127), Px(0, 1, 1, 127)},
      {Px(1, 1, 1, 128), Px(0, 0, 0, 128), Px(1, 1, 1, 128)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.in);
    ScopedDC native = Make32(1, 1, {c.in});
    mAsmGraphicFilters::ASM_PremultiplyPixels(native.get());
    EXPECT_EQ(At(native.get(), 0, 0), c.native);

    // The rounded rule has three entry points: in place over a DC, through a copy, and on four raw
    // bytes. They must agree to the bit, or a picture would change with the route it took.
    ScopedDC rounded = Make32(1, 1, {c.in});
    PremultiplyDC(rounded.get());
    EXPECT_EQ(At(rounded.get(), 0, 0), c.rounded);
    ScopedDC byCopy = Make32(1, 1, {c.in});
    PremultiplyDCByCopy(byCopy.get());
    EXPECT_EQ(At(byCopy.get(), 0, 0), c.rounded);
    uint8_t bytes[4] = {uint8_t(c.in), uint8_t(c.in >> 8), uint8_t(c.in >> 16),
                        uint8_t(c.in >> 24)};
    PremultiplyPixel(bytes);
    EXPECT_EQ(Px(bytes[0], bytes[1], bytes[2], bytes[3]), c.rounded);
  }
}

TEST(AlphaSurfaces, PremultiplicationRulesForEveryChannelAndAlpha) {
  // Every channel value against every alpha, each channel of a pixel different.
  std::vector<uint32_t> all;
  // Pixel a * 256 + c holds alpha a and channel value c. The third channel still meets every value
  // for each alpha, because multiplying by the odd number 7 modulo 256 only reorders the 256
  // values.
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t c = 0; c < 256; ++c) all.push_back(Px(c, 255 - c, (c * 7) & 0xFF, a));
  ScopedDC native = Make32(256, 256, all);
  ScopedDC rounded = Make32(256, 256, all);
  mAsmGraphicFilters::ASM_PremultiplyPixels(native.get());
  PremultiplyDC(rounded.get());
  const std::vector<uint32_t> gotNative = Pixels(native.get()), gotRounded = Pixels(rounded.get());
  for (size_t i = 0; i < all.size(); ++i) {
    // The expected pixels are worked out in floating point, apart from the integer code under
    // test. The rounding mode for ties does not matter here: c * a / 255 can't end in exactly one
    // half, as 255 is odd.
    uint32_t a = all[i] >> 24, n = a << 24, r = a << 24;
    for (int ch = 0; ch < 3; ++ch) {
      uint32_t c = (all[i] >> (8 * ch)) & 0xFF;
      n |= uint32_t(std::floor(c * a / 256.0)) << (8 * ch);
      r |= uint32_t(std::nearbyint(c * a / 255.0)) << (8 * ch);
    }
    ASSERT_EQ(gotNative[i], n) << std::hex << all[i];
    ASSERT_EQ(gotRounded[i], r) << std::hex << all[i];
  }
}

TEST(AlphaSurfaces, AlphaMaskTakesGreenAndPremultipliesByTheChosenRule) {
  // Picture: opaque white, a colour, an opaque black; mask greens 255, 128, 0 with
  // red and blue that must not be read.
  const std::vector<uint32_t> picture = {Px(255, 255, 255, 255), Px(200, 100, 50, 255),
                                         Px(0, 0, 0, 255)};
  const std::vector<uint32_t> mask = {Px(0, 255, 0, 0), Px(7, 128, 9, 0), Px(255, 0, 255, 255)};
  struct {
    // True selects the native rule and false the rounded one. Only the white pixel tells them
    // apart, 254 against 255; for 200 at alpha 128 both give 100.
    bool asm_;
    std::vector<uint32_t> expected;
  } cases[] = {
      {true, {Px(254, 254, 254, 255), Px(100, 50, 25, 128), 0}},
      {false, {Px(255, 255, 255, 255), Px(100, 50, 25, 128), 0}},
  };
  for (const auto& c : cases) {
    // Each case needs a fresh picture, because the merge writes the mask's alpha into the one it
    // is given.
    ScopedDC pic = Make32(3, 1, picture);
    ScopedDC msk = Make32(3, 1, mask);
    ScopedDC merged(ApplyAlphaMask(pic.get(), msk.get(), c.asm_));
    ASSERT_TRUE(merged);
    EXPECT_EQ(Pixels(merged.get()), c.expected) << "UseAsmRoutines " << c.asm_;
    // The picture itself took the mask's alpha, unpremultiplied.
    EXPECT_EQ(At(pic.get(), 1, 0), Px(200, 100, 50, 128));
  }
}

// A refused merge returns 0 and must do so before it writes anything. The masks carry green 9, so
// a merge that had begun would show as alpha 9 in the picture in place of 255.
TEST(AlphaSurfaces, AlphaMaskRefusesOtherSizesAndDepthsLeavingBothAlone) {
  ScopedDC pic = Make32(3, 1, {}, Px(1, 2, 3, 255));
  ScopedDC narrow = Make32(2, 1, {}, Px(0, 9, 0, 0));
  ScopedDC deep24 = Make24(3, 1, {}, Px(0, 9, 0, 0));
  EXPECT_EQ(ApplyAlphaMask(pic.get(), narrow.get(), true), 0u);
  EXPECT_EQ(ApplyAlphaMask(pic.get(), deep24.get(), true), 0u);
  EXPECT_EQ(ApplyAlphaMask(0, pic.get(), true), 0u);
  EXPECT_EQ(Pixels(pic.get()), std::vector<uint32_t>(3, Px(1, 2, 3, 255)));
}

// A COLORREF holds red in its lowest byte while a surface pixel holds blue there, so the channels
// swap ends. Each is then scaled as v * 255 >> 8: red 10 gives 2550 >> 8 = 9, and 1 drops to 0.
TEST(AlphaSurfaces, SolidColourIsOpaqueWithNativeChannels) {
  struct {
    uint32_t color, expected;
  } cases[] = {
      {0x000000, Px(0, 0, 0, 255)},
      {0xFFFFFF, Px(254, 254, 254, 255)},
      {win::RGB(10, 128, 1), Px(0, 127, 9, 255)},  // red 10 -> 9, green 128 -> 127
      {0x80000000u | win::COLOR_WINDOW, 0},        // a system colour, translated
  };
  for (const auto& c : cases) {
    ScopedDC dc(CreateSolidColorDC(2, 2, c.color));
    uint32_t expected = c.expected;
    // The high bit marks a system colour index. Its value comes from the platform, so the expected
    // pixel is computed here with the same truncation.
    if (c.color & 0x80000000u) {
      win::COLORREF sys = win::GetSysColor(win::COLOR_WINDOW);
      auto n = [](uint32_t v) { return (v * 255) >> 8; };
      expected = Px(n(win::GetBValue(sys)), n(win::GetGValue(sys)), n(win::GetRValue(sys)), 255);
    }
    EXPECT_EQ(Pixels(dc.get()), std::vector<uint32_t>(4, expected)) << std::hex << c.color;
  }
}

TEST(AlphaSurfaces, ColourKeyCutsGiveTheSamePixelsByBothPaths) {
  // A 24-bit master: magenta, blue 255 / green 0 / red 254, blue 255 / green 1 / red 255,
  // black, and a colour.
  const std::vector<uint32_t> master = {Px(255, 0, 255, 0), Px(255, 0, 254, 0), Px(255, 1, 255, 0),
                                        Px(0, 0, 0, 0), Px(12, 34, 56, 0)};
  // Only the exact key colour is cut; one step away in red or green keeps the pixel. Kept pixels
  // get alpha 255 and their channels unscaled, so 12 stays 12 where the native rule would give 11.
  const std::vector<uint32_t> expected = {0, Px(255, 0, 254, 255), Px(255, 1, 255, 255),
                                          Px(0, 0, 0, 255), Px(12, 34, 56, 255)};
  ScopedDC src = Make24(5, 1, master);
  for (bool useAsm : {true, false}) {
    ScopedDC cut(CutPictureFromDC(src.get(), SkinRect{0, 0, 4, 0}, false, useAsm));
    ASSERT_TRUE(cut);
    EXPECT_EQ(Pixels(cut.get()), expected) << "UseAsmRoutines " << useAsm;
  }
  ScopedDC loop(CutPictureColorKeyLoop(src.get(), SkinRect{0, 0, 4, 0}, false));
  EXPECT_EQ(Pixels(loop.get()), expected);
  // With the last argument true the key is ignored and magenta comes out opaque.
  ScopedDC opaque(CutPictureColorKeyLoop(src.get(), SkinRect{0, 0, 1, 0}, true));
  EXPECT_EQ(Pixels(opaque.get()), (std::vector<uint32_t>{Px(255, 0, 255, 255), expected[1]}));
  // Magenta becomes transparent whatever its alpha byte.
  ScopedDC keyed = Make32(3, 1, {Px(255, 0, 255, 0), Px(255, 0, 255, 255), Px(255, 1, 255, 255)});
  mAsmGraphicFilters::ASM_MakeTransparentPixelColor(keyed.get());
  EXPECT_EQ(Pixels(keyed.get()), (std::vector<uint32_t>{0, 0, Px(255, 1, 255, 255)}));
}

TEST(AlphaSurfaces, LowerHalfMaskCutsHalfTheHeightAndRefusesOddOrEmpty) {
  // Rows 0-1: picture; rows 2-3: mask (green 255, 128 / 0, 64), at offset (1, 1).
  const uint32_t w = Px(255, 255, 255, 0), c = Px(200, 100, 50, 0);
  // The empty first row and column are a margin: a cut that ignored the rectangle's offset would
  // pick up zeros from it. The inclusive rectangle 1,1 to 2,4 is 2 wide and 4 high, so two picture
  // rows remain.
  ScopedDC src = Make24(3, 5,
                        {0, 0, 0,                                //
                         0, w, c,                                //
                         0, c, w,                                //
                         0, Px(0, 255, 0, 0), Px(9, 128, 9, 0),  //
                         0, Px(0, 0, 0, 0), Px(255, 64, 255, 0)});
  ScopedDC cut(CutPictureFromDC(src.get(), SkinRect{1, 1, 2, 4}, true, true));
  ASSERT_TRUE(cut);
  EXPECT_EQ(GetDCBitmapSize(cut.get()), (BitmapSize{2, 2}));
  // White under mask 64 shows which rule ran: 255 * 64 >> 8 is 63, whereas rounding would give 64.
  EXPECT_EQ(Pixels(cut.get()), (std::vector<uint32_t>{Px(254, 254, 254, 255), Px(100, 50, 25, 128),
                                                      0, Px(63, 63, 63, 64)}));
  // The alternative path keeps the native rule for mask halves.
  ScopedDC same(CutPictureFromDC(src.get(), SkinRect{1, 1, 2, 4}, true, false));
  EXPECT_EQ(Pixels(same.get()), Pixels(cut.get()));
  ScopedDC rounded(CutPictureLowerHalfMask(src.get(), SkinRect{1, 1, 2, 4}));
  EXPECT_EQ(Pixels(rounded.get()), Pixels(cut.get()));

  EXPECT_EQ(CutPictureFromDC(src.get(), SkinRect{1, 1, 2, 3}, true, true), 0u) << "odd height";
  EXPECT_EQ(CutPictureFromDC(src.get(), SkinRect{2, 0, 1, 3}, false, true), 0u) << "X2 < X1";
  // The inclusive width would be 0x80000000, one more than a signed 32-bit integer holds.
  EXPECT_EQ(CutPictureFromDC(src.get(), SkinRect{0, 0, 0x7FFFFFFF, 3}, false, true), 0u)
      << "absurd width";
  // Halves to even: 3 rows split at 2 (1.5 rounds to 2).
  ScopedDC odd(CutPictureLowerHalfMask(src.get(), SkinRect{1, 1, 2, 3}));
  // Called directly, the lower-half cut accepts the odd height that CutPictureFromDC refuses.
  EXPECT_EQ(GetDCBitmapSize(odd.get()), (BitmapSize{2, 2}));
}

TEST(AlphaSurfaces, OtherMaskMergesReadTheirChannels) {
  ScopedDC pic = Make32(2, 1, {Px(200, 100, 50, 255), Px(200, 100, 50, 255)});
  ScopedDC mask = Make32(2, 1, {Px(128, 7, 0, 0), Px(3, 7, 128, 0)});
  // Blue becomes the alpha and the colours stay unscaled. The picture itself keeps its alpha of
  // 255, which the red merge below relies on.
  ScopedDC blue(MergeBlueMask(pic.get(), mask.get()));
  EXPECT_EQ(Pixels(blue.get()),
            (std::vector<uint32_t>{Px(200, 100, 50, 128), Px(200, 100, 50, 3)}));
  // Red 0 keeps the alpha; red 128: rounded 100.39 -> 100, 50.2 -> 50, 25.1 -> 25, then
  // the native rule once more.
  ScopedDC red(MergeRedMask(pic.get(), mask.get()));
  // The closing native pass also runs where red is 0, so 200 at alpha 255 drops to 199. In the
  // second pixel 25 * 128 >> 8 gives 12.
  EXPECT_EQ(Pixels(red.get()), (std::vector<uint32_t>{Px(199, 99, 49, 255), Px(50, 25, 12, 128)}));
  ScopedDC src = Make24(1, 2, {Px(200, 100, 50, 0), Px(0, 0, 128, 0)});
  ScopedDC cut(CutPictureLowerHalfRedMask(src.get(), SkinRect{0, 0, 0, 1}));
  // Here the colour is scaled just once, so 200 ends at 100 and not at the 50 of the merge above.
  EXPECT_EQ(Pixels(cut.get()), (std::vector<uint32_t>{Px(100, 50, 25, 128)}));
}

// The plain rectangle copy knows no colour key, so magenta survives it; the transparent cut leaves
// that pixel at zero and makes the others opaque. An inverted rectangle gives an empty surface
// here, where CutPictureFromDC returns 0.
TEST(AlphaSurfaces, RectangleCopiesAndTransparentCuts) {
  ScopedDC src = Make24(3, 1, {Px(1, 2, 3, 0), Px(255, 0, 255, 0), Px(4, 5, 6, 0)});
  ScopedDC copy(CutRectTo24BitDC(src.get(), SkinRect{1, 0, 2, 0}));
  EXPECT_EQ(SurfaceOf(copy.get()).bitsPerPixel, 24);
  EXPECT_EQ(Pixels(copy.get()), (std::vector<uint32_t>{Px(255, 0, 255, 0), Px(4, 5, 6, 0)}));
  ScopedDC inverted(CutRectTo24BitDC(src.get(), SkinRect{2, 0, 1, 0}));
  EXPECT_TRUE(inverted) << "still a surface, one without pixels";
  EXPECT_EQ(GetDCBitmapSize(inverted.get()), (BitmapSize{0, 0}));
  ScopedDC skipped(CutPictureByTransparentBlt(src.get(), SkinRect{0, 0, 2, 0}));
  EXPECT_EQ(Pixels(skipped.get()), (std::vector<uint32_t>{Px(1, 2, 3, 255), 0, Px(4, 5, 6, 255)}));
}

TEST(AlphaSurfaces, FillTiledPlacesWholeCopiesAndFlipReversesRows) {
  // A 10 x 10 source over width 25: copies at x = 0, 10, 20 (the last one cut).
  std::vector<uint32_t> tile(100);
  // Each tile pixel stores its own column and row, so a pixel read from the target tells which
  // source pixel landed there.
  for (int i = 0; i < 100; ++i) tile[i] = Px(i % 10, i / 10, 7, 255);
  ScopedDC src = Make32(10, 10, tile);
  ScopedDC dest = Make32(25, 12);
  FillTiled(src.get(), dest.get(), 25, 12);
  for (int x : {0, 9, 10, 19, 20, 24})
    for (int y : {0, 9, 10, 11}) EXPECT_EQ(At(dest.get(), x, y), Px(x % 10, y % 10, 7, 255));
  // Width 5 and height 10: one copy across (x = 0 only), two down (y = 0 and 10); a
  // 24-bit source copies as opaque.
  ScopedDC src24 = Make24(10, 10, tile);
  ScopedDC small = Make32(25, 25);
  // Copies start at each multiple of the tile size up to and including the given extent, and are
  // not clipped to it. Height 10 thus starts a second copy at y = 10, and (9, 19) is painted
  // although only 5 x 10 was asked for.
  FillTiled(src24.get(), small.get(), 5, 10);
  EXPECT_EQ(At(small.get(), 9, 19), Px(9, 9, 7, 255));
  EXPECT_EQ(At(small.get(), 10, 0), 0u);
  EXPECT_EQ(At(small.get(), 0, 20), 0u);

  // The rows trade places in place while the order within a row stays, and with an odd height the
  // middle row does not move.
  ScopedDC flip = Make32(2, 3, {1, 2, 3, 4, 5, 6});
  FlipVertically(flip.get());
  EXPECT_EQ(Pixels(flip.get()), (std::vector<uint32_t>{5, 6, 3, 4, 1, 2}));
}

}  // namespace
}  // namespace graphicstest
