/*
 * Composes a hint's picture from back to front on one new 32-bit surface: background, texture,
 * glyphs, then the text. The text is rendered first on a surface of its own, because its size plus
 * the margins decides the size of the whole. SetHintPictures stores the current skin's handles in
 * a file-wide variable, and CurrentHintSkin joins them with values from the skin store. LazyHintDC
 * puts all this off until Get is called, so SetHintPictures must run again whenever those surfaces
 * are replaced, or later pictures would use stale handles.
 */
#include "skin/HintPicture.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "graphics/DrawPieces.h"
#include "services/mSkinModule.h"
#include "graphics/ScopedDC.h"
#include "graphics/mBuildCopy24to32.h"
#include "graphics/mDrawText.h"
#include "skin/mSkinStore.h"

namespace mBuildCopy24to32 {

namespace {

// Fields of a PaintingMargins value.
constexpr size_t kPaintingMarginFields = 6;

HintPictures g_hintPictures;

struct Margins {
  int left, top, right, bottom, centerMode;
  bool tileEdges;
};

// Gives up at a seventh field, so an overlong value is not read to its end. "1;2;3;4;0;1" gives
// margins 1, 2, 3 and 4, centre mode 0 and tiled edges; five fields give nothing.
std::optional<Margins> ParseMargins(std::string_view value) {
  std::vector<int32_t> v;
  for (size_t start = 0;;) {
    const size_t p = value.find(';', start);
    // For the last field p is npos, and substr cuts the huge count p - start down to the rest of
    // the text.
    v.push_back(mSkinModule::StringToLong(value.substr(start, p - start)));
    if (v.size() > kPaintingMarginFields) return {};
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
  if (v.size() != kPaintingMarginFields) return {};
  return Margins{v[0], v[1], v[2], v[3], v[4], v[5] != 0};
}

// Right and bottom are the last pixels inside, not one past them: a 10 x 5 surface gives {0, 0, 9,
// 4}.
SkinRect WholeOf(win::HDC dc) {
  const BitmapSize s = GetDCBitmapSize(dc);
  return {0, 0, s.Width - 1, s.Height - 1};
}

}  // namespace

win::HDC CreateHintDC(std::string_view hintText, const HintSkin& skin) {
  if (hintText.empty()) return 0;

  ScopedDC text;
  int64_t tw = 0, th = 0;
  if (auto fields = mDrawText::SplitTextStyle(skin.TextStyle)) {
    text.reset(mDrawText::CreateTextDC(hintText, *fields, skin.TextPatternDC, 0, 0));
    const BitmapSize s = GetDCBitmapSize(text.get());
    tw = s.Width;
    th = s.Height;
  }
  // kTextMargin is taken off on both sides because the text surface is blended that far outside
  // the skin's margins below. The sums are 64-bit, so large margins cannot overflow before the
  // size check.
  const int64_t W = tw + skin.TextMarginLeft + skin.TextMarginRight - 2 * mDrawText::kTextMargin;
  const int64_t H = th + skin.TextMarginTop + skin.TextMarginBottom - 2 * mDrawText::kTextMargin;
  // Margins too small for anything to show leave no picture rather than an empty one.
  if (!drawpieces::SurfaceSizeAllowed(W, H)) return 0;
  ScopedDC hint(Create32BitDC(int(W), int(H)));
  if (!hint) return 0;
  const win::RECT whole{0, 0, int(W) - 1, int(H) - 1};

  const std::optional<Margins> m = ParseMargins(skin.PaintingMargins);
  if (m && skin.ImageDC) {
    DrawWithPaintingMargins(skin.ImageDC, hint.get(), WholeOf(skin.ImageDC), whole, m->left, m->top,
                            m->right, m->bottom, m->centerMode, m->tileEdges, 255, true, true);
  }
  if (m && skin.TextureDC) {
    DrawMaskedTexture(skin.TextureDC, skin.TextureMaskDC, hint.get(), WholeOf(skin.TextureMaskDC),
                      WholeOf(skin.TextureDC), whole, m->left, m->top, m->right, m->bottom,
                      m->centerMode, m->tileEdges);
  }
  if (skin.GlyphDCs[0]) {
    for (size_t i = 0; i < skin.GlyphDCs.size(); ++i) {
      std::vector<std::string> place;
      ParseGlyphPlacement(place, skin.GlyphValues[i]);
      if (place.size() != 5 || !skin.GlyphDCs[i]) continue;
      const int64_t l = mSkinModule::StringToLong(place[0]), t = mSkinModule::StringToLong(place[1]);
      const int64_t r = mSkinModule::StringToLong(place[2]), b = mSkinModule::StringToLong(place[3]);
      // The third and fourth placement fields count inwards from the right and bottom edges: with
      // W = 100 and r = 5 the last column is 94. Extreme values are worked out in 64 bits, and a
      // glyph whose edge does not fit an int is skipped.
      const int64_t right = W - r - 1, bottom = H - b - 1;
      if (right < INT32_MIN || right > INT32_MAX || bottom < INT32_MIN || bottom > INT32_MAX)
        continue;
      const win::RECT area{int(l), int(t), int(right), int(bottom)};
      DrawAlignedGlyph(skin.GlyphDCs[i], hint.get(), WholeOf(skin.GlyphDCs[i]), area,
                       mSkinModule::StringToLong(place[4]), 255);
    }
  }
  // Blended last so that the text lies over the glyphs and the background.
  if (text) {
    drawpieces::Blend(hint.get(), skin.TextMarginLeft - mDrawText::kTextMargin,
                      skin.TextMarginTop - mDrawText::kTextMargin, int(tw), int(th), text.get(), 0,
                      0, int(tw), int(th), 255);
  }
  return hint.release();
}

void SetHintPictures(const HintPictures& pictures) {
  g_hintPictures = pictures;
}

HintSkin CurrentHintSkin() {
  const mSkinModule::SkinStore& store = mSkinModule::g_SkinStore;
  HintSkin skin;
  skin.TextStyle = store.TextStyles(mSkinModule::TextStyleGroup::Hints, 0);
  skin.TextPatternDC = g_hintPictures.TextPatternDC;
  skin.ImageDC = g_hintPictures.ImageDC;
  skin.TextureDC = g_hintPictures.TextureDC;
  skin.TextureMaskDC = g_hintPictures.TextureMaskDC;
  skin.GlyphDCs = g_hintPictures.GlyphDCs;
  skin.PaintingMargins = store.SkinValues("Hints", "PaintingMargins");
  static constexpr const char* kGlyphKeys[4] = {"Glyph1", "Glyph2", "Glyph3", "Glyph4"};
  for (size_t i = 0; i < 4; ++i) skin.GlyphValues[i] = store.SkinValues("Hints", kGlyphKeys[i]);
  // Rows 0 to 3 of the Hints table: the text margins left, top, right, bottom.
  skin.TextMarginLeft = store.HintsParams.Long(0);
  skin.TextMarginTop = store.HintsParams.Long(1);
  skin.TextMarginRight = store.HintsParams.Long(2);
  skin.TextMarginBottom = store.HintsParams.Long(3);
  return skin;
}

win::HDC CreateHintDC(std::string_view hintText) {
  return CreateHintDC(hintText, CurrentHintSkin());
}

void LazyHintDC::Reset(std::string_view hintText) {
  // Clear must come before the assignment, since it empties text_ as well as freeing the picture.
  Clear();
  text_ = std::string(hintText);
}

void LazyHintDC::Clear() {
  if (picture_) win::DeleteDC(picture_);
  picture_ = 0;
  text_.clear();
}

win::HDC LazyHintDC::Get() {
  // A failed build leaves picture_ at 0, so the next Get tries again.
  if (!picture_ && !text_.empty()) picture_ = CreateHintDC(text_);
  return picture_;
}

}  // namespace mBuildCopy24to32
