#include "controls/buttons/ButtonSkin.h"

#include "graphics/PixelMath.h"
#include "services/mSkinModule.h"
#include "controls/menus/SkinFields.h"

namespace buttons {

namespace {
// Rows of StandardButton's parameter table.
constexpr int kAnimationTypeRow = 5;
constexpr int kAnimateMouseDownEventRow = 6;
}  // namespace

bool IsMiniHeight(int height) {
  return height <= kMiniButtonMaxHeight;
}

std::string_view SizeSection(int height) {
  return IsMiniHeight(height) ? "MiniButton" : "StandardButton";
}

mSkinModule::TextStyleGroup SizeTextGroup(int height) {
  return IsMiniHeight(height) ? mSkinModule::TextStyleGroup::MiniButton
                              : mSkinModule::TextStyleGroup::StandardButton;
}

const mSkinModule::SkinPicture& SizePicture(int height, std::string_view key) {
  return mSkinModule::g_SkinPictures(SizeSection(height), key);
}

const std::string& SizeValue(int height, std::string_view key) {
  return mSkinModule::g_SkinStore.SkinValues(SizeSection(height), key);
}

int32_t RoundEven(double x) {
  return static_cast<int32_t>(pixelmath::RoundHalfEven(x));
}

SkinRect StripFrame(int w, int h, int k) {
  SkinRect r;
  r.X1 = k <= 1 ? 0 : RoundEven((k - 1) * w / 4.0);
  r.X2 = k >= kStateFrames ? w - 1 : RoundEven(k * w / 4.0 - 1);
  r.Y1 = 0;
  r.Y2 = h - 1;
  return r;
}

AnimationParams CurrentAnimation() {
  return AnimationParams::FromText(
      mSkinModule::g_SkinStore.StandardButtonParams.Value(kAnimationTypeRow),
      mSkinModule::g_SkinStore.StandardButtonParams.Value(kAnimateMouseDownEventRow));
}

bool ReadPaintingMargins(int height, PaintingMargins& out) {
  const std::vector<std::string> f = SplitSkinFields(SizeValue(height, "PaintingMargins"));
  if (f.size() != 6) return false;
  out.Left = mSkinModule::StringToLong(f[0]);
  out.Top = mSkinModule::StringToLong(f[1]);
  out.Right = mSkinModule::StringToLong(f[2]);
  out.Bottom = mSkinModule::StringToLong(f[3]);
  out.CenterMode = static_cast<int16_t>(mSkinModule::StringToLong(f[4]));
  out.TileEdges = mSkinModule::StringToLong(f[5]) != 0;
  return true;
}

}  // namespace buttons
