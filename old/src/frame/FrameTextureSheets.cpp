/*
 * Builds the tiled caption textures and shares one set among its users. Current() computes a key
 * from the picture pixels and screen size, returns the living set if its key matches, and
 * otherwise tiles four new sheets and remembers them through a weak pointer.
 */
#include "frame/FrameTextureSheets.h"

#include <cmath>

#include "graphics/SurfaceAccess.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Gdi.h"
#include "platform/Metrics.h"
#include "skin/mSkinPictures.h"

namespace {

// FNV-1a over a picture's size and pixels; 0 for no picture.
uint64_t PictureDigest(const mSkinModule::SkinPictureColumn& picture) {
  if (!picture.DC) return 0;
  constexpr uint64_t kOffset = 14695981039346656037ull, kPrime = 1099511628211ull;
  uint64_t h = kOffset;
  auto mix = [&](uint8_t b) {
    h ^= b;
    h *= kPrime;
  };
  // The size is mixed in so that equal pixels in another shape, such as 2x8 and 4x4, give
  // different digests.
  for (int v : {picture.Width, picture.Height})
    for (int i = 0; i < 4; ++i) mix(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  if (const win::Surface* s = surfaceaccess::Surface32(picture.DC))
    for (uint8_t b : s->bits) mix(b);
  // 0 is reserved for a missing picture, so a hash that lands on it becomes 1.
  return h == 0 ? 1 : h;
}

// The first or second half of a texture picture's width, its whole height.
SkinRect Half(int w, int h, bool second) {
  // Ties round to even under the default rounding mode. Width 10 gives columns 0-4 and 5-9; width
  // 5 gives 0-2 and 2-4, sharing column 2; width 7 gives 0-2 and 4-6, leaving out column 3.
  const int a = static_cast<int>(std::nearbyint(w / 2.0 - 1.0));
  const int b = static_cast<int>(std::nearbyint(w / 2.0));
  return second ? SkinRect{b, 0, w - 1, h - 1} : SkinRect{0, 0, a, h - 1};
}

// One sheet: a half of the picture tiled from the corner over the whole sheet.
win::HDC MakeSheet(const mSkinModule::SkinPictureColumn& picture, bool second, int w, int h) {
  if (!picture.DC || picture.Width < 1 || picture.Height < 1) return 0;
  win::HDC sheet = mBuildCopy24to32::Create32BitDC(w, h);
  if (!sheet) return 0;
  mBuildCopy24to32::DrawTiled(picture.DC, sheet, Half(picture.Width, picture.Height, second),
                              win::RECT{0, 0, w - 1, h - 1}, 255);
  return sheet;
}

// Being weak, this pointer keeps no set alive; it expires when the last holder lets go.
std::weak_ptr<const FrameTextureSheets>& Shared() {
  static std::weak_ptr<const FrameTextureSheets> shared;
  return shared;
}

}  // namespace

FrameTextureSheets::~FrameTextureSheets() {
  for (win::HDC dc : {active_, inactive_, activeMini_, inactiveMini_})
    if (dc) win::DeleteDC(dc);
}

FrameTextureSheets::Key FrameTextureSheets::CurrentKey() {
  Key k;
  k.standard =
      PictureDigest(mSkinModule::g_SkinPictures("StandardWindow", "CaptionTexture").Column[0]);
  k.mini = PictureDigest(mSkinModule::g_SkinPictures("MiniWindow", "CaptionTexture").Column[0]);
  k.screenW = win::GetSystemMetrics(win::SM_CXSCREEN);
  k.screenH = win::GetSystemMetrics(win::SM_CYSCREEN);
  return k;
}

std::shared_ptr<const FrameTextureSheets> FrameTextureSheets::Current() {
  // Every call hashes the pixels of both pictures, even when the set is reused.
  const Key key = CurrentKey();
  if (std::shared_ptr<const FrameTextureSheets> held = Shared().lock(); held && held->key_ == key)
    return held;
  // The constructor is private, which rules out std::make_shared here.
  std::shared_ptr<FrameTextureSheets> made(new FrameTextureSheets());
  made->key_ = key;
  made->width_ = key.screenW + kSheetMargin;
  made->height_ = key.screenH + kSheetMargin;
  const auto& standard = mSkinModule::g_SkinPictures("StandardWindow", "CaptionTexture").Column[0];
  const auto& mini = mSkinModule::g_SkinPictures("MiniWindow", "CaptionTexture").Column[0];
  made->active_ = MakeSheet(standard, false, made->width_, made->height_);
  made->inactive_ = MakeSheet(standard, true, made->width_, made->height_);
  made->activeMini_ = MakeSheet(mini, false, made->width_, made->height_);
  made->inactiveMini_ = MakeSheet(mini, true, made->width_, made->height_);
  // An earlier set stays valid for those still holding it; only later calls get this one.
  Shared() = made;
  return made;
}
