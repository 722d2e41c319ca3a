// The effects list, textures through masks and effects through masks.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "SurfaceFixture.h"
#include "graphics/mAsmGraphicFilters.h"
#include "graphics/mBuildCopy24to32.h"
#include "graphics/mGraphicFilters.h"

namespace graphicstest {
namespace {

using namespace mBuildCopy24to32;

// Every call of the random source gives the same value, so two runs compare equal.
class SteadyRandom {
 public:
  // The source is set for the whole process side, not per surface, so the object has to be alive
  // before the first effect runs and stay alive until the last comparison.
  SteadyRandom() {
    mGraphicFilters::SetRandomSource([] { return 0.8; });
  }
  // Runs on every way out of the scope, so the fixed 0.8 is not left installed by a test that ends
  // early.
  ~SteadyRandom() { mGraphicFilters::SetRandomSource({}); }
};

// Each list is applied to one surface and its expected direct calls to a twin with the same
// pixels, and the results must match exactly. A list that must have no effect is compared with an
// untouched twin.
TEST(Effects, ListItemsRunTheirRoutinesInOrder) {
  SteadyRandom random;
  using Run = std::function<void(win::HDC)>;
  // One "Blur" item equals four passes of the blur routine, not one.
  auto blur4 = [](win::HDC dc) {
    for (int i = 0; i < 4; ++i) mAsmGraphicFilters::ASM_BlurBitmap(dc);
  };
  auto nothing = [](win::HDC) {};
  // The rows fix the parsing rules. Names are case-sensitive, and unknown or empty items are
  // skipped without stopping the others. FrostedGlass rounds 3.5 to 4 but ignores 0 and 11, while
  // ShiftColors clamps 300 to 255. ShiftColors drops blanks between its brackets, so "1 0" reads
  // as 10, yet a blank before the name or after the closing bracket disables it.
  struct {
    const char* list;
    Run same;  // what the list must amount to
  } cases[] = {
      {"Blur", blur4},
      {"  Blur  ", blur4},
      {"blur", nothing},
      {"Blur&GreyScale", [&](win::HDC dc) { blur4(dc), mAsmGraphicFilters::ASM_GrayScale(dc); }},
      {"GreyScale&Blur", [&](win::HDC dc) { mAsmGraphicFilters::ASM_GrayScale(dc), blur4(dc); }},
      {"GreyScale&GreyScale&Unknown&",
       [](win::HDC dc) {
         mAsmGraphicFilters::ASM_GrayScale(dc), mAsmGraphicFilters::ASM_GrayScale(dc);
       }},
      {"RippleGlass", mAsmGraphicFilters::ApplyRippleGlass},
      {"FrostedGlass:3.5",
       [](win::HDC dc) { mGraphicFilters::ApplyFilter(mGraphicFilters::Diffuse, dc, 4); }},
      {"FrostedGlass:0", nothing},
      {"FrostedGlass:11", nothing},
      {"FrostedGlass:3:1", nothing},
      {"Pixelate:2",
       [](win::HDC dc) { mGraphicFilters::ApplyFilter(mGraphicFilters::Pixelate, dc, 2); }},
      {"Pixelate:", nothing},
      {"SwapColors:3", [](win::HDC dc) { mAsmGraphicFilters::ASM_SwapColors(dc, 3); }},
      {"SwapColors:6", nothing},
      {"ShiftColors(10,-20,300)",
       [](win::HDC dc) { mAsmGraphicFilters::ASM_ShiftColors(dc, 10, -20, 255); }},
      {"ShiftColors(1 0, 2,3) ", nothing},
      {"ShiftColors(1 0, 2,3)",
       [](win::HDC dc) { mAsmGraphicFilters::ASM_ShiftColors(dc, 10, 2, 3); }},
      {"ShiftColors(10,20)", nothing},
      {" ShiftColors(10,20,30)", nothing},
      {"", nothing},
  };
  // The count must equal width times height of the 12 x 10 surfaces below.
  const std::vector<uint32_t> noise = Noise(12 * 10, 21);
  for (const auto& c : cases) {
    ScopedDC viaList = Make32(12, 10, noise);
    ScopedDC direct = Make32(12, 10, noise);
    ApplyEffects(viaList.get(), c.list);
    c.same(direct.get());
    EXPECT_EQ(Pixels(viaList.get()), Pixels(direct.get())) << '"' << c.list << '"';
  }
  // The order matters: blurring before or after turning grey differs.
  ScopedDC a = Make32(12, 10, noise), b = Make32(12, 10, noise);
  ApplyEffects(a.get(), "Blur&GreyScale");
  ApplyEffects(b.get(), "GreyScale&Blur");
  // Guards the two ordered rows above: if both orders gave equal pixels, those rows could not
  // detect a swapped order.
  EXPECT_NE(Pixels(a.get()), Pixels(b.get()));
}

// Only an item that really runs the diffusion draws by chance; a malformed one does
// nothing, so the list stays repeatable.
TEST(Effects, ListsThatDrawByChance) {
  // One item that diffuses makes the whole list unrepeatable, wherever it stands.
  struct Case {
    const char* list;
    bool repeatable;
  };
  // The amounts 1, 4 and 10 count as drawing by chance; 0, 11, a missing amount, a second amount
  // and a lower-case name do not.
  for (const Case& c : {Case{"", true}, Case{"Blur&GreyScale", true},
                        Case{"FrostedGlass:4", false}, Case{"GreyScale & FrostedGlass:1", false},
                        Case{" FrostedGlass:10 ", false}, Case{"FrostedGlass:11", true},
                        Case{"FrostedGlass:0", true}, Case{"FrostedGlass", true},
                        Case{"FrostedGlass:2:3", true}, Case{"frostedglass:3", true},
                        Case{"Pixelate:3&RippleGlass&SwapColors:2", true}})
    EXPECT_EQ(EffectsRepeatable(c.list), c.repeatable) << '"' << c.list << '"';
}

// The resulting alpha is the lower of the texture's and the mask's green: 200 against 255 stays
// 200, against 100 becomes 100, and against 0 leaves nothing.
TEST(Effects, MaskedTextureLowersAlphaWhereTheMaskIsLessOpaque) {
  // A one-pixel texture (alpha 200) tiled over 3 x 1; mask greens 255, 100, 0.
  ScopedDC texture = Make32(1, 1, {Px(200, 100, 50, 200)});
  // Px takes blue, green, red, alpha. The last pixel is full in blue and red but 0 in green, so
  // reading the wrong channel would show up.
  ScopedDC mask = Make24(3, 1, {Px(0, 255, 0, 0), Px(9, 100, 9, 0), Px(255, 0, 255, 0)});
  ScopedDC dest = Make32(5, 1);
  // Right and bottom are inclusive: 1 to 3 covers three pixels, so pixels 0 and 4 of the
  // destination must stay 0.
  DrawMaskedTexture(texture.get(), mask.get(), dest.get(), SkinRect{0, 0, 2, 0},
                    SkinRect{0, 0, 0, 0}, win::RECT{1, 0, 3, 0}, 0, 0, 0, 0, kCenterStretch, false);
  // Green 100 < 200: alpha 100, colours * 100 / 255 rounded (78.4, 39.2, 19.6).
  EXPECT_EQ(Pixels(dest.get()),
            (std::vector<uint32_t>{0, Px(200, 100, 50, 200), Px(78, 39, 20, 100), 0, 0}));
  // No texture, or an empty mask rectangle: nothing.
  ScopedDC untouched = Make32(5, 1);
  DrawMaskedTexture(0, mask.get(), untouched.get(), SkinRect{0, 0, 2, 0}, SkinRect{0, 0, 0, 0},
                    win::RECT{1, 0, 3, 0}, 0, 0, 0, 0, kCenterStretch, false);
  // Left 2 lies beyond right 0, which makes the mask rectangle empty.
  DrawMaskedTexture(texture.get(), mask.get(), untouched.get(), SkinRect{2, 0, 0, 0},
                    SkinRect{0, 0, 0, 0}, win::RECT{1, 0, 3, 0}, 0, 0, 0, 0, kCenterStretch, false);
  // Both calls above share this surface, so a stray pixel from either one fails here.
  EXPECT_EQ(Pixels(untouched.get()), std::vector<uint32_t>(5, 0u));
}

// The effects run on a copy of the picture, which is then shaped by the mask and blended at the
// given point.
TEST(Effects, EffectsThroughMaskBlendACopyShapedByTheMask) {
  ScopedDC picture = Make32(2, 1, {Px(10, 20, 30, 255), Px(40, 50, 60, 255)});
  ScopedDC mask = Make24(2, 1, {Px(0, 255, 0, 0), Px(0, 0, 0, 0)});
  ScopedDC dest = Make32(4, 2);
  // Point (1, 1) on a surface 4 wide is index 1 * 4 + 1 = 5. The swap turns 10, 20, 30 into 30,
  // 20, 10, and each colour lands one lower, at 29, 19, 9. Index 6 stays 0 because the mask's
  // second pixel has green 0.
  DrawEffectsThroughMask(picture.get(), mask.get(), 0, dest.get(), SkinRect{0, 0, 1, 0},
                         win::POINT{1, 1}, "SwapColors:4", 0, 0, 0, 0, kCenterStretch, false);
  // Swapped red and blue, opaque where the mask is (native rule), nothing elsewhere.
  EXPECT_EQ(Pixels(dest.get()), (std::vector<uint32_t>{0, 0, 0, 0, 0, Px(29, 19, 9, 255), 0, 0}));
  EXPECT_EQ(At(picture.get(), 0, 0), Px(10, 20, 30, 255)) << "the picture is only read";
  // An empty mask rectangle draws nothing, whatever the list.
  ScopedDC untouched = Make32(4, 2);
  DrawEffectsThroughMask(picture.get(), mask.get(), 0, untouched.get(), SkinRect{1, 0, 0, 0},
                         win::POINT{0, 0}, "GreyScale", 0, 0, 0, 0, kCenterStretch, false);
  // A 24-bit picture is also refused, even with the mask and rectangle that drew in the first
  // call.
  ScopedDC deep24 = Make24(2, 1, {Px(1, 1, 1, 0), Px(1, 1, 1, 0)});
  DrawEffectsThroughMask(deep24.get(), mask.get(), 0, untouched.get(), SkinRect{0, 0, 1, 0},
                         win::POINT{0, 0}, "", 0, 0, 0, 0, kCenterStretch, false);
  EXPECT_EQ(Pixels(untouched.get()), std::vector<uint32_t>(8, 0u));
}

}  // namespace
}  // namespace graphicstest
