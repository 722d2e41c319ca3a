// Textures through masks, effects through masks and the effects list.
#include <algorithm>
#include <optional>
#include <string>

#include "graphics/DrawPieces.h"
#include "services/mSkinModule.h"
#include "graphics/PixelMath.h"
#include "graphics/ScopedDC.h"
#include "graphics/SurfaceAccess.h"
#include "graphics/mAsmGraphicFilters.h"
#include "graphics/mBuildCopy24to32.h"
#include "graphics/mGraphicFilters.h"

namespace mBuildCopy24to32 {

namespace {

using drawpieces::RectHeight;
using drawpieces::RectWidth;
using drawpieces::SurfaceSizeAllowed;

// "Blur" runs the native blur this many times in a row.
constexpr int kBlurPasses = 4;
// Parameter ranges of the effects list.
constexpr double kMinGlassAmount = 1, kMaxGlassAmount = 10;  // FrostedGlass, Pixelate
constexpr double kMinSwapMode = 1, kMaxSwapMode = 5;
constexpr int kMaxShift = 255;

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The parameter of "Word:n" items: n when the item begins with the word and its colon,
// holds exactly one colon and n lies in [low, high]; rounded with halves to even.
std::optional<int> colonParameter(std::string_view item, std::string_view word, double low,
                                  double high) {
  if (item.substr(0, word.size()) != word) return std::nullopt;
  if (std::count(item.begin(), item.end(), ':') != 1) return std::nullopt;
  double n = mSkinModule::ReadLeadingNumber(item.substr(word.size())).value_or(0);
  if (n < low || n > high) return std::nullopt;
  return static_cast<int>(pixelmath::RoundHalfEven(n));
}

// Runs one item of the list; unknown or malformed items do nothing.
void applyEffect(win::HDC dc, std::string_view raw) {
  const std::string_view item = trimBlanks(raw);
  if (item == "Blur") {
    for (int i = 0; i < kBlurPasses; ++i) mAsmGraphicFilters::ASM_BlurBitmap(dc);
  } else if (item == "RippleGlass") {
    mAsmGraphicFilters::ApplyRippleGlass(dc);
  } else if (item.starts_with("FrostedGlass:")) {
    if (auto n = colonParameter(item, "FrostedGlass:", kMinGlassAmount, kMaxGlassAmount))
      mGraphicFilters::ApplyFilter(mGraphicFilters::Diffuse, dc, *n);
  } else if (item.starts_with("Pixelate:")) {
    if (auto n = colonParameter(item, "Pixelate:", kMinGlassAmount, kMaxGlassAmount))
      mGraphicFilters::ApplyFilter(mGraphicFilters::Pixelate, dc, *n);
  } else if (item == "GreyScale") {
    mAsmGraphicFilters::ASM_GrayScale(dc);
  } else if (item.starts_with("SwapColors:")) {
    if (auto n = colonParameter(item, "SwapColors:", kMinSwapMode, kMaxSwapMode))
      mAsmGraphicFilters::ASM_SwapColors(dc, *n);
  } else if (raw.starts_with("ShiftColors(") && raw.ends_with(")") &&
             std::count(item.begin(), item.end(), ',') == 2) {
    // The item as written in the list, blanks included, must begin and end the call.
    std::string_view args = raw.substr(std::string_view("ShiftColors(").size());
    int shift[3];
    for (int i = 0; i < 3; ++i) {
      size_t comma = args.find(',');
      shift[i] = std::clamp(mSkinModule::StringToLong(args.substr(0, comma)), -kMaxShift, kMaxShift);
      args = comma == std::string_view::npos ? std::string_view() : args.substr(comma + 1);
    }
    mAsmGraphicFilters::ASM_ShiftColors(dc, shift[0], shift[1], shift[2]);
  }
}

}  // namespace

void ApplyEffects(win::HDC DC, std::string_view Effects) {
  if (Effects.empty()) return;
  size_t start = 0;
  for (;;) {
    size_t end = Effects.find('&', start);
    applyEffect(DC, Effects.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

bool EffectsRepeatable(std::string_view Effects) {
  size_t start = 0;
  for (;;) {
    const size_t end = Effects.find('&', start);
    const std::string_view item =
        trimBlanks(Effects.substr(start, end == std::string_view::npos ? end : end - start));
    // The diffusion moves every pixel by a random amount.
    if (item.starts_with("FrostedGlass:") &&
        colonParameter(item, "FrostedGlass:", kMinGlassAmount, kMaxGlassAmount))
      return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

void DrawMaskedTexture(win::HDC TextureDC, win::HDC MaskDC, win::HDC DestDC,
                       const SkinRect& MaskRect, const SkinRect& TextureRect,
                       const win::RECT& DestRect, int MarginLeft, int MarginTop, int MarginRight,
                       int MarginBottom, int CenterMode, bool TileEdges) {
  const int64_t dw = RectWidth(DestRect), dh = RectHeight(DestRect);
  if (RectWidth(MaskRect) <= 0 || RectHeight(MaskRect) <= 0) return;
  if (!SurfaceSizeAllowed(dw, dh)) return;
  // Mask and texture are made for the visible part of the target only; both are drawn
  // as for the whole target rectangle, whose corner lies (dx, dy) up and left of them.
  drawpieces::Visible v;
  if (!drawpieces::VisiblePart(DestDC, DestRect.left, DestRect.top, dw, dh, v)) return;
  const win::RECT whole{int(-v.dx), int(-v.dy), int(dw - 1 - v.dx), int(dh - 1 - v.dy)};
  ScopedDC mask(Create24BitDC(v.w, v.h));
  ScopedDC texture(Create32BitDC(v.w, v.h));
  if (!mask || !texture) return;
  DrawWithPaintingMargins24(MaskDC, mask.get(), MaskRect, whole, MarginLeft, MarginTop, MarginRight,
                            MarginBottom, CenterMode, TileEdges);
  DrawTiled(TextureDC, texture.get(), TextureRect, whole, 255);
  win::Surface* m = surfaceaccess::BitmapSurface(mask.get());
  win::Surface* t = surfaceaccess::Surface32(texture.get());
  if (!m || !t) return;
  // Where the mask is less opaque than the texture, the mask's green becomes the alpha
  // and the colours are scaled alike (rounded).
  for (int y = 0; y < t->height; ++y) {
    const uint8_t* mr = m->row(y);
    uint8_t* tr = t->row(y);
    for (int x = 0; x < t->width; ++x) {
      uint32_t g = mr[3 * x + 1];
      uint8_t* p = tr + 4 * x;
      if (g >= p[3]) continue;
      p[0] = static_cast<uint8_t>(pixelmath::PremultiplyRounded(p[0], g));
      p[1] = static_cast<uint8_t>(pixelmath::PremultiplyRounded(p[1], g));
      p[2] = static_cast<uint8_t>(pixelmath::PremultiplyRounded(p[2], g));
      p[3] = static_cast<uint8_t>(g);
    }
  }
  drawpieces::Blend(DestDC, v.x, v.y, v.w, v.h, texture.get(), 0, 0, v.w, v.h, 255);
}

void DrawEffectsThroughMask(win::HDC PictureDC, win::HDC MaskDC, win::HDC /*Unused*/,
                            win::HDC DestDC, const SkinRect& MaskRect, const win::POINT& DestPoint,
                            std::string_view Effects, int MarginLeft, int MarginTop,
                            int MarginRight, int MarginBottom, int CenterMode, bool TileEdges) {
  win::Surface* picture = surfaceaccess::Surface32(PictureDC);
  if (!picture) return;
  const int w = picture->width, h = picture->height;
  ScopedDC copy(Create32BitDC(w, h));
  if (!copy || !drawpieces::Blend(copy.get(), 0, 0, w, h, PictureDC, 0, 0, w, h, 255)) return;
  ApplyEffects(copy.get(), Effects);
  if (MaskRect.X2 < MaskRect.X1 || MaskRect.Y2 < MaskRect.Y1) return;
  ScopedDC mask(Create32BitDC(w, h));
  if (!mask) return;
  DrawWithPaintingMargins24(MaskDC, mask.get(), MaskRect, win::RECT{0, 0, w - 1, h - 1}, MarginLeft,
                            MarginTop, MarginRight, MarginBottom, CenterMode, TileEdges);
  ScopedDC merged(ApplyAlphaMask(copy.get(), mask.get(), true));
  if (!merged) return;
  drawpieces::Blend(DestDC, DestPoint.x, DestPoint.y, w, h, merged.get(), 0, 0, w, h, 255);
}

}  // namespace mBuildCopy24to32
